// The drawing layer's operations on the 640 × 480 framebuffer. Every public
// operation translates its viewport coordinates to screen coordinates, clips
// against the viewport once, and hands in-bounds work to plain inner loops.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"
#include "platform/stroked_text.h"

namespace molvex {

// Draws into a 640 × 480 buffer of 16-colour palette indices owned by Graphics, and records each
// touched screen rectangle in changes_. Public calls take viewport coordinates, add the viewport's
// left and top in 64-bit arithmetic so that extreme ints cannot overflow, and clip against
// clip_rect, the viewport cut by the screen. Lines, rectangles, circles and stroked text go
// through the segment or midpoint walkers, while bars, clears and images fill or copy pixels
// directly. This table gives each index its colour as 0xRRGGBB.
const std::array<uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Going through unsigned char maps characters above 127 to 128–255 instead of negative indices
// into the 256-entry glyph table.
int glyph_code(char c) { return static_cast<unsigned char>(c); }

// Floor division for a positive divisor.
__int128 floor_div(__int128 a, __int128 b) {
    // C++ division truncates toward zero, so a negative inexact quotient is one too high and is
    // lowered: floor_div(-7, 2) gives q = -3 with remainder -1, then -4.
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

}  // namespace

// Pixels are stored row by row at y * screen_width + x, all black to start.
Graphics::Graphics() : pixels_(static_cast<size_t>(screen_width) * screen_height, black) {}

Graphics::ClipRect Graphics::clip_rect() const {
    // The result is empty (left > right or top > bottom) when the viewport lies wholly off screen,
    // and callers test for that before drawing.
    return {std::max(viewport_.left, 0), std::max(viewport_.top, 0), std::min(viewport_.right, screen_width - 1),
            std::min(viewport_.bottom, screen_height - 1)};
}

// Takes long long so callers can pass unclipped extents from 64-bit coordinates; only the part
// inside clip is recorded.
void Graphics::changed(long long left, long long top, long long right, long long bottom, const ClipRect& clip) {
    left = std::max<long long>(left, clip.left);
    top = std::max<long long>(top, clip.top);
    right = std::min<long long>(right, clip.right);
    bottom = std::min<long long>(bottom, clip.bottom);
    // Cut by the clip rectangle, a rectangle that is left fits in int.
    if (left > right || top > bottom) return;
    changes_.add({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)});
}

void Graphics::setviewport(int left, int top, int right, int bottom, int clip) {
    viewport_ = {left, top, right, bottom, clip};
}

void Graphics::clearviewport() {
    const ClipRect c = clip_rect();
    fill_screen_rect(c.left, c.top, c.right, c.bottom, black);
    moveto(0, 0);
}

void Graphics::setfillstyle(int pattern, int colour) {
    fill_pattern_ = pattern;
    // The colour is masked to a palette index 0–15; bar compares the pattern only against
    // empty_fill.
    fill_colour_ = colour & 15;
}

// Works in screen coordinates, not viewport ones, and each edge is inclusive.
void Graphics::fill_screen_rect(int left, int top, int right, int bottom, int colour) {
    const ClipRect c = clip_rect();
    left = std::max(left, c.left);
    top = std::max(top, c.top);
    right = std::min(right, c.right);
    bottom = std::min(bottom, c.bottom);
    if (left > right || top > bottom) return;
    changes_.add({left, top, right, bottom});
    for (int y = top; y <= bottom; ++y) {
        std::fill_n(&pixels_[y * screen_width + left], right - left + 1, static_cast<uint8_t>(colour));
    }
}

void Graphics::putpixel(int x, int y, int colour) {
    // Adding in long long keeps x plus the viewport's left from overflowing int when x is near its
    // limit.
    const long long sx = static_cast<long long>(x) + viewport_.left;
    const long long sy = static_cast<long long>(y) + viewport_.top;
    const ClipRect c = clip_rect();
    if (sx < c.left || sx > c.right || sy < c.top || sy > c.bottom) return;
    pixels_[sy * screen_width + sx] = static_cast<uint8_t>(colour & 15);
    changed(sx, sy, sx, sy, c);
}

int Graphics::getpixel(int x, int y) const {
    const long long sx = static_cast<long long>(x) + viewport_.left;
    const long long sy = static_cast<long long>(y) + viewport_.top;
    const ClipRect c = clip_rect();
    // A point outside the visible area reads as 0 rather than being an error.
    if (sx < c.left || sx > c.right || sy < c.top || sy > c.bottom) return 0;
    return pixels_[sy * screen_width + sx];
}

