// Tests of names found whatever their case in a large folder: the folder is
// read once for any number of lookups while it stays as it is, and a file
// made, renamed or removed there is seen at the next lookup, even one made
// right after a lookup in a folder that has just changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/names.h"
#include "tests/support/temp_dir.h"

namespace molvex::folder_names_test {
namespace {

namespace fs = std::filesystem;

// A folder of many files, left alone long enough that what was read of it
// can be trusted until it changes.
class LargeFolder : public ::testing::Test {
protected:
    LargeFolder() {
        dir_.enter();
        for (int i = 0; i < 2000; ++i) dir_.write("F" + std::to_string(i) + ".RAW", "");
        dir_.write("f1.raw", "");
        fs::create_directory(dir_.path() / "Sub");
        dir_.write("Sub/Tri.raw", "");
        ::usleep(static_cast<useconds_t>(folder_settle_seconds * 1000000 + 300000));
    }
    testing::TempDir dir_;
};

TEST_F(LargeFolder, IsReadOnceForAWholeRedrawOfLookups) {
    struct Case {
        const char* what;
        std::string name, found;
    };
    const Case cases[] = {
        {"another case", "f7.raw", "F7.RAW"},
        {"the exact name first", "f1.raw", "f1.raw"},
        {"the exact name first, the other twin", "F1.RAW", "F1.RAW"},
        {"a name in no case", "missing.raw", "missing.raw"},
        {"a DOS path", "sub\\TRI.RAW", "Sub/Tri.raw"},
    };
    const std::size_t before = folder_name_reads();
    // Two redraws of a hundred records that name missing files, and the rest.
    for (int redraw = 0; redraw < 2; ++redraw) {
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(find_record_file("none" + std::to_string(i) + ".raw"), "none" + std::to_string(i) + ".raw");
        for (const Case& c : cases) EXPECT_EQ(find_record_file(c.name), c.found) << c.what;
    }
    // The folder itself and "Sub".
    EXPECT_LE(folder_name_reads() - before, 2u);
}

TEST_F(LargeFolder, AChangeInTheFolderIsSeenAtTheNextLookup) {
    EXPECT_EQ(find_file_ignoring_case("new.raw"), "new.raw");
    dir_.write("NEW.RAW", "");
    EXPECT_EQ(find_file_ignoring_case("new.raw"), "NEW.RAW") << "made";
    ASSERT_EQ(std::rename("NEW.RAW", "Newer.Raw"), 0);
    EXPECT_EQ(find_file_ignoring_case("new.raw"), "new.raw") << "renamed away";
    EXPECT_EQ(find_file_ignoring_case("NEWER.RAW"), "Newer.Raw") << "renamed to";
    fs::remove("Newer.Raw");
    EXPECT_EQ(find_file_ignoring_case("NEWER.RAW"), "NEWER.RAW") << "removed";
    fs::remove("F7.RAW");
    EXPECT_EQ(find_file_ignoring_case("f7.raw"), "f7.raw") << "an old file removed";
}

// A folder that changed a moment ago may change again within the same tick
// of the file system's clock and keep its times: what is read of it is not
// kept, so each name made right after a lookup is found, and the folder is
// read afresh at every lookup until it has been left alone for a while.
TEST(FolderNames, ANameMadeRightAfterALookupIsFound) {
    testing::TempDir dir;
    dir.enter();
    for (int i = 0; i < 20; ++i) {
        const std::string name = "made" + std::to_string(i) + ".raw";
        dir.write(name, "");
        EXPECT_EQ(find_file_ignoring_case("MADE" + std::to_string(i) + ".RAW"), name);
    }
    dir.write("last.raw", "");
    const std::size_t before = folder_name_reads();
    EXPECT_EQ(find_file_ignoring_case("LAST.RAW"), "last.raw");
    EXPECT_EQ(find_file_ignoring_case("LAST.RAW"), "last.raw");
    EXPECT_EQ(folder_name_reads() - before, 2u);
}

}  // namespace
}  // namespace molvex::folder_names_test
