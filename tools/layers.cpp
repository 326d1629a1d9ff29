// Prints the include graph of the source folders, one edge per line
// ("from -> to"), and the first cycle found, if any, among the folders and
// sub-folders or among the top-level folders alone. Exit code 0 when there
// is none, 1 when there is one, 2 when the tree cannot be read.
//   molvex_layers [SOURCE_ROOT]
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/include_graph.h"

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    try {
        const molvex::layers::FolderGraph graph = molvex::layers::folder_include_graph(root);
        for (const auto& [from, targets] : graph) {
            if (targets.empty()) std::printf("%s\n", from.c_str());
            for (const std::string& to : targets) std::printf("%s -> %s\n", from.c_str(), to.c_str());
        }
        for (const auto& checked : {graph, molvex::layers::top_level_graph(graph)}) {
            const std::vector<std::string> cycle = molvex::layers::find_cycle(checked);
            if (!cycle.empty()) {
                std::printf("cycle: %s\n", molvex::layers::joined(cycle, " -> ").c_str());
                return 1;
            }
        }
        std::printf("no cycle\n");
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "molvex_layers: %s\n", failure.what());
        return 2;
    }
}
