// Test helpers for checking pixels: a region of the framebuffer as ASCII
// art (one hex digit per pixel, '.' for black) so a failing check shows the
// picture at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace molvex::testing {

inline std::string region_art(const Graphics& g, int left, int top, int right, int bottom) {
    std::string art;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const int c = g.pixel(x, y);
            art += c == 0 ? '.' : "0123456789abcdef"[c];
        }
        art += '\n';
    }
    return art;
}

inline int count_colour(const Graphics& g, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += g.pixel(x, y) == colour;
    return n;
}

inline std::vector<uint8_t> screen_copy(const Graphics& g) {
    return {g.data(), g.data() + screen_width * screen_height};
}

// Reports every pixel that differs from the copy, as ASCII art of the box
// round the differences ('x' for a changed pixel).
inline void expect_screen_unchanged(const Graphics& g, const std::vector<uint8_t>& before) {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (g.pixel(x, y) == before[y * screen_width + x]) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;
    std::string art;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) art += g.pixel(x, y) == before[y * screen_width + x] ? '.' : 'x';
        art += '\n';
    }
    ADD_FAILURE() << "screen changed in (" << left << ", " << top << ")-(" << right << ", " << bottom << "):\n"
                  << art;
}

}  // namespace molvex::testing
