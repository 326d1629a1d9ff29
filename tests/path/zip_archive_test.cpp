// An archive written with Zip64 records made plain for the import library:
// the plain archive of the same files, byte for byte; a plain archive and
// anything broken served as they stand.
#include "path/zip_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/path/model_fixtures.h"

namespace molvex::zip_archive_test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

TEST(ZipArchive, Zip64RecordsBecomeThePlainArchiveOfTheSameFiles) {
    const struct {
        const char* what;
        Files files;
    } cases[] = {
        {"one file", {{"3D/3dmodel.model", "<model/>"}}},
        {"an empty file among others",
         {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", ""}, {"3D/3dmodel.model", std::string(70000, 'v')}}},
        {"no file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> plain = zip_without_zip64(testing::stored_zip(c.files, true));
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, testing::stored_zip(c.files));
    }
}

TEST(ZipArchive, APlainArchiveOrABrokenOneServesAsItStands) {
    const Files files = {{"_rels/.rels", "<Relationships/>"}, {"3D/3dmodel.model", "<model/>"}};
    EXPECT_FALSE(zip_without_zip64(testing::stored_zip(files))) << "nothing to make plain";
    EXPECT_FALSE(zip_without_zip64(""));
    EXPECT_FALSE(zip_without_zip64("PK\x05\x06 too short"));

    // Every shorter archive, and every byte made all ones in turn (sizes,
    // places and counts that lead outside): nothing is read outside the
    // bytes given, and what comes out, if anything, holds no more entries.
    const std::string zip64 = testing::stored_zip(files, true);
    for (std::size_t length = 0; length < zip64.size(); ++length)
        EXPECT_FALSE(zip_without_zip64(std::string_view(zip64).substr(0, length))) << length;
    for (std::size_t at = 0; at < zip64.size(); ++at) {
        std::string broken = zip64;
        broken[at] = '\xFF';
        if (const std::optional<std::string> plain = zip_without_zip64(broken)) {
            EXPECT_LE(plain->size(), zip64.size()) << at;
        }
    }
}

}  // namespace
}  // namespace molvex::zip_archive_test
