// The bands of a render: every row in exactly one band, every POV-Ray run
// beginning and ending on the render blocks (what makes a band's rows equal
// the whole render's, antialiasing on), and a stitch that takes nothing
// but whole band pictures of the right size.
#include "commands/export/render_bands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "platform/rgb_picture.h"
#include "tests/support/temp_dir.h"

namespace molvex::render_bands_test {
namespace {

TEST(RenderBands, EveryRowInOneBandEveryRunOnBlocks) {
    struct Case {
        int height, count;
    };
    const Case cases[] = {{240, 1}, {240, 4}, {240, 7}, {240, 8}, {240, 9},    {240, 13}, {240, 240},
                          {1, 1},   {31, 2},  {33, 2},  {720, 6}, {2160, 100}, {100, 3}};
    for (const Case& c : cases) {
        const std::vector<Band> bands = cut_into_bands(c.height, c.count);
        ASSERT_EQ(bands.size(), static_cast<std::size_t>(c.count)) << c.height << " / " << c.count;
        const int blocks = (c.height + render_block_rows - 1) / render_block_rows;
        int next = 1;
        for (const Band& band : bands) {
            SCOPED_TRACE(std::to_string(c.height) + " rows, band " + std::to_string(band.number));
            EXPECT_EQ(band.first_row, next);
            EXPECT_LE(band.first_row, band.last_row);
            next = band.last_row + 1;
            EXPECT_EQ((band.render_from - 1) % render_block_rows, 0);
            EXPECT_TRUE(band.render_to % render_block_rows == 0 || band.render_to == c.height);
            EXPECT_LE(band.render_from, band.first_row);
            EXPECT_GE(band.render_to, band.last_row);
            EXPECT_LT(band.first_row - band.render_from, render_block_rows);
            EXPECT_LT(band.render_to - band.last_row, render_block_rows);
            // While there are blocks enough, no row is rendered twice.
            if (c.count <= blocks) {
                EXPECT_EQ(band.render_from, band.first_row);
                EXPECT_EQ(band.render_to, band.last_row);
            }
        }
        EXPECT_EQ(next, c.height + 1);
    }
    EXPECT_TRUE(cut_into_bands(10, 11).empty());
    EXPECT_TRUE(cut_into_bands(10, 0).empty());
}

// A band picture whose rows are all the band's number, as a picture of the
// given size.
void write_band(const std::string& path, int width, int height, uint8_t value) {
    RgbPicture picture{width, height, std::vector<uint8_t>(std::size_t(width) * height * 3, value)};
    ASSERT_TRUE(write_encoded_file(path, [&](std::FILE* out) { return write_png_picture(out, picture); }));
}

TEST(RenderBands, StitchTakesEachBandsOwnRowsOrNothing) {
    testing::TempDir dir;
    const std::vector<Band> bands = cut_into_bands(50, 3);
    std::vector<std::string> pictures;
    for (const Band& band : bands) {
        pictures.push_back(dir.file("band" + std::to_string(band.number) + ".png"));
        write_band(pictures.back(), 4, 50, uint8_t(band.number * 10));
    }
    const std::string target = dir.file("out.png");
    ASSERT_TRUE(stitch_bands(bands, 4, 50, pictures, target).ok());
    const std::optional<RgbPicture> stitched = read_png_picture(target);
    ASSERT_TRUE(stitched);
    for (const Band& band : bands)
        for (int row = band.first_row; row <= band.last_row; ++row)
            EXPECT_EQ(stitched->rgb[std::size_t(row - 1) * 12], band.number * 10) << row;

    // A band of another size, a band that is no picture, a band missing:
    // named, and the old picture stays.
    const std::string old = dir.write("old.png", "old");
    write_band(pictures[1], 4, 49, 0);
    Outcome wrong = stitch_bands(bands, 4, 50, pictures, old);
    EXPECT_EQ(wrong.why(), "the picture of band 2 is a picture of 4 x 49 pixels");
    dir.write("band2.png", "no PNG");
    wrong = stitch_bands(bands, 4, 50, pictures, old);
    EXPECT_EQ(wrong.why(), "the picture of band 2 is no PNG picture");
    std::filesystem::remove(pictures[1]);
    EXPECT_FALSE(stitch_bands(bands, 4, 50, pictures, old).ok());
    std::string text;
    ASSERT_EQ(read_named_text(old, 100, text), TextRead::done);
    EXPECT_EQ(text, "old");
}

}  // namespace
}  // namespace molvex::render_bands_test
