// Tests of the scrolling list: the panel's hit areas, rows cut at the list
// area's edge, and the modal list's scrolling and row bands on lists of 5,
// 25 and 45 entries, pressed through a script as a user would.
#include "ui/list_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "ui/services.h"

namespace molvex::list_panel_test {
namespace {

using testing::ScreenAtEachPress;

// Tests the scrolling list in three ways: hit_list_panel is asked about chosen points on a titled
// and an untitled panel; rows are drawn and every pixel outside the list area is compared with a
// copy; and choose_from_list is run in a fresh Session whose scripted presses scroll and then
// choose. numbered builds "entry 1" to "entry n", so a chosen number is also the entry's position.
// The press helpers below all assume one geometry: the panel at x 100 with 40 characters, a list
// area from y 118, rows 12 pixels apart, and the scroll bar's middle at x 350.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> entries;
    for (int i = 1; i <= n; ++i) entries.push_back("entry " + std::to_string(i));
    return entries;
}

// The modal list at x = 100, 40 characters of 6 pixels: the panel spans x
// 100 to 340 and y 100 to 400; its list area starts at y 118 and rows are
// 12 pixels apart; the scroll bar stands at x 343 to 358.
std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
// The arrows sit at the scroll bar's two ends: y 107 near the panel's top and y 392 near its
// bottom.
const std::string line_up = click(350, 107), line_down = click(350, 392);
// Paging presses land on the bar just inside the arrows, at y 124 and y 375.
const std::string page_up = click(350, 124), page_down = click(350, 375);
// y 108 lies in the title bar, which runs between the frame's top at y 100 and the list area at y
// 118.
const std::string exit_bar = click(220, 108);
// The middle of band r, which gives the entry shown in row r - 1. Band 0,
// the strip above the first row, is y 118 to 122.
std::string band(int r) { return click(220, r == 0 ? 120 : 117 + 12 * r); }
// y 117 is the title bar's last row, one pixel above the list area, so it checks the boundary from
// the Exit side.
const std::string exit_bar_last_row = click(220, 117);
// For an n of 0 or less this gives an empty script.
std::string times(int n, const std::string& press) {
    std::string presses;
    for (int i = 0; i < n; ++i) presses += press;
    return presses;
}

TEST(ListPanel, HitAreasFollowTheFrameAndTheTitle) {
    testing::Session session;
    const ListPanel titled = make_list_panel(session.app.io, 100, 100, 240, 300, 3, "Exit");
    const ListPanel plain = make_list_panel(session.app.io, 100, 100, 240, 300, 3, "");
    // The title bar takes the 18 rows above y 118; without a title only the 4-pixel frame (100 to
    // 103) stands above the list area.
    EXPECT_EQ(titled.inner_top, 118);
    EXPECT_EQ(plain.inner_top, 104) << "without a title the list area starts just inside the frame";

    struct Case {
        const char* where;
        int x, y;
        PanelPart titled, plain;
    };
    // The lower right corner at (339, 399) is the panel's last pixel: 100 + 240 - 1 and 100 + 300
    // - 1. Without a title, the title bar's rows fall into the list area, but the frame's top side
    // does not.
    const Case cases[] = {
        {"title bar", 220, 108, PanelPart::title_bar, PanelPart::rows},
        {"the title bar's last row", 220, 117, PanelPart::title_bar, PanelPart::rows},
        {"the list area's first row", 220, 118, PanelPart::rows, PanelPart::rows},
        {"top side of the frame", 220, 101, PanelPart::title_bar, PanelPart::none},
        {"list area", 220, 250, PanelPart::rows, PanelPart::rows},
        {"left side", 102, 250, PanelPart::none, PanelPart::none},
        {"right side", 338, 250, PanelPart::none, PanelPart::none},
        {"bottom side", 220, 398, PanelPart::none, PanelPart::none},
        {"lower right corner", 339, 399, PanelPart::corner, PanelPart::corner},
        {"outer edge", 100, 250, PanelPart::none, PanelPart::none},
        {"outside", 50, 50, PanelPart::none, PanelPart::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hit_list_panel(titled, c.x, c.y), c.titled) << c.where;
        EXPECT_EQ(hit_list_panel(plain, c.x, c.y), c.plain) << c.where << ", no title";
    }
}

TEST(ListPanel, RowsAreCutAtTheListAreasEdge) {
    testing::Session session;
    Services& io = session.app.io;
    // The panel is 90 pixels wide, far narrower than the second name, so that row must be clipped.
    const ListPanel panel = make_list_panel(io, 231, 100, 90, 300, 3, "Exit");
    draw_list_panel(io, panel);
    const std::vector<uint8_t> before = testing::screen_copy(io.gfx);
    const std::vector<std::string> rows = {"SCENE.CAD", "a_scene_with_a_name_far_longer_than_the_panel.cad"};
    io.gfx.setcolor(black);
    draw_list_rows(io, panel, rows, 1, 2);

    // The first row reads its name; the long one fills its row to the edge
    // and nothing is drawn outside the list area.
    const Graphics& g = io.gfx;
    EXPECT_TRUE(testing::shows_text(g, panel.inner_left + 7, panel.inner_top + 8, panel.inner_left + 80,
                                    panel.inner_top + 17, "SCENE.CAD", black, white, g.gettextsettings()));
    // Black in the last five columns of the second row shows that the long name runs to the right
    // edge.
    EXPECT_GT(testing::count_colour(g, panel.inner_right - 5, panel.inner_top + 20, panel.inner_right,
                                    panel.inner_top + 29, black),
              0);
    // The copy was taken after the frame was drawn, so only drawing by draw_list_rows can count
    // here.
    int changed_outside = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const bool inside =
                x >= panel.inner_left && x <= panel.inner_right && y >= panel.inner_top && y <= panel.inner_bottom;
            changed_outside += !inside && g.pixel(x, y) != before[y * screen_width + x];
        }
    EXPECT_EQ(changed_outside, 0);
    // The rows are clipped by a viewport, and that viewport must be back to the full screen
    // afterwards.
    EXPECT_EQ(io.gfx.getviewsettings().right, screen_width - 1) << "the whole-screen viewport is left";
}

