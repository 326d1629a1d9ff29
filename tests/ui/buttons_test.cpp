// Tests of the buttons, pull-downs and scroll bars: layout, hit tests, the
// pixels they draw and the screen they leave behind. Whole-screen pixels.
#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex::buttons_test {
namespace {

using testing::region_art;

// Compares a region with art of the same shape (one hex digit per pixel,
// '.' for black) and prints both pictures on failure.
void expect_region(const Graphics& gfx, int left, int top, const std::vector<std::string>& rows) {
    std::string expected;
    for (const std::string& row : rows) expected += row + "\n";
    // Right and bottom are inclusive: a 15-character row starting at x 9 ends at x 23. The width
    // comes from the first row, so every row must be that long.
    const int right = left + static_cast<int>(rows[0].size()) - 1;
    const int bottom = top + static_cast<int>(rows.size()) - 1;
    const std::string actual = region_art(gfx, left, top, right, bottom);
    EXPECT_EQ(actual, expected) << "expected:\n" << expected << "actual:\n" << actual;
}

// A screen where every pixel has a colour that depends on its position, so
// that any pixel put back in the wrong place is noticed.
void paint_pattern(Graphics& gfx) {
    // A fixed seed paints the same pattern on every run; the unsigned state wraps modulo 2^32 at
    // each step.
    uint32_t state = 12345;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            state = state * 1103515245u + 12345u;
            // Bits 16 to 19 give a colour from 0 to 15; the high bits are taken because the low
            // bits of such a generator repeat with short periods.
            gfx.putpixel(x, y, static_cast<int>((state >> 16) & 15));
        }
    }
}

using testing::expect_screen_unchanged;
using testing::screen_copy;

struct ButtonsTest : testing::SessionTest {
    Graphics& gfx = app.io.gfx;

    void fill(int colour) {
        gfx.setfillstyle(solid_fill, colour);
        gfx.bar(0, 0, gfx.getmaxx(), gfx.getmaxy());
    }
};

