// Reads the one-line notice off a copy of the screen: the box stands from
// y = 200 about x = 350 inside a white frame, its text in the prompt's
// lettering, black on light grey. A text too long for the box is cut at
// its edge: notice_box_shows compares the box with one drawn afresh.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "ui/notice.h"

namespace molvex::testing {

inline ::testing::AssertionResult notice_reads(const std::vector<uint8_t>& screen, std::string_view text) {
    Graphics g;
    std::copy(screen.begin(), screen.end(), const_cast<uint8_t*>(g.data()));
    int left = 350, right = 350, bottom = 201;
    while (left > 0 && g.pixel(left - 1, 205) != white) --left;
    while (right < screen_width - 1 && g.pixel(right + 1, 205) != white) ++right;
    while (bottom < screen_height - 1 && g.pixel(left, bottom + 1) != white) ++bottom;
    return shows_text(g, left, 201, right, bottom, text, black, light_grey, {small_font, horiz_dir, 5});
}

// Whether the screen shows the notice of the text: the box's pixels as the
// notice draws them on a fresh screen, a text too long for the box cut at
// its edge alike.
inline ::testing::AssertionResult notice_box_shows(const std::vector<uint8_t>& screen, std::string_view text) {
    Session fresh;
    const Graphics& g = fresh.app.io.gfx;
    const std::vector<uint8_t> before = screen_copy(g);
    const NoticeBox box(fresh.app.io, text);
    const auto [left, top, right, bottom] = changed_box(g, before);
    if (right < 0) return ::testing::AssertionFailure() << "no notice drawn";
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (screen[y * screen_width + x] != g.pixel(x, y))
                return ::testing::AssertionFailure() << "does not read \"" << text << "\", which reads:\n"
                                                     << region_art(g, left, top, right, bottom);
    return ::testing::AssertionSuccess();
}

}  // namespace molvex::testing
