// Prints the include graph of the source folders, one edge per line
// ("from -> to"), then every include that goes against the order of the
// layers table in SOURCE_ROOT/CONTRIBUTING.md (up, or sideways to another
// folder of the same row) and every folder in no row, then the first cycle
// found, if any, among the folders and sub-folders or among the top-level
// folders alone. Exit code 0 when there is no fault, 1 when there is one, 2
// when the tree or the table cannot be read.
//   molvex_layers [SOURCE_ROOT]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/include_graph.h"

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    try {
        const molvex::layers::FolderGraph graph = molvex::layers::folder_include_graph(root);
        for (const auto& [from, targets] : graph) {
            if (targets.empty()) std::printf("%s\n", from.c_str());
            for (const std::string& to : targets) std::printf("%s -> %s\n", from.c_str(), to.c_str());
        }
        std::ifstream contributing(root / "CONTRIBUTING.md");
        std::stringstream text;
        text << contributing.rdbuf();
        const molvex::layers::LayerRows rows = molvex::layers::layer_rows(text.str());
        if (rows.empty()) throw std::runtime_error("no layers table in " + (root / "CONTRIBUTING.md").string());
        const std::vector<std::string> faults = molvex::layers::layer_faults(graph, rows);
        for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
        if (!faults.empty()) return 1;
        for (const auto& checked : {graph, molvex::layers::top_level_graph(graph)}) {
            const std::vector<std::string> cycle = molvex::layers::find_cycle(checked);
            if (!cycle.empty()) {
                std::printf("cycle: %s\n", molvex::layers::joined(cycle, " -> ").c_str());
                return 1;
            }
        }
        std::printf("every include follows the layers table; no cycle\n");
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "molvex_layers: %s\n", failure.what());
        return 2;
    }
}