// The button spans x 0 to 55 and y 0 to 15; a point on any of those four border lines, such as x 0
// or x 55, misses it.
TEST(ButtonHit, OnlyStrictlyInsideCounts) {
    const Button b = make_button(0, 0, 55, 15, light_grey, 0, " File");
    struct Case {
        int x, y, hit;
    };
    const Case cases[] = {
        {1, 1, 1}, {54, 14, 1}, {27, 7, 1}, {0, 5, 0}, {55, 5, 0}, {5, 0, 0}, {5, 15, 0}, {-1, 5, 0}, {56, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(button_hit(b, c.x, c.y), c.hit) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(ButtonLayout, RowSpacesButtonsByWidthAndGap) {
    const std::array<std::string_view, 3> labels = {" File", " Edit", " View"};
    std::array<Button, 3> row;
    // The buttons come out 56 pixels apart, the width 55 plus a one-pixel gap, with ids 0, 1, 2 in
    // order.
    make_button_row(0, 0, 55, 15, light_grey, 1, 3, labels, row);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row[i].x, 56 * i);
        EXPECT_EQ(row[i].y, 0);
        EXPECT_EQ(row[i].id, i);
        EXPECT_EQ(row[i].label, labels[i]);
    }
    // Borders never count, so around the one-pixel gap the pointer sees
    // button 0 up to x = 54 and button 1 from x = 57 on.
    struct Case {
        int x, first, second;
    };
    // Button 0 covers x 0 to 55 and button 1 x 56 to 111; x 55 and 56 are their borders, so
    // neither button takes them.
    const Case cases[] = {{54, 1, 0}, {55, 0, 0}, {56, 0, 0}, {57, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(button_hit(row[0], c.x, 7), c.first) << "x = " << c.x;
        EXPECT_EQ(button_hit(row[1], c.x, 7), c.second) << "x = " << c.x;
    }
}

TEST(ButtonLayout, BuildersNeverWritePastTheirArrays) {
    const std::array<std::string_view, 2> labels = {"a", "b"};
    std::array<Button, 4> column;
    column[2] = make_button(1, 2, 3, 4, 5, 9, "untouched");
    // Asked for four buttons with two labels and a span of three, the builder fills only elements
    // 0 and 1: element 2, inside the span, keeps its label, and element 3 lies outside the span.
    make_button_column(10, 18, 60, 15, light_grey, 1, 4, labels, std::span<Button>(column).first(3));
    EXPECT_EQ(column[1].label, "b");
    EXPECT_EQ(column[2].label, "untouched");
}

TEST(ButtonLayout, LabelKeepsAtMostEightyCharacters) {
    const std::string long_label(100, 'x');
    // The label keeps its first 80 characters.
    EXPECT_EQ(make_button(0, 0, 10, 10, 7, 0, long_label).label, std::string(80, 'x'));
}

TEST_F(ButtonsTest, DrawnButtonIsRaisedAndLeavesColourAndCursor) {
    fill(blue);
    gfx.setcolor(magenta);
    // The button covers x 10 to 22 and y 10 to 16. In the art below, white (f) is two pixels wide
    // on the top and left, black two on the bottom and right, and grey (7) fills the face.
    draw_button(app.io, make_button(10, 10, 12, 6, light_grey, 0, ""));
    // One pixel of blue around the button shows that nothing spills over.
    expect_region(gfx, 9, 9,
                  {
                      "111111111111111",
                      "1fffffffffffff1",
                      "1ffffffffffff.1",
                      "1ff777777777..1",
                      "1ff777777777..1",
                      "1ff777777777..1",
                      "1ff...........1",
                      "1f............1",
                      "111111111111111",
                  });
    EXPECT_EQ(gfx.getcolor(), magenta);
    // The cursor level ends at 0, so drawing leaves no change to the cursor pending.
    EXPECT_EQ(app.io.cursor_level, 0);
}

// Devices whose delay shows the picture as it stands while the program waits.
struct DelaySpy : ScriptDevices {
    explicit DelaySpy(ScriptDevices script) : ScriptDevices(std::move(script)) {}
    // Each delay records its length, whether the cursor is showing, and the same 15 by 9 region
    // the test reads, as it stands while the program waits.
    void delay(int delay_ms) override {
        delays.push_back(delay_ms);
        cursor_shown_in_delay = cursor_visible();
        // The screen is set by the test after the session is built, so it is null until then.
        if (screen != nullptr) pressed = region_art(*screen, 9, 9, 23, 17);
    }
    const Graphics* screen = nullptr;
    std::vector<int> delays;
    bool cursor_shown_in_delay = false;
    std::string pressed;
};

TEST(FlashButton, ShowsPressedForFiftyMillisecondsThenRaisedAgain) {
    testing::BasicSession<DelaySpy> session;
    DelaySpy& devices = session.devices;
    App& app = session.app;
    devices.screen = &app.io.gfx;
    Graphics& gfx = app.io.gfx;
    gfx.setfillstyle(solid_fill, blue);
    gfx.bar(0, 0, gfx.getmaxx(), gfx.getmaxy());
    const Button b = make_button(10, 10, 12, 6, light_grey, 0, "");
    draw_button(app.io, b);
    // The raised look, kept so the button after the flash can be compared with it.
    const std::string raised = region_art(gfx, 9, 9, 23, 17);

    flash_button(app.io, b);

    EXPECT_EQ(devices.delays, std::vector<int>{50});
    // The cursor is showing during the wait, so the pressed button is seen with the cursor on
    // screen.
    EXPECT_TRUE(devices.cursor_shown_in_delay);
    // Dark top and left, light inner bottom and right.
    const std::string pressed = "111111111111111\n"
                                "1.............1\n"
                                "1.............1\n"
                                "1..777777777f.1\n"
                                "1..777777777f.1\n"
                                "1..777777777f.1\n"
                                "1..ffffffffff.1\n"
                                "1.............1\n"
                                "111111111111111\n";
    // The pressed art was read inside the delay, so it is what the screen held for the 50 ms; the
    // grey face stays at x 12 to 20 and y 12 to 14, as in the raised look.
    EXPECT_EQ(devices.pressed, pressed) << "expected:\n" << pressed << "actual:\n" << devices.pressed;
    const std::string after = region_art(gfx, 9, 9, 23, 17);
    EXPECT_EQ(after, raised) << "expected:\n" << raised << "actual:\n" << after;
    EXPECT_EQ(app.io.cursor_level, 0);
}

TEST_F(ButtonsTest, LeadingBlanksShiftTheLabelByTheirWidth) {
    fill(light_grey);
    const Button plain = make_button(10, 100, 100, 15, light_grey, 0, "New");
    const Button indented = make_button(10, 130, 100, 15, light_grey, 0, "  New");
    draw_button(app.io, plain);
    draw_button(app.io, indented);

    // First column of white label pixels inside the face (the bevel is
    // two pixels wide, so the face starts at x + 2).
    auto label_left = [&](const Button& b) {
        // Columns are scanned left to right, so the first white pixel found is in the label's
        // leftmost column; the result is relative to the button's x, so buttons at different
        // places compare.
        for (int x = b.x + 2; x < b.x + b.width - 1; ++x) {
            for (int y = b.y + 2; y < b.y + b.height - 1; ++y) {
                if (gfx.pixel(x, y) == white) return x - b.x;
            }
        }
        return -1;
    };
    // This also rules out -1, the result when no white pixel is found.
    ASSERT_GE(label_left(plain), 4);
    EXPECT_EQ(label_left(indented) - label_left(plain), 2 * gfx.textwidth(" "));
    // A zero-width blank would make the difference 0 on both sides and pass without testing
    // anything.
    EXPECT_GT(gfx.textwidth(" "), 0);
}

TEST_F(ButtonsTest, ColumnAndItsPulldownCoverTheDocumentedRectangle) {
    const std::array<std::string_view, 3> labels = {" Box", " Cone", " Sphere"};
    std::array<Button, 3> column;
    // Items stand 16 rows apart, the height 15 plus the gap of 1.
    make_button_column(10, 18, 60, 15, light_grey, 1, 3, labels, column);
    EXPECT_EQ(column[0].y, 18);
    EXPECT_EQ(column[1].y, 34);
    EXPECT_EQ(column[2].y, 50);

    fill(green);
    // Given the first button and a count of three, the panel covers x 10 to 70 and y 18 to 65; the
    // saved block is exactly that, 61 by 48 pixels, three items of 16 rows.
    open_pulldown(app.io, column[0], 3, light_grey);
    ASSERT_TRUE(app.io.save_under.has_value());
    EXPECT_EQ(app.io.save_under->width, 61);
    EXPECT_EQ(app.io.save_under->height, 48);

    // Every pixel of (10, 18)-(70, 65) is panel, nothing outside is.
    int outside = 0, green_inside = 0;
    // A 100 by 100 corner holds the whole panel with a margin of green on its right and bottom.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x <= 70 && y >= 18 && y <= 65;
            if (!inside && gfx.pixel(x, y) != green) ++outside;
            if (inside && gfx.pixel(x, y) == green) ++green_inside;
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(green_inside, 0);
    // A white top edge and left edge, black right and bottom, black lines
    // parting the items, and flat items (no bevel of their own).
    for (int x = 10; x <= 70; ++x) EXPECT_EQ(gfx.pixel(x, 18), white) << "top x=" << x;
    for (int y = 18; y <= 65; ++y) EXPECT_EQ(gfx.pixel(10, y), white) << "left y=" << y;
    // The right edge starts at y 19 and the bottom at x 11 because the corners (70, 18) and (10,
    // 65) belong to the white top and left edges.
    for (int y = 19; y <= 65; ++y) EXPECT_EQ(gfx.pixel(70, y), black) << "right y=" << y;
    for (int x = 11; x <= 70; ++x) EXPECT_EQ(gfx.pixel(x, 65), black) << "bottom x=" << x;
    // The separators lie on y 34 and 50, the top rows of items 2 and 3.
    for (int x = 11; x <= 69; ++x) {
        EXPECT_EQ(gfx.pixel(x, 34), black) << "separator 1 x=" << x;
        EXPECT_EQ(gfx.pixel(x, 50), black) << "separator 2 x=" << x;
    }
    // The column just inside the left edge stays grey on item 2; a bevel of its own would have
    // made it white.
    for (int y = 35; y < 50; ++y) EXPECT_EQ(gfx.pixel(11, y), light_grey) << "no bevel on item 1, y=" << y;
    EXPECT_EQ(app.io.cursor_level, 0);
}

TEST_F(ButtonsTest, ClosingAPulldownRestoresTheScreenExactlyAndFreesTheBlock) {
    // A pattern that depends on position, and cyan as the colour, so a pixel put back in the wrong
    // place or a colour left changed both show.
    paint_pattern(gfx);
    gfx.setcolor(cyan);
    const auto before = screen_copy(gfx);
    const std::array<std::string_view, 4> labels = {"  New", "  Load", "  Save", "  Exit"};
    std::array<Button, 4> column;
    make_button_column(3, 18, 60, 15, light_grey, 1, 4, labels, column);

    open_pulldown(app.io, column, light_grey);
    // Had opening changed nothing, the check of the restored screen below would pass without
    // testing anything.
    ASSERT_NE(screen_copy(gfx), before);
    close_pulldown(app.io, column[0]);

    expect_screen_unchanged(gfx, before);
    // Closing empties the saved block, so a second close finds nothing to put back.
    EXPECT_FALSE(app.io.save_under.has_value());
    EXPECT_EQ(gfx.getcolor(), cyan);
    EXPECT_EQ(app.io.cursor_level, 0);
}

TEST_F(ButtonsTest, ClosingWithoutAnOpenPulldownChangesNothing) {
    paint_pattern(gfx);
    const auto before = screen_copy(gfx);
    // With no block saved, closing draws nothing.
    close_pulldown(app.io, make_button(3, 18, 60, 15, light_grey, 0, ""));
    expect_screen_unchanged(gfx, before);
}

TEST(ScrollBar, SlotsFollowTheBarsGeometry) {
    // At y 390 with length 40, the up arrow takes y 390 and the down arrow 390 + 40 - 15 = 415;
    // page up sits two pixels below the up arrow at 407 and page down two above the down arrow at
    // 398, so in this short bar page down lies above page up and overlaps it.
    const ScrollBar bar = make_scroll_bar(482, 390, 15, 15, 40, 1, 2, up_arrow_label, down_arrow_label);
    struct Slot {
        int y, id;
        std::string_view label;
    };
    const Slot slots[] = {
        {390, 1, up_arrow_label}, {415, 2, down_arrow_label}, {407, 3, up_arrow_label}, {398, 4, down_arrow_label}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.buttons[i].x, 482) << "slot " << i;
        EXPECT_EQ(bar.buttons[i].y, slots[i].y) << "slot " << i;
        EXPECT_EQ(bar.buttons[i].width, 15);
        EXPECT_EQ(bar.buttons[i].height, 15);
        EXPECT_EQ(bar.buttons[i].id, slots[i].id) << "slot " << i;
        EXPECT_EQ(bar.buttons[i].label, slots[i].label) << "slot " << i;
    }
    EXPECT_EQ(bar.length, 40);
}

TEST(ScrollBar, HitTestsAllFourSlotsInOrder) {
    const ScrollBar slider = make_scroll_bar(482, 390, 15, 15, 40, 1, 2, up_arrow_label, down_arrow_label);
    const ScrollBar list = make_scroll_bar(100, 100, 15, 15, 300, 1, 2, up_arrow_label, down_arrow_label);
    struct Case {
        const ScrollBar& bar;
        int x, y, id;
    };
    const Case cases[] = {
        {slider, 489, 397, 1},
        {slider, 489, 422, 2},
        // Between the two drawn arrows of the short slider lie the slots of
        // the page arrows: page down first (overlapping), then page up.
        {slider, 489, 406, 4},
        {slider, 489, 410, 3},
        {slider, 482, 397, 0},
        {slider, 497, 397, 0},
        {list, 107, 107, 1},
        {list, 107, 124, 3},
        {list, 107, 375, 4},
        {list, 107, 392, 2},
        {list, 107, 250, 0},
    };
    // Slots are tried in the order up, down, page up, page down, and the first that holds the
    // point wins: at y 410 both page slots hold it and page up, id 3, is reported, while y 406
    // lies only in page down, on page up's border.
    for (const Case& c : cases) {
        EXPECT_EQ(hit_scroll_bar(c.bar, c.x, c.y), c.id) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(ButtonsTest, PageArrowsAreDrawnOnlyWhenTheBarIsLongerThanFourArrows) {
    struct Case {
        int length;
        bool page_arrows;
    };
    const Case cases[] = {{40, false}, {60, false}, {61, true}, {300, true}};
    for (const Case& c : cases) {
        // Each case repaints the screen and sets the text style and colour again, so the checks of
        // restored state hold for that case alone.
        fill(blue);
        gfx.settextstyle(small_font, horiz_dir, 7);
        gfx.setcolor(magenta);
        const ScrollBar bar = make_scroll_bar(100, 50, 15, 15, c.length, 1, 2, up_arrow_label, down_arrow_label);
        draw_scroll_bar(app.io, bar);

        // The top edge of the page-up arrow and of the page-down arrow, in
        const int page_up_top = 50 + 15 + 2, page_down_top = 50 + c.length - 2 * 15 - 2;
        // the middle of the bar: white where the arrow's bevel is drawn.
        const int shown_colour = c.page_arrows ? white : light_grey;
        EXPECT_EQ(gfx.pixel(107, page_up_top), shown_colour) << "length " << c.length;
        if (c.page_arrows) {
            EXPECT_EQ(gfx.pixel(107, page_down_top), white) << "length " << c.length;
        }
        // The bar itself: light left edge, black outline down to y + length.
        EXPECT_EQ(gfx.pixel(100, 50 + c.length), white) << "length " << c.length;
        EXPECT_EQ(gfx.pixel(115, 50 + c.length), black) << "length " << c.length;
        EXPECT_EQ(gfx.pixel(100, 50 + c.length + 1), blue) << "length " << c.length;

        // Drawing the arrow glyphs changes the text style, as the next test shows, and the style
        // is put back afterwards.
        const TextSettings text = gfx.gettextsettings();
        EXPECT_EQ(text.font, small_font);
        EXPECT_EQ(text.charsize, 7);
        EXPECT_EQ(gfx.getcolor(), magenta);
        EXPECT_EQ(app.io.cursor_level, 0);
    }
}

TEST_F(ButtonsTest, ArrowLabelsUseTheBitmapFontAtSizeOne) {
    fill(blue);
    const ScrollBar bar = make_scroll_bar(100, 50, 15, 15, 40, 1, 2, up_arrow_label, down_arrow_label);
    draw_scroll_bar(app.io, bar);
    // Each arrow's glyph stands in white at (x + 4, y + 4) on the grey face.
    for (int slot = 0; slot < 2; ++slot) {
        const Button& b = bar.buttons[slot];
        // The glyph comes from the arrow label's first character.
        const auto& glyph = bitmap_font().glyphs[static_cast<unsigned char>(b.label[0])];
        // A glyph with no set bits would make the expected art plain face.
        ASSERT_NE(glyph, (std::array<uint8_t, 8>{})) << "the font has no arrow glyph";
        std::vector<std::string> expected;
        for (int row = 0; row < 8; ++row) {
            std::string line;
            // Bit 7 of each row byte is the leftmost column: a set bit is white (f), a clear one
            // the grey face (7).
            for (int col = 0; col < 8; ++col) line += (glyph[row] & (0x80 >> col)) ? 'f' : '7';
            expected.push_back(line);
        }
        SCOPED_TRACE("slot " + std::to_string(slot));
        expect_region(gfx, b.x + 4, b.y + 4, expected);
    }
}

}  // namespace
}  // namespace molvex::buttons_test