void Graphics::line(int x1, int y1, int x2, int y2) {
    draw_segment(static_cast<long long>(x1) + viewport_.left, static_cast<long long>(y1) + viewport_.top,
                 static_cast<long long>(x2) + viewport_.left, static_cast<long long>(y2) + viewport_.top);
}

// A segment between screen points. The pixels are those of the unclipped
// line, where the minor coordinate at each step of the major one is the
// exact value rounded half up; clipping finds the visible run of major steps
// by binary search on that monotonic function, so a segment from -10^9 to
// 10^9 costs what its visible part costs.
void Graphics::draw_segment(long long x1, long long y1, long long x2, long long y2) {
    const ClipRect c = clip_rect();
    if (c.left > c.right || c.top > c.bottom) return;
    if (std::max(x1, x2) < c.left || std::min(x1, x2) > c.right || std::max(y1, y2) < c.top ||
        std::min(y1, y2) > c.bottom) {
        return;
    }
    const uint8_t colour = static_cast<uint8_t>(colour_);
    // Ties go to x: the diagonal (0,0)–(3,3) is walked along x, one pixel per column.
    const bool x_major = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    // Work along the major axis from the smaller end: (a, b) are (major, minor).
    long long a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    long long a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const long long a_low = x_major ? c.left : c.top, a_high = x_major ? c.right : c.bottom;
    const long long b_low = x_major ? c.top : c.left, b_high = x_major ? c.bottom : c.right;
    // After the swap da is never negative, so every walk runs toward increasing major coordinate;
    // db keeps its sign and fixes which way the minor coordinate moves.
    const __int128 da = a2 - a1, db = b2 - b1;
    // Ends within 2^29 of the origin, as nearly all are, keep every product
    // below 2^62: the division then needs no 128-bit arithmetic, which costs
    // many times more and would dominate a mesh of many long edges.
    constexpr long long narrow = 1LL << 29;
    const bool fits_64 = std::max({std::llabs(x1), std::llabs(y1), std::llabs(x2), std::llabs(y2)}) < narrow;
    auto minor_at = [&](long long a) -> long long {
        if (da == 0) return b1;
        if (fits_64) {
            // This is b1 + floor((2(a−a1)·db + da) / (2·da)), the exact minor value rounded half
            // up. For (0,0)–(4,1): a = 2 gives n = 8, d = 8, so y = 1; a = 1 gives n = 6, so y =
            // 0.
            const long long n = 2 * (a - a1) * static_cast<long long>(db) + static_cast<long long>(da);
            const long long d = 2 * static_cast<long long>(da);
            const long long q = n / d;
            return b1 + (n % d != 0 && n < 0 ? q - 1 : q);
        }
        return static_cast<long long>(b1 + floor_div(2 * (a - a1) * db + da, 2 * da));
    };
    // The major range is first cut to the clip rectangle; the minor range is handled below.
    long long first = std::max(a1, a_low), last = std::min(a2, a_high);
    if (first > last) return;
    // The minor coordinate is monotonic between the ends, so if both ends are inside, every step
    // is.
    const bool minor_inside = std::min(b1, b2) >= b_low && std::max(b1, b2) <= b_high;
    if (!minor_inside) {
        // Narrow [first, last] to the steps whose minor coordinate is inside.
        auto inside_from_below = [&](long long a) {  // minor has reached the near edge
            return db >= 0 ? minor_at(a) >= b_low : minor_at(a) <= b_high;
        };
        auto inside_from_above = [&](long long a) {  // minor has not passed the far edge
            return db >= 0 ? minor_at(a) <= b_high : minor_at(a) >= b_low;
        };
        // inside_from_below is false and then true along a, so this finds its first true step; hi
        // = last + 1 stands for none, which leaves first > last.
        long long lo = first, hi = last + 1;  // first step that is inside_from_below
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (inside_from_below(mid)) hi = mid;
            else lo = mid + 1;
        }
        first = lo;
        // Mirror search for the last step where inside_from_above holds; lo = first - 1 stands for
        // none, and mid rounds up so that lo = mid always makes progress.
        lo = first - 1;  // last step that is inside_from_above
        hi = last;
        while (lo < hi) {
            const long long mid = hi - (hi - lo) / 2;
            if (inside_from_above(mid)) lo = mid;
            else hi = mid - 1;
        }
        last = lo;
        if (first > last) return;
    }
    // The visible steps, and the minor coordinates between the ends, cut by
    // the viewport: all the pixels the walk below may set.
    const long long b_min = std::max(std::min(b1, b2), b_low), b_max = std::min(std::max(b1, b2), b_high);
    if (x_major) changed(first, b_min, last, b_max, c);
    else changed(b_min, first, b_max, last, c);
    // Walk the visible steps incrementally: b is the minor coordinate and
    // rest the remainder of its exact value, kept in [0, 2·da).
    const long long two_da = static_cast<long long>(2 * da), two_db = static_cast<long long>(2 * db);
    long long b = minor_at(first);
    // rest is the numerator's remainder after the floor, n − (b − b1)·2·da, so it starts in [0,
    // 2·da); da == 0 is a single point and needs none.
    long long rest =
        da == 0 ? 0 : static_cast<long long>(2 * (first - a1) * db + da - static_cast<__int128>(b - b1) * 2 * da);
    const long long step_x = x_major ? 1 : screen_width, step_y = x_major ? screen_width : 1;
    // The walk starts at the first visible pixel; b is inside the clip because first was chosen
    // so.
    uint8_t* p = &pixels_[(x_major ? b : first) * screen_width + (x_major ? first : b)];
    for (long long a = first;; ++a) {
        *p = colour;
        // Stopping before the step keeps the pointer from moving past the last visible pixel.
        if (a == last) break;
        p += step_x;
        rest += two_db;
        // Because |db| ≤ da, adding 2·db moves rest out of [0, 2·da) by at most one span, so one
        // correction per step is enough.
        if (rest >= two_da) {
            rest -= two_da;
            p += step_y;
        } else if (rest < 0) {
            rest += two_da;
            p -= step_y;
        }
    }
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void Graphics::bar(int left, int top, int right, int bottom) {
    // min and max accept corners in either order.
    const long long l = static_cast<long long>(std::min(left, right)) + viewport_.left;
    const long long r = static_cast<long long>(std::max(left, right)) + viewport_.left;
    const long long t = static_cast<long long>(std::min(top, bottom)) + viewport_.top;
    const long long b = static_cast<long long>(std::max(top, bottom)) + viewport_.top;
    // The empty pattern paints with the background colour, erasing the area.
    const int colour = fill_pattern_ == empty_fill ? getbkcolor() : fill_colour_;
    // Clamping to -1 and the screen size keeps values in int, while any part off screen is still
    // cut by fill_screen_rect's clip.
    fill_screen_rect(static_cast<int>(std::clamp<long long>(l, -1, screen_width)),
                     static_cast<int>(std::clamp<long long>(t, -1, screen_height)),
                     static_cast<int>(std::clamp<long long>(r, -1, screen_width)),
                     static_cast<int>(std::clamp<long long>(b, -1, screen_height)), colour);
}

