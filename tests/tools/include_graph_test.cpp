// The layers of the source tree point down: the folders' include graph has
// no cycle, whether each sub-folder counts as a folder of its own or as a
// part of its top-level folder. The checker itself is tried on small trees
// with a cycle.
#include "tools/include_graph.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

TEST(Layers, SourceFoldersIncludeOnlyFoldersBelowThem) {
    const layers::FolderGraph graph = layers::folder_include_graph(MOLVEX_SOURCE_DIR);
    ASSERT_TRUE(graph.count("platform")) << "the source folders were not found";
    ASSERT_TRUE(graph.count("commands/view")) << "sub-folders are nodes of their own";
    const std::vector<std::string> cycle = layers::find_cycle(graph);
    EXPECT_TRUE(cycle.empty()) << "the folders include each other: " << layers::joined(cycle, " -> ");
    const std::vector<std::string> top_cycle = layers::find_cycle(layers::top_level_graph(graph));
    EXPECT_TRUE(top_cycle.empty()) << "the top-level folders include each other: "
                                   << layers::joined(top_cycle, " -> ");
    // The bottom knows nothing above it.
    EXPECT_TRUE(graph.at("platform").empty());
}

TEST(Layers, CheckerFindsACycleThroughASubFolder) {
    testing::TempDir tree;
    std::filesystem::create_directories(tree.path() / "low");
    std::filesystem::create_directories(tree.path() / "high" / "part");
    std::filesystem::create_directories(tree.path() / "tests");
    tree.write("low/a.h", "#pragma once\n#include <vector>\n");
    tree.write("high/b.h", "#include \"low/a.h\"\n#include \"high/part/c.h\"\n");
    tree.write("tests/t.cpp", "#include \"high/b.h\"\n");
    EXPECT_TRUE(layers::find_cycle(layers::folder_include_graph(tree.path())).empty());

    tree.write("high/part/c.cpp", "  #include \"high/b.h\"\n");
    const std::vector<std::string> cycle = layers::find_cycle(layers::folder_include_graph(tree.path()));
    EXPECT_EQ(cycle, (std::vector<std::string>{"high", "high/part", "high"}));
}

TEST(Layers, TopLevelFoldersIncludingEachOtherThroughSubFoldersAreACycle) {
    testing::TempDir tree;
    std::filesystem::create_directories(tree.path() / "low" / "part");
    std::filesystem::create_directories(tree.path() / "high");
    tree.write("low/a.h", "#pragma once\n");
    tree.write("high/b.h", "#include \"low/a.h\"\n");
    tree.write("low/part/c.cpp", "#include \"low/a.h\"\n");
    const layers::FolderGraph fine = layers::folder_include_graph(tree.path());
    EXPECT_TRUE(layers::find_cycle(layers::top_level_graph(fine)).empty()) << "a sub-folder may use its parent";

    tree.write("low/part/c.cpp", "#include \"low/a.h\"\n#include \"high/b.h\"\n");
    const layers::FolderGraph graph = layers::folder_include_graph(tree.path());
    EXPECT_TRUE(layers::find_cycle(graph).empty()) << "no cycle with sub-folders as nodes";
    EXPECT_EQ(layers::find_cycle(layers::top_level_graph(graph)), (std::vector<std::string>{"high", "low", "high"}));
}

}  // namespace
}  // namespace molvex
