// Reads the one-line notice off a copy of the screen: the box stands from
// y = 200 about x = 350 inside a white frame, its text in the prompt's
// lettering, black on light grey.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/pixels.h"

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

}  // namespace molvex::testing
