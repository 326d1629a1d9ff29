// Test helpers for checking pixels: a region of the framebuffer as ASCII
// art (one hex digit per pixel, '.' for black) so a failing check shows the
// picture at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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

// The box round every pixel of the screen that differs from the copy; right
// is -1 when none does.
struct ChangedBox {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
};
inline ChangedBox changed_box(const Graphics& g, const std::vector<uint8_t>& before) {
    ChangedBox box;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (g.pixel(x, y) == before[y * screen_width + x]) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Reports every pixel that differs from the copy, as ASCII art of the box
// round the differences ('x' for a changed pixel).
inline void expect_screen_unchanged(const Graphics& g, const std::vector<uint8_t>& before) {
    const auto [left, top, right, bottom] = changed_box(g, before);
    if (right < 0) return;
    std::string art;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) art += g.pixel(x, y) == before[y * screen_width + x] ? '.' : 'x';
        art += '\n';
    }
    ADD_FAILURE() << "screen changed in (" << left << ", " << top << ")-(" << right << ", " << bottom << "):\n"
                  << art;
}

// The ink pixels of a rectangle, relative to the top-left corner of their
// bounding box.
inline std::set<std::pair<int, int>> ink_of(const Graphics& g, int left, int top, int right, int bottom, int ink) {
    std::set<std::pair<int, int>> pixels;
    int min_x = right + 1, min_y = bottom + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (g.pixel(x, y) == ink) min_x = std::min(min_x, x), min_y = std::min(min_y, y);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (g.pixel(x, y) == ink) pixels.insert({x - min_x, y - min_y});
    return pixels;
}

// Whether a rectangle of the screen reads the text: every pixel is ground or
// ink, and the ink is the text as the drawing layer writes it in the given
// style, wherever in the rectangle it stands.
inline ::testing::AssertionResult shows_text(const Graphics& g, int left, int top, int right, int bottom,
                                             std::string_view text, int ink, int ground, TextSettings style) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (g.pixel(x, y) != ink && g.pixel(x, y) != ground)
                return ::testing::AssertionFailure()
                       << "colour " << int(g.pixel(x, y)) << " at (" << x << ", " << y << ")\n"
                       << region_art(g, left, top, right, bottom);
    Graphics written;
    written.settextstyle(style.font, style.direction, style.charsize);
    written.setcolor(white);
    written.outtextxy(20, 20, text);
    const int width = right - left + 40, height = bottom - top + 40;
    if (ink_of(g, left, top, right, bottom, ink) == ink_of(written, 0, 0, width, height, white))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "does not read \"" << text << "\":\n"
                                         << region_art(g, left, top, right, bottom) << "the text alone:\n"
                                         << region_art(written, 0, 0, width, height);
}

}  // namespace molvex::testing
