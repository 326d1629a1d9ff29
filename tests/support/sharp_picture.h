// What a window that shows a picture scaled sharply to fill it
// (platform/window_scaling.h) may show at each of its pixels, worked out
// here on its own for a picture of any size: a window of a whole multiple
// shows each picture pixel as an exact square; at any other size the
// picture is first scaled by the smallest whole factor as large as it is
// shown, then shrunk with a linear filter, so a window pixel shows its
// picture pixel exactly, except near a seam between two,
// where it may be any mix of the picture pixels around it, channel by
// channel, but nothing outside them (a blur reaching further, a wrong
// place or a wrong colour shows). Outside the picture the window is black.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace molvex::testing {

struct ShownPicture {
    int picture_width = 0, picture_height = 0;
    int x = 0, y = 0, width = 0, height = 0;  // its place in the window
    int factor = 1;                           // the largest whole factor that fits
    int step = 1;                             // the smallest whole factor as large as the picture is shown

    ShownPicture(int picture_width_, int picture_height_, int window_width, int window_height)
        : picture_width(picture_width_), picture_height(picture_height_) {
        factor = std::max(1, std::min(window_width / picture_width, window_height / picture_height));
        if (window_width < picture_width || window_height < picture_height) {
            width = picture_width;
            height = picture_height;
        } else if (static_cast<double>(window_width) / picture_width <=
                   static_cast<double>(window_height) / picture_height) {
            width = window_width;
            height =
                static_cast<int>(std::lround(static_cast<double>(window_width) * picture_height / picture_width));
        } else {
            height = window_height;
            width =
                static_cast<int>(std::lround(static_cast<double>(window_height) * picture_width / picture_height));
        }
        step = std::max(factor, (width + picture_width - 1) / picture_width);
        x = (window_width - width) / 2;
        y = (window_height - height) / 2;
        // What a window pixel may show is the columns its x reaches and the
        // rows its y reaches: each worked out once, for a check of every
        // pixel of a large window.
        across.resize(static_cast<std::size_t>(std::max(window_width, 0)));
        for (int wx = 0; wx < window_width; ++wx)
            across[static_cast<std::size_t>(wx)] = span(wx - x, width, picture_width);
        down.resize(static_cast<std::size_t>(std::max(window_height, 0)));
        for (int wy = 0; wy < window_height; ++wy)
            down[static_cast<std::size_t>(wy)] = span(wy - y, height, picture_height);
    }
    bool whole() const { return width == picture_width * factor && height == picture_height * factor; }

    // The picture pixels that window pixel (wx, wy) may show: columns
    // left..right, rows top..bottom; false outside the picture.
    struct Reach {
        int left, right, top, bottom;
    };
    bool reach(int wx, int wy, Reach& r) const {
        if (wx < 0 || wy < 0 || wx >= static_cast<int>(across.size()) || wy >= static_cast<int>(down.size()))
            return false;
        const Span& columns = across[static_cast<std::size_t>(wx)];
        const Span& rows = down[static_cast<std::size_t>(wy)];
        if (columns.from < 0 || rows.from < 0) return false;
        r = {columns.from, columns.to, rows.from, rows.to};
        return true;
    }

    // Whether the colour 0xRRGGBB is one the window may show at (wx, wy),
    // given the picture's colours as picture_at(x, y).
    template <typename At>
    bool may_show(int wx, int wy, uint32_t shown, At picture_at) const {
        Reach r{};
        if (!reach(wx, wy, r)) return shown == 0;
        if (r.left == r.right && r.top == r.bottom) return shown == picture_at(r.left, r.top);
        for (int shift = 0; shift <= 16; shift += 8) {
            uint32_t low = 255, high = 0;
            for (int py = r.top; py <= r.bottom; ++py) {
                for (int px = r.left; px <= r.right; ++px) {
                    const uint32_t c = (picture_at(px, py) >> shift) & 0xFF;
                    low = std::min(low, c);
                    high = std::max(high, c);
                }
            }
            const uint32_t c = (shown >> shift) & 0xFF;
            if (c < low || c > high) return false;
        }
        return true;
    }

private:
    // Along one side: the picture pixels from..to that a window pixel p
    // pixels from the picture's edge may show, the picture's `size` pixels
    // shown `shown` window pixels long; from = -1 outside the picture.
    struct Span {
        int from, to;
    };
    Span span(int p, int shown, int size) const {
        if (p < 0 || p >= shown) return {-1, -1};
        if (whole()) return {p / factor, p / factor};
        // A window pixel is a blend only when its centre lies within half a
        // pixel of the picture scaled by the first step from a seam; a
        // quarter of a window pixel more allows for the filter's rounding.
        const double scale = static_cast<double>(shown) / size;  // window pixels a picture pixel
        const double d = scale / step / 2 + 0.25, centre = p + 0.5;
        return {std::clamp(static_cast<int>(std::floor((centre - d) / scale)), 0, size - 1),
                std::clamp(static_cast<int>(std::floor((centre + d) / scale)), 0, size - 1)};
    }
    std::vector<Span> across, down;  // for each window column, and each window row
};

}  // namespace molvex::testing
