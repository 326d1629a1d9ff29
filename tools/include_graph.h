// The include graph of the source folders: which folder includes a header of
// which, with every sub-folder a node of its own, and the search for a cycle
// in it. Used by the layers tool and by the test that keeps the layers
// pointing down.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace molvex::layers {

// Folder (relative to the root, '/' between parts) -> folders it includes from.
using FolderGraph = std::map<std::string, std::set<std::string>>;

// The top-level folders that hold the program's sources: every folder of the
// root except the tests, the benchmarks, the tools, the build helpers, build
// trees and hidden folders.
inline std::vector<std::string> source_folders(const std::filesystem::path& root) {
    const std::set<std::string> not_sources = {"tests", "bench", "tools", "cmake"};
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build") || not_sources.count(name))
            continue;
        folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The folders of every "#include "folder/..."" of every .h and .cpp file
// under the source folders, as edges from the including file's folder.
inline FolderGraph folder_include_graph(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const std::vector<std::string> folders = source_folders(root);
    const std::set<std::string> known(folders.begin(), folders.end());
    FolderGraph graph;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const std::string from = entry.path().parent_path().lexically_relative(root).generic_string();
            graph[from];
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                const size_t start = line.find_first_not_of(" \t");
                if (start == std::string::npos || line.compare(start, 10, "#include \"") != 0) continue;
                const size_t open = line.find('"', start), close = line.find('"', open + 1);
                if (close == std::string::npos) continue;
                const std::string included = line.substr(open + 1, close - open - 1);
                const size_t slash = included.rfind('/');
                if (slash == std::string::npos) continue;
                const std::string to = included.substr(0, slash);
                if (!known.count(to.substr(0, to.find('/'))) || to == from) continue;
                graph[from].insert(to);
                graph[to];
            }
        }
    }
    return graph;
}

// The same graph with each folder standing for every folder under it: the
// top-level folders only. A sub-folder that includes its parent, or the
// other way round, is no edge here; two top-level folders that include each
// other through any of their sub-folders are a cycle.
inline FolderGraph top_level_graph(const FolderGraph& graph) {
    const auto top = [](const std::string& folder) { return folder.substr(0, folder.find('/')); };
    FolderGraph tops;
    for (const auto& [from, targets] : graph) {
        std::set<std::string>& edges = tops[top(from)];
        for (const std::string& to : targets)
            if (top(to) != top(from)) edges.insert(top(to));
    }
    return tops;
}

// A cycle of the graph as the folders along it, the first one repeated at
// the end; empty when there is none.
inline std::vector<std::string> find_cycle(const FolderGraph& graph) {
    std::map<std::string, int> state;  // 0 unseen, 1 on the current path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        const auto edges = graph.find(node);
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                if (state[next] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (state[next] == 0 && visit(next)) return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0 && visit(node)) break;
    return cycle;
}

inline std::string joined(const std::vector<std::string>& folders, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < folders.size(); ++i) text += (i > 0 ? between : "") + folders[i];
    return text;
}

}  // namespace molvex::layers
