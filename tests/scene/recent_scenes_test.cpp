// The list of recent scenes as a file: read with its faults passed over,
// kept newest first and at most ten long, written as DOS text into a state
// folder made for it.
#include "scene/recent_scenes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::recent_scenes_test {
namespace {

// Builds the absolute paths "/s/<i>.CAD" for every i from first to last inclusive, so scenes(1, 3)
// gives three paths and first greater than last gives an empty list.
std::vector<std::string> scenes(int first, int last) {
    std::vector<std::string> list;
    for (int i = first; i <= last; ++i) list.push_back("/s/" + std::to_string(i) + ".CAD");
    return list;
}

// Every case is written to the same file name, so each one replaces the text of the one before and
// is read back on its own.
TEST(RecentScenes, ReadingPassesOverWhatTheProgramNeverWrites) {
    testing::TempDir dir;
    std::string twelve;
    // Twelve DOS lines, more than the list keeps, so the "first ten of more" case checks that
    // reading stops after scenes(1, 10).
    for (const std::string& path : scenes(1, 12)) twelve += path + "\r\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> list;
    } cases[] = {
        {"DOS and Unix lines alike", "/a/X.CAD\r\n/b/Y.CAD\n", {"/a/X.CAD", "/b/Y.CAD"}},
        {"relative and empty lines passed over", "X.CAD\r\n\r\n../Y.CAD\r\n/b/Y.CAD\r\n", {"/b/Y.CAD"}},
        {"a repeat kept once, where it came first",
         "/a/X.CAD\r\n/b/Y.CAD\r\n/a/X.CAD\r\n",
         {"/a/X.CAD", "/b/Y.CAD"}},
        {"the first ten of more", twelve, scenes(1, 10)},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_recent_scenes(dir.write("recent_scenes.txt", c.text)), c.list);
    }
    // A missing file, a folder, an empty path and a file of 1 << 20 = 1048576 slashes all read as
    // an empty list rather than failing.
    EXPECT_TRUE(read_recent_scenes(dir.file("none.txt")).empty());
    EXPECT_TRUE(read_recent_scenes(dir.path().string()).empty()) << "a folder";
    EXPECT_TRUE(read_recent_scenes("").empty());
    EXPECT_TRUE(read_recent_scenes(dir.write("big.txt", std::string(1 << 20, '/'))).empty()) << "too long";
}

// with_recent_scene returns the new list and leaves its argument alone; with ten listed, adding
// "/s/0.CAD" pushes "/s/10.CAD" off the end.
TEST(RecentScenes, TheSceneUsedLastComesFirstAndTheListKeepsTen) {
    const struct {
        const char* what;
        std::vector<std::string> list;
        std::string path;
        std::vector<std::string> after;
    } cases[] = {
        {"into an empty list", {}, "/s/1.CAD", {"/s/1.CAD"}},
        {"a new one on top", scenes(1, 2), "/s/9.CAD", {"/s/9.CAD", "/s/1.CAD", "/s/2.CAD"}},
        {"one already listed moves up", scenes(1, 3), "/s/3.CAD", {"/s/3.CAD", "/s/1.CAD", "/s/2.CAD"}},
        {"the oldest of ten goes", scenes(1, 10), "/s/0.CAD", scenes(0, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(with_recent_scene(c.list, c.path), c.after);
    }
    EXPECT_EQ(without_recent_scene(scenes(1, 3), "/s/2.CAD"), (std::vector<std::string>{"/s/1.CAD", "/s/3.CAD"}));
}

TEST(RecentScenes, WrittenAsDosTextInAStateFolderMadeForIt) {
    testing::TempDir dir;
    // Neither "state" nor "molvex" exists in the fresh temp folder, so the write has to make both
    // before the file.
    const std::string file = dir.file("state/molvex/recent_scenes.txt");
    ASSERT_TRUE(write_recent_scenes(file, scenes(1, 2)));
    EXPECT_EQ(testing::read_file(file), "/s/1.CAD\r\n/s/2.CAD\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("state/molvex").c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits; 0700 means only the owner may read, write
    // or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(read_recent_scenes(file), scenes(1, 2));

    // A folder that cannot be made is a failure, not a silent loss.
    dir.write("plain", "x");
    // "plain" is an ordinary file, so no folder can be made at that path and the write must return
    // false.
    EXPECT_FALSE(write_recent_scenes(dir.file("plain/recent_scenes.txt"), scenes(1, 1)));
}

}  // namespace
}  // namespace molvex::recent_scenes_test