void Graphics::bar3d(int left, int top, int right, int bottom, int /*depth*/, int /*topflag*/) {
    // depth and topflag are ignored: the result is a filled bar outlined in the current drawing
    // colour.
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
}

void Graphics::circle(int x, int y, int radius) {
    if (radius < 0) return;
    const long long cx = static_cast<long long>(x) + viewport_.left;
    const long long cy = static_cast<long long>(y) + viewport_.top;
    const ClipRect c = clip_rect();
    // The circle's bounding box lies wholly outside the clip, so nothing can be drawn.
    if (cx + radius < c.left || cx - radius > c.right || cy + radius < c.top || cy - radius > c.bottom) return;
    changed(cx - radius, cy - radius, cx + radius, cy + radius, c);
    const uint8_t colour = static_cast<uint8_t>(colour_);
    // Each pixel is clipped on its own, since a circle may be only partly visible.
    auto plot = [&](long long px, long long py) {
        if (px >= c.left && px <= c.right && py >= c.top && py <= c.bottom) {
            pixels_[py * screen_width + px] = colour;
        }
    };
    // Midpoint circle: one octant computed, eight mirrored.
    long long dx = radius, dy = 0, err = 1 - radius;
    while (dx >= dy) {
        plot(cx + dx, cy + dy);
        plot(cx + dy, cy + dx);
        plot(cx - dy, cy + dx);
        plot(cx - dx, cy + dy);
        plot(cx - dx, cy - dy);
        plot(cx - dy, cy - dx);
        plot(cx + dy, cy - dx);
        plot(cx + dx, cy - dy);
        ++dy;
        if (err < 0) {
            err += 2 * dy + 1;
        } else {
            --dx;
            err += 2 * (dy - dx) + 1;
        }
    }
}

void Graphics::settextstyle(int font, int direction, int charsize) {
    // Any unknown font becomes the bitmap one, and charsize is at least 1, so the scaling loops
    // and divisions by size stay valid.
    text_ = {font == small_font ? small_font : default_font, direction, std::max(charsize, 1)};
}

int Graphics::textheight(std::string_view) const {
    return text_.font == small_font ? 2 * text_.charsize : 8 * text_.charsize;
}

