// The notice: a text wider than the screen goes on two lines, broken at a
// blank, inside the screen, and the screen stands as it was once the notice
// goes.
#include "ui/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex::notice_test {
namespace {

using testing::Session;

// The bands of rows with ink inside the box, top to bottom.
std::vector<std::pair<int, int>> ink_bands(const Graphics& g, testing::ChangedBox box) {
    std::vector<std::pair<int, int>> bands;
    bool in_band = false;
    for (int y = box.top + 1; y < box.bottom; ++y) {
        bool ink = false;
        for (int x = box.left + 1; x < box.right && !ink; ++x) ink = g.pixel(x, y) == black;
        if (ink && !in_band) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        in_band = ink;
    }
    return bands;
}

TEST(Notice, ATextWiderThanTheScreenGoesOnTwoLinesBrokenAtABlank) {
    // The first line as long as the screen takes.
    const std::string first =
        "1007 triangles into rotate_extrude.RAW (name cut to 19 characters), size 123.457 x 98.7654 x 76.5432;";
    const std::string second = "Shift+Home frames it";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a short text, one line", "Missing file: PART.RAW", {"Missing file: PART.RAW"}},
        {"a long text, two lines", first + " " + second, {first, second}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        const Graphics& g = s.app.io.gfx;
        const std::vector<uint8_t> before = testing::screen_copy(g);
        {
            const NoticeBox notice(s.app.io, c.text);
            const testing::ChangedBox box = testing::changed_box(g, before);
            ASSERT_GE(box.left, 0);
            EXPECT_LE(box.right, screen_width - 1);
            const std::vector<std::pair<int, int>> bands = ink_bands(g, box);
            ASSERT_EQ(bands.size(), c.lines.size());
            for (std::size_t i = 0; i < bands.size(); ++i)
                EXPECT_TRUE(testing::shows_text(g, box.left + 1, bands[i].first, box.right - 1, bands[i].second,
                                                c.lines[i], black, light_grey, {small_font, horiz_dir, 5}))
                    << c.lines[i];
        }
        EXPECT_EQ(testing::screen_copy(g), before) << "the notice puts back what it covered";
    }
}

}  // namespace
}  // namespace molvex::notice_test
