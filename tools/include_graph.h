// The include graph of the source folders: which folder includes a header of
// which, with every sub-folder a node of its own, and the search for a cycle
// in it, and the order of the layers as CONTRIBUTING.md's table gives it,
// with the includes that go against it. Used by the layers tool and by the
// test that keeps the layers pointing down.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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

// The layers from the bottom up: for each row of the table in
// CONTRIBUTING.md (the first table whose head starts "| folder |"), the
// folders its first column names in backticks, without their last '/'.
using LayerRows = std::vector<std::vector<std::string>>;

inline LayerRows layer_rows(const std::string& contributing) {
    LayerRows rows;
    bool in_table = false;
    size_t start = 0;
    while (start < contributing.size()) {
        size_t end = contributing.find('\n', start);
        if (end == std::string::npos) end = contributing.size();
        std::string line = contributing.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!in_table) {
            in_table = line.starts_with("| folder |");
            continue;
        }
        if (!line.starts_with("|")) break;
        if (line.starts_with("|---")) continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        std::vector<std::string> folders;
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string folder = cell.substr(open + 1, close - open - 1);
            if (folder.ends_with("/")) folder.pop_back();
            folders.push_back(folder);
            open = close;
        }
        rows.push_back(folders);
    }
    return rows;
}

// Every edge of the graph that goes against the rows: a folder belongs to
// the nearest folder a row names, itself or one above it, and may include
// only folders under that same named folder or under one of a lower row.
// One line per fault: "from -> to points up the layers table", "... points
// sideways ...", or "folder is in no row of the layers table".
inline std::vector<std::string> layer_faults(const FolderGraph& graph, const LayerRows& rows) {
    struct Place {
        std::string named;
        size_t row = 0;
    };
    const auto place_of = [&rows](const std::string& folder) -> std::optional<Place> {
        std::optional<Place> best;
        for (size_t row = 0; row < rows.size(); ++row)
            for (const std::string& named : rows[row])
                if ((folder == named || folder.starts_with(named + "/")) &&
                    (!best || named.size() > best->named.size()))
                    best = Place{named, row};
        return best;
    };
    std::vector<std::string> faults;
    for (const auto& [from, targets] : graph) {
        const std::optional<Place> here = place_of(from);
        if (!here) {
            faults.push_back(from + " is in no row of the layers table");
            continue;
        }
        for (const std::string& to : targets) {
            const std::optional<Place> there = place_of(to);
            if (!there || there->named == here->named || there->row < here->row) continue;
            faults.push_back(
                from + " -> " + to +
                (there->row > here->row ? " points up the layers table" : " points sideways in the layers table"));
        }
    }
    return faults;
}

inline std::string joined(const std::vector<std::string>& folders, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < folders.size(); ++i) text += (i > 0 ? between : "") + folders[i];
    return text;
}

}  // namespace molvex::layers