int Graphics::textwidth(std::string_view text) const {
    // Bitmap text advances 8 pixels per character per size unit, whatever the characters are.
    if (text_.font != small_font) return static_cast<int>(text.size()) * 8 * text_.charsize;
    return stroked_text_width(text, text_.charsize);
}

void Graphics::outtextxy(int x, int y, std::string_view text) { draw_text(x, y, text); }

// Only the x position advances; cursor_y_ is kept, so successive outtext calls continue on one
// line.
void Graphics::outtext(std::string_view text) { cursor_x_ = draw_text(cursor_x_, cursor_y_, text); }

// Draws text with its top-left corner at the viewport point (x, y); returns
// the x where the next text would start.
int Graphics::draw_text(int x, int y, std::string_view text) {
    const int size = text_.charsize;
    if (text_.font != small_font) {
        const BitmapFont& font = bitmap_font();
        const ClipRect c = clip_rect();
        const long long text_left = static_cast<long long>(x) + viewport_.left;
        const long long text_top = static_cast<long long>(y) + viewport_.top;
        if (!text.empty()) {
            // The whole run of character cells is recorded once, before its pixels are set.
            changed(text_left, text_top, text_left + static_cast<long long>(text.size()) * 8 * size - 1,
                    text_top + 8 * size - 1, c);
        }
        for (size_t i = 0; i < text.size(); ++i) {
            const auto& glyph = font.glyphs[glyph_code(text[i])];
            const long long gx = static_cast<long long>(x) + viewport_.left + static_cast<long long>(i) * 8 * size;
            const long long gy = static_cast<long long>(y) + viewport_.top;
            for (int row = 0; row < 8 * size; ++row) {
                // Scaling by integer division: with size 2, screen rows 0 and 1 both use glyph row
                // 0, and col / size picks the source bit from the high bit down.
                const uint8_t bits = glyph[row / size];
                for (int col = 0; col < 8 * size; ++col) {
                    if (!(bits & (0x80 >> (col / size)))) continue;
                    const long long px = gx + col, py = gy + row;
                    if (px >= c.left && px <= c.right && py >= c.top && py <= c.bottom) {
                        pixels_[py * screen_width + px] = static_cast<uint8_t>(colour_);
                    }
                }
            }
        }
        return x + static_cast<int>(text.size()) * 8 * size;
    }
    const long long left = static_cast<long long>(x) + viewport_.left;
    const long long top = static_cast<long long>(y) + viewport_.top;
    // Segments come relative to the text's top-left in screen terms; the returned width is added
    // to x to give the next start.
    return x + trace_stroked_text(text, size, [&](int x1, int y1, int x2, int y2) {
               draw_segment(left + x1, top + y1, left + x2, top + y2);
           });
}

unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
    const unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
    const unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
    // One byte per pixel plus 4: a 10 × 5 rectangle gives 54.
    return 4 + w * h;
}

void Graphics::getimage(int left, int top, int right, int bottom, Image& image) const {
    // Corners may come in either order; the copy is cut only by the screen, not the viewport, and
    // pixels off screen read as black.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    image.width = right - left + 1;
    image.height = bottom - top + 1;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, black);
    for (int row = 0; row < image.height; ++row) {
        const long long sy = static_cast<long long>(top) + viewport_.top + row;
        if (sy < 0 || sy >= screen_height) continue;
        for (int col = 0; col < image.width; ++col) {
            const long long sx = static_cast<long long>(left) + viewport_.left + col;
            if (sx < 0 || sx >= screen_width) continue;
            image.pixels[static_cast<size_t>(row) * image.width + col] = pixels_[sy * screen_width + sx];
        }
    }
}

// The last argument is ignored: the stored indices replace the screen's as they are, within the
// clip rectangle.
void Graphics::putimage(int left, int top, const Image& image, int) {
    const ClipRect c = clip_rect();
    const long long image_left = static_cast<long long>(left) + viewport_.left;
    const long long image_top = static_cast<long long>(top) + viewport_.top;
    if (image.width > 0 && image.height > 0) {
        changed(image_left, image_top, image_left + image.width - 1, image_top + image.height - 1, c);
    }
    for (int row = 0; row < image.height; ++row) {
        const long long sy = static_cast<long long>(top) + viewport_.top + row;
        if (sy < c.top || sy > c.bottom) continue;
        for (int col = 0; col < image.width; ++col) {
            const long long sx = static_cast<long long>(left) + viewport_.left + col;
            if (sx < c.left || sx > c.right) continue;
            pixels_[sy * screen_width + sx] = image.pixels[static_cast<size_t>(row) * image.width + col];
        }
    }
}

}  // namespace molvex
