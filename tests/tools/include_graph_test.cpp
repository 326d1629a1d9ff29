// The layers of the source tree point down: the folders' include graph has
// no cycle, whether each sub-folder counts as a folder of its own or as a
// part of its top-level folder, and no include points up or sideways across
// the order of the layers table in CONTRIBUTING.md. The checker itself is
// tried on small trees with a cycle and with edges against the order.
#include "tools/include_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace molvex::include_graph_test {
namespace {

// Runs on the real source tree, so it fails as soon as any folder of the program gains an include
// that closes a loop.
TEST(Layers, SourceFoldersIncludeOnlyFoldersBelowThem) {
    const layers::FolderGraph graph = layers::folder_include_graph(MOLVEX_SOURCE_DIR);
    // These asserts stop the test when the path reaches no source folders, before graph.at()
    // below, which throws on a missing key.
    ASSERT_TRUE(graph.count("platform")) << "the source folders were not found";
    ASSERT_TRUE(graph.count("commands/view")) << "sub-folders are nodes of their own";
    const std::vector<std::string> cycle = layers::find_cycle(graph);
    EXPECT_TRUE(cycle.empty()) << "the folders include each other: " << layers::joined(cycle, " -> ");
    // Folding every sub-folder into its top-level folder can close a loop that the finer graph
    // lacks, so both graphs are checked; the second small-tree test below shows such a case.
    const std::vector<std::string> top_cycle = layers::find_cycle(layers::top_level_graph(graph));
    EXPECT_TRUE(top_cycle.empty()) << "the top-level folders include each other: "
                                   << layers::joined(top_cycle, " -> ");
    // The bottom knows nothing above it, and the platform, rooms and all,
    // nothing of the system above.
    EXPECT_TRUE(graph.at("platform/base").empty());
    // An empty entry means no folder under platform includes a file of any other top-level folder.
    EXPECT_TRUE(layers::top_level_graph(graph).at("platform").empty());
}

// Before c.cpp exists the edges are high to low, high to high/part and tests to high, so the first
// check finds no cycle.
TEST(Layers, CheckerFindsACycleThroughASubFolder) {
    testing::TempDir tree;
    std::filesystem::create_directories(tree.path() / "low");
    std::filesystem::create_directories(tree.path() / "high" / "part");
    std::filesystem::create_directories(tree.path() / "tests");
    tree.write("low/a.h", "#pragma once\n#include <vector>\n");
    tree.write("high/b.h", "#include \"low/a.h\"\n#include \"high/part/c.h\"\n");
    tree.write("tests/t.cpp", "#include \"high/b.h\"\n");
    EXPECT_TRUE(layers::find_cycle(layers::folder_include_graph(tree.path())).empty());

    // The include is indented, so it still counts; it adds high/part to high, closing the loop
    // high, high/part, high.
    tree.write("high/part/c.cpp", "  #include \"high/b.h\"\n");
    const std::vector<std::string> cycle = layers::find_cycle(layers::folder_include_graph(tree.path()));
    // A cycle is reported as a path that repeats its first folder at the end.
    EXPECT_EQ(cycle, (std::vector<std::string>{"high", "high/part", "high"}));
}

// low/part including low stays inside one top-level folder, which the first check shows is no
// cycle.
TEST(Layers, TopLevelFoldersIncludingEachOtherThroughSubFoldersAreACycle) {
    testing::TempDir tree;
    std::filesystem::create_directories(tree.path() / "low" / "part");
    std::filesystem::create_directories(tree.path() / "high");
    tree.write("low/a.h", "#pragma once\n");
    tree.write("high/b.h", "#include \"low/a.h\"\n");
    tree.write("low/part/c.cpp", "#include \"low/a.h\"\n");
    const layers::FolderGraph fine = layers::folder_include_graph(tree.path());
    EXPECT_TRUE(layers::find_cycle(layers::top_level_graph(fine)).empty()) << "a sub-folder may use its parent";

    // Now low/part also includes high, while high includes low: no loop among the three sub-folder
    // nodes, but low and high include each other once low/part counts as low.
    tree.write("low/part/c.cpp", "#include \"low/a.h\"\n#include \"high/b.h\"\n");
    const layers::FolderGraph graph = layers::folder_include_graph(tree.path());
    EXPECT_TRUE(layers::find_cycle(graph).empty()) << "no cycle with sub-folders as nodes";
    EXPECT_EQ(layers::find_cycle(layers::top_level_graph(graph)), (std::vector<std::string>{"high", "low", "high"}));
}

TEST(Layers, SourceFoldersKeepTheOrderOfTheLayersTable) {
    std::ifstream contributing(std::filesystem::path(MOLVEX_SOURCE_DIR) / "CONTRIBUTING.md");
    std::stringstream text;
    text << contributing.rdbuf();
    const layers::LayerRows rows = layers::layer_rows(text.str());
    ASSERT_FALSE(rows.empty()) << "the layers table was not found in CONTRIBUTING.md";
    // The bottom row holds platform/base alone, the folder the first test requires to include
    // nothing.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"platform/base"})) << "the table starts at the bottom";
    const std::vector<std::string> faults =
        layers::layer_faults(layers::folder_include_graph(MOLVEX_SOURCE_DIR), rows);
    EXPECT_TRUE(faults.empty()) << layers::joined(faults, "\n");
}

// A table as CONTRIBUTING.md writes it, other text around it: the folder
// column names each row's folders in backticks, bottom row first.
constexpr const char* small_table = "Some words with `ignored/` in them.\n"
                                    "\n"
                                    "| folder | what lives there |\n"
                                    "|---|---|\n"
                                    "| `low/` | the bottom, with `low/part/` |\n"
                                    "| side folders: `left/`, `right/` | two folders of one layer |\n"
                                    "| `high/` | the top |\n"
                                    "\n"
                                    "| other | table |\n";

// Only the first table's folder column counts: the backticked names lose their slash, `ignored/`
// before the table and `low/part/` in the second column are not rows, and the second table is not
// read; one cell may name several folders of one layer.
TEST(Layers, TableRowsAreReadFromTheFolderColumnBottomFirst) {
    EXPECT_EQ(layers::layer_rows(small_table), (layers::LayerRows{{"low"}, {"left", "right"}, {"high"}}));
    // With no table the rows are empty, which the real-tree test treats as a failure.
    EXPECT_TRUE(layers::layer_rows("no table here\n").empty());
}

// Each case builds a fresh tree, so the faults of one case never carry into the next.
TEST(Layers, CheckerFailsIncludesAgainstTheOrderOfTheTable) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"high/h.cpp", "#include \"left/l.h\"\n#include \"low/part/p.h\"\n", {}},
        {"low/part/p.cpp", "#include \"low/a.h\"\n", {}},
        {"low/a.cpp", "#include \"low/part/p.h\"\n", {}},
        {"low/a.cpp", "#include \"high/h.h\"\n", {"low -> high points up the layers table"}},
        {"low/part/p.cpp", "#include \"left/l.h\"\n", {"low/part -> left points up the layers table"}},
        {"left/l.cpp", "#include \"right/r.h\"\n", {"left -> right points sideways in the layers table"}},
        {"stray/s.cpp", "#include \"low/a.h\"\n", {"stray is in no row of the layers table"}},
    };
    // In the cases, low/part is in no row, yet it includes low without a fault and its upward
    // include is reported under its own name, so a sub-folder is judged by its top-level folder's
    // row. An include from a folder missing from the table is a fault even when it points down.
    for (const Case& c : cases) {
        testing::TempDir tree;
        for (const char* folder : {"low/part", "left", "right", "high"})
            std::filesystem::create_directories(tree.path() / folder);
        tree.write("low/a.h", "#pragma once\n");
        // Only the stray case needs this, since its folder is not among the four made above.
        std::filesystem::create_directories((tree.path() / c.file).parent_path());
        tree.write(c.file, c.text);
        const layers::FolderGraph graph = layers::folder_include_graph(tree.path());
        EXPECT_EQ(layers::layer_faults(graph, layers::layer_rows(small_table)), c.faults)
            << c.file << ": " << c.text;
    }
}

}  // namespace
}  // namespace molvex::include_graph_test