TEST(ChooseFromList, ScrollsAndChoosesByBand) {
    struct Case {
        const char* what;
        int entries;
        std::string presses;
        std::optional<int> chosen;
    };
    // Twenty rows are shown at a time. With 45 entries, page down from the top shows 21 to 40; a
    // second page down stops at 26 (45 - 20 + 1); a third stays there, so band 20 is 45. With 25
    // entries the last top is 6, so a sixth line down changes nothing and band 20 gives 6 + 19 =
    // 25. Band 0 gives the top minus one: 0 at the top, 20 after paging.
    const Case cases[] = {
        {"5: the first row", 5, band(1), 1},
        {"5: no arrow scrolls", 5, line_down + page_down + page_up + line_up + band(1), 1},
        {"5: an empty row gives a number past the last", 5, band(9), 9},
        {"5: the strip above the first row", 5, band(0), 0},
        {"5: below the last band nothing is chosen", 5, click(220, 117 + 12 * 21) + band(2), 2},
        {"5: the frame and its corner do nothing", 5, click(102, 250) + click(339, 399) + band(3), 3},
        {"5: Exit", 5, exit_bar, std::nullopt},
        {"25: line down five times", 25, times(5, line_down) + band(1), 6},
        {"25: a sixth line down changes nothing", 25, times(6, line_down) + band(20), 25},
        {"25: line up", 25, times(3, line_down) + line_up + band(1), 3},
        {"45: page down from the top", 45, page_down + band(1), 21},
        {"45: page down, then up", 45, page_down + page_up + band(1), 1},
        {"45: page up from entries 2 to 21 changes nothing", 45, line_down + page_up + band(1), 2},
        {"45: page down stops at the last full window", 45, times(2, page_down) + band(1), 26},
        {"45: the last window ends at the last entry", 45, times(3, page_down) + band(20), 45},
        {"45: the strip above the first row after scrolling", 45, page_down + band(0), 20},
        {"45: Exit after scrolling", 45, page_down + exit_bar, std::nullopt},
        {"5: the last row of the Exit bar", 5, exit_bar_last_row, std::nullopt},
        {"45: the last row of the Exit bar after scrolling", 45, page_down + exit_bar_last_row, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session(c.presses);
        const std::vector<std::string> entries = numbered(c.entries);
        // Starting at -99 tells a call that never assigned apart from nullopt and from 0.
        std::optional<int> chosen = -99;
        ASSERT_TRUE(session.command([&](App& app) { chosen = choose_from_list(app.io, entries, 100, 40, [] {}); }))
            << "the list did not close";
        EXPECT_EQ(chosen, c.chosen);
        // Every press must be used up, so a case cannot pass by stopping early.
        EXPECT_TRUE(session.devices.finished());
    }
}

TEST(ChooseFromList, DrawsOnlyWhenItScrollsAndCoversItselfBeforeTheRepaint) {
    // One copy is taken as each press is read, which makes four copies for four presses.
    testing::BasicSession<ScreenAtEachPress> session(line_up + page_up + line_down + band(1));
    // This must be set before the command runs, or no copies are taken.
    session.devices.screen = &session.app.io.gfx;
    const Graphics& g = session.app.io.gfx;
    const std::vector<std::string> entries = numbered(25);
    int repaints = 0;
    bool covered_black = false;
    ASSERT_TRUE(session.command([&](App& app) {
        choose_from_list(app.io, entries, 100, 40, [&] {
            ++repaints;
            // The panel, the gap and the scroll bar: x 100 to 361, y 100 to 400.
            covered_black = testing::count_colour(g, 100, 100, 361, 400, black) == 262 * 301;
        });
    }));
    ASSERT_EQ(session.devices.screens.size(), 4u);
    const auto& screens = session.devices.screens;
    // Each copy is taken as a press is read, so comparing neighbouring copies shows what the press
    // between them drew.
    EXPECT_EQ(screens[1], screens[0]) << "line up at the top draws nothing";
    EXPECT_EQ(screens[2], screens[1]) << "page up at the top draws nothing";
    EXPECT_NE(screens[3], screens[2]) << "line down draws the rows again";
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(covered_black);
}

}  // namespace
}  // namespace molvex::list_panel_test
