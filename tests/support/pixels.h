// Test helpers for checking pixels: a region of the framebuffer as ASCII
// art (one hex digit per pixel, '.' for black) so a failing check shows the
// picture at once.
#pragma once

#include <string>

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

}  // namespace molvex::testing
