// The drawing layer's operations on the 640 × 480 framebuffer. Every public
// operation translates its viewport coordinates to screen coordinates, clips
// against the viewport once, and hands in-bounds work to plain inner loops.
#include "platform/graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/font.h"

namespace molvex {

const std::array<uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The stroked font's size. At size n the text height is 2n pixels: a
// capital or a digit stands on the bottom row and leaves the top eighth of
// the height free (at least one row), so that lines set one text height
// apart never touch. Glyphs are drawn a little narrower than high so that
// the system's button labels fit their buttons.
constexpr double stroked_units_high = StrokedFont::baseline - StrokedFont::cap_top;
constexpr double stroked_width_ratio = 0.7;

double stroked_scale_x(int size) { return 2.0 * size / stroked_units_high * stroked_width_ratio; }

int glyph_code(char c) { return static_cast<unsigned char>(c); }

// Each glyph advances the pen by a whole number of pixels, so that a text's
// width is the sum of its characters' widths: two leading blanks move a
// label by exactly two blank widths.
int stroked_advance(const StrokeGlyph& glyph, int size) {
    return static_cast<int>(std::lround((glyph.right - glyph.left) * stroked_scale_x(size)));
}

// The stroked font at one size: its natural scale and its rows, counted in
// pixels from the top of the text.
struct StrokedSize {
    int size = 0;
    double scale_x = 0;  // natural columns per font unit
    double scale_y = 0;  // rows per font unit
    int cap = 0;         // top row of a capital
    int baseline = 0;    // bottom row of a capital
    int x_height = 0;    // top row of a small letter
    int dot = 2;         // side of a dot block

    explicit StrokedSize(int n) : size(n), scale_x(stroked_scale_x(n)) {
        const int height = 2 * n;
        cap = std::max(1, height / 8);
        baseline = height - 1;
        scale_y = (baseline - cap) / stroked_units_high;
        x_height = static_cast<int>(std::lround(row(StrokedFont::x_height)));
        dot = std::max(2, height / 8);
    }
    double row(double font_y) const { return cap + (font_y - StrokedFont::cap_top) * scale_y; }
};

// Half columns round to the left, so that ink half a column narrower than
// its room keeps the free column on its right clear (a wide "-" in the
// prompt's fixed cells stays apart from the digit after it).
int column_pixel(double column) { return static_cast<int>(std::ceil(column - 0.5)); }

// The points of a stroke that are drawn at a size, from index from up to
// but not including to. An open stroke that turns within less than a pixel
// at either end (the hooks that end "6", "9", "c" and "e") only thickens
// that end when drawn small, so the turn is left out.
struct DrawnPart {
    size_t from = 0, to = 0;
};

DrawnPart drawn_part(const std::vector<FontPoint>& run, const StrokedSize& at) {
    auto short_step = [&](size_t i, size_t j) {
        return std::hypot((run[i][0] - run[j][0]) * at.scale_x, (run[i][1] - run[j][1]) * at.scale_y) < 1.0;
    };
    DrawnPart part{0, run.size()};
    if (run.size() < 3 || run.front() == run.back()) return part;
    if (short_step(0, 1)) part.from = 1;
    if (part.to - part.from >= 3 && short_step(part.to - 1, part.to - 2)) --part.to;
    return part;
}

// The columns of one glyph, counted from the pen. The ink leaves the last
// column of the advance free, so that the next glyph never touches it; after
// a glyph that fills its whole advance (a full stop is as wide as its dot at
// the normal size) a glyph of four columns or more leaves its first column
// free as well. A glyph too wide for the columns left is narrowed to fit
// them; a narrower one keeps its shape and is centred in them.
struct GlyphColumns {
    int advance = 0;
    int first = 0, last = 0;  // the columns the strokes may use
    double origin = 0;        // column of the ink's left edge
    double scale = 0;         // columns per font unit
    int ink_left = 0;         // font units of the ink's left edge

    GlyphColumns(const StrokeGlyph& glyph, const StrokedSize& at, bool after_full_glyph)
        : advance(stroked_advance(glyph, at.size)) {
        // The extent of what is drawn: the strokes without their left-out
        // hooks, the dots and their tails.
        int ink_right = 0;
        bool any = false;
        auto take = [&](const FontPoint& p) {
            ink_left = any ? std::min<int>(ink_left, p[0]) : p[0];
            ink_right = any ? std::max<int>(ink_right, p[0]) : p[0];
            any = true;
        };
        for (const auto& run : glyph.strokes) {
            const DrawnPart part = drawn_part(run, at);
            for (size_t i = part.from; i < part.to; ++i) take(run[i]);
        }
        for (const auto& dot : glyph.dots) {
            take(dot.centre);
            for (const auto& p : dot.tail) take(p);
        }
        first = after_full_glyph && advance >= 4 ? 1 : 0;
        last = std::max(first, advance - 2);
        const int ink_units = ink_right - ink_left;
        const double room = last - first;
        scale = at.scale_x;
        if (ink_units * scale > room) scale = room / ink_units;
        origin = first + (room - ink_units * scale) / 2;
    }
    double column(double font_x) const { return origin + (font_x - ink_left) * scale; }
};

// A dot drawn as a solid square, in pixels from the pen and the text's top.
struct DotBlock {
    int left = 0, top = 0, side = 0;
};

// Dots are placed by rule rather than scaled, because a scaled dot is a
// single pixel at the normal size and reads as part of its neighbour. A dot
// in the lower half of the small letters (a full stop, the foot of ":" and
// "!") stands on the baseline; one higher up that does not rise above the
// small letters (the head of ":" and ";") hangs from their top; one above
// them (the dot of "i" and "j") ends one row above their top.
DotBlock place_dot(const StrokeDot& dot, const GlyphColumns& columns, const StrokedSize& at) {
    DotBlock block;
    block.side = at.dot;
    const int font_y = dot.centre[1];
    if (font_y >= (StrokedFont::x_height + StrokedFont::baseline) / 2) {
        block.top = at.baseline - block.side + 1;
    } else if (font_y >= StrokedFont::x_height) {
        block.top = at.x_height;
    } else {
        block.side = std::max(1, std::min(block.side, at.x_height - 1 - at.cap));
        block.top = at.x_height - 1 - block.side;
    }
    // The block keeps to the strokes' columns when they leave room for it,
    // else it may take the free last column of the advance.
    const int last = columns.last - columns.first + 1 >= block.side ? columns.last : columns.advance - 1;
    block.left = column_pixel(columns.column(dot.centre[0]) - (block.side - 1) / 2.0);
    block.left = std::clamp(block.left, columns.first, std::max(columns.first, last - block.side + 1));
    return block;
}

// Hands the segments of one glyph to segment(x1, y1, x2, y2), in pixels from
// the pen and the text's top (a dot block as one segment per row). Returns
// whether the glyph's ink reaches the last column of its advance.
template <typename Segment>
bool trace_glyph(const StrokeGlyph& glyph, const GlyphColumns& columns, const StrokedSize& at, Segment&& segment) {
    using Pixel = std::array<int, 2>;
    // A glyph that dips less than a pixel below the baseline (the tail of
    // "Q") is kept on it, so that it cannot touch the line below.
    int lowest = StrokedFont::baseline;
    for (const auto& run : glyph.strokes) {
        const DrawnPart part = drawn_part(run, at);
        for (size_t i = part.from; i < part.to; ++i) lowest = std::max<int>(lowest, run[i][1]);
    }
    const int bottom_row = (lowest - StrokedFont::baseline) * at.scale_y < 1.0 ? at.baseline : INT_MAX;

    auto polyline = [&](const std::vector<FontPoint>& run, DrawnPart part, double dx, double dy, int max_row,
                        auto&& adjust) {
        auto pixel = [&](size_t i) {
            const int row = static_cast<int>(std::lround(at.row(run[i][1]) + dy));
            return Pixel{column_pixel(columns.column(run[i][0]) + dx), std::min(row, max_row)};
        };
        Pixel a = adjust(pixel(part.from));
        if (part.to - part.from == 1) segment(a[0], a[1], a[0], a[1]);
        for (size_t i = part.from + 1; i < part.to; ++i) {
            const Pixel b = i + 1 == part.to ? adjust(pixel(i)) : pixel(i);
            segment(a[0], a[1], b[0], b[1]);
            a = b;
        }
    };
    // A stroke that ends right above a dot (the stem of "!") stops a row
    // short of it, so that the dot stays a dot.
    auto clear_of_dots = [&](Pixel p) {
        for (const auto& dot : glyph.dots) {
            const DotBlock block = place_dot(dot, columns, at);
            const bool over = p[0] >= block.left - 1 && p[0] <= block.left + block.side;
            if (over && p[1] >= block.top - 1 && p[1] < block.top + block.side) p[1] = block.top - 2;
        }
        return p;
    };
    auto as_is = [](Pixel p) { return p; };

    for (const auto& run : glyph.strokes) polyline(run, drawn_part(run, at), 0, 0, bottom_row, clear_of_dots);
    bool fills_advance = !glyph.strokes.empty() && columns.last >= columns.advance - 1;
    for (const auto& dot : glyph.dots) {
        const DotBlock block = place_dot(dot, columns, at);
        for (int row = block.top; row < block.top + block.side; ++row) {
            segment(block.left, row, block.left + block.side - 1, row);
        }
        // A tail hangs from the block as it hung from the dot.
        if (!dot.tail.empty()) {
            const double middle = (block.side - 1) / 2.0;
            polyline(dot.tail, DrawnPart{0, dot.tail.size()}, block.left + middle - columns.column(dot.centre[0]),
                     block.top + middle - at.row(dot.centre[1]), INT_MAX, as_is);
        }
        if (block.left + block.side >= columns.advance) fills_advance = true;
    }
    return fills_advance;
}

// Floor division for a positive divisor.
__int128 floor_div(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// Overlapping, or side by side with no pixel between.
bool touches(const ScreenRect& a, const ScreenRect& b) {
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

ScreenRect bounding(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

long long area(const ScreenRect& r) { return static_cast<long long>(r.width()) * r.height(); }

}  // namespace

void ChangedRegion::remove(int index) {
    rects_[static_cast<size_t>(index)] = rects_[static_cast<size_t>(count_ - 1)];
    --count_;
}

void ChangedRegion::add(ScreenRect rect) {
    if (rect.empty()) return;
    if (last_ < count_ && contains(rects_[static_cast<size_t>(last_)], rect)) return;
    for (int i = 0; i < count_; ++i) {
        if (contains(rects_[static_cast<size_t>(i)], rect)) {
            last_ = i;
            return;
        }
    }
    for (;;) {
        // A merged rectangle may reach others, so merging starts over until
        // the rectangle touches none of those left.
        for (int i = 0; i < count_;) {
            if (touches(rects_[static_cast<size_t>(i)], rect)) {
                rect = bounding(rect, rects_[static_cast<size_t>(i)]);
                remove(i);
                i = 0;
            } else {
                ++i;
            }
        }
        if (count_ < max_rects) break;
        // Full: of the rectangles and the new one, the two whose union
        // covers the fewest pixels that neither holds are joined. Index
        // count_ stands for the new one.
        auto at = [&](int i) -> const ScreenRect& { return i == count_ ? rect : rects_[static_cast<size_t>(i)]; };
        int first = 0, second = count_;
        long long least = LLONG_MAX;
        for (int i = 0; i < count_; ++i) {
            for (int j = i + 1; j <= count_; ++j) {
                const long long waste = area(bounding(at(i), at(j))) - area(at(i)) - area(at(j));
                if (waste < least) {
                    least = waste;
                    first = i;
                    second = j;
                }
            }
        }
        const ScreenRect joined = bounding(at(first), at(second));
        if (second == count_) {
            remove(first);
        } else {
            // Two of those kept are joined; the new one takes a freed place
            // and the joined one is added in its turn.
            remove(second);
            remove(first);
            rects_[static_cast<size_t>(count_++)] = rect;
        }
        rect = joined;
    }
    last_ = count_;
    rects_[static_cast<size_t>(count_++)] = rect;
}

Graphics::Graphics() : pixels_(static_cast<size_t>(screen_width) * screen_height, black) {}

Graphics::ClipRect Graphics::clip_rect() const {
    return {std::max(viewport_.left, 0), std::max(viewport_.top, 0), std::min(viewport_.right, screen_width - 1),
            std::min(viewport_.bottom, screen_height - 1)};
}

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
    fill_colour_ = colour & 15;
}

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
    const __int128 da = a2 - a1, db = b2 - b1;
    // Ends within 2^29 of the origin, as nearly all are, keep every product
    // below 2^62: the division then needs no 128-bit arithmetic, which costs
    // many times more and would dominate a mesh of many long edges.
    constexpr long long narrow = 1LL << 29;
    const bool fits_64 = std::max({std::llabs(x1), std::llabs(y1), std::llabs(x2), std::llabs(y2)}) < narrow;
    auto minor_at = [&](long long a) -> long long {
        if (da == 0) return b1;
        if (fits_64) {
            const long long n = 2 * (a - a1) * static_cast<long long>(db) + static_cast<long long>(da);
            const long long d = 2 * static_cast<long long>(da);
            const long long q = n / d;
            return b1 + (n % d != 0 && n < 0 ? q - 1 : q);
        }
        return static_cast<long long>(b1 + floor_div(2 * (a - a1) * db + da, 2 * da));
    };
    long long first = std::max(a1, a_low), last = std::min(a2, a_high);
    if (first > last) return;
    const bool minor_inside = std::min(b1, b2) >= b_low && std::max(b1, b2) <= b_high;
    if (!minor_inside) {
        // Narrow [first, last] to the steps whose minor coordinate is inside.
        auto inside_from_below = [&](long long a) {  // minor has reached the near edge
            return db >= 0 ? minor_at(a) >= b_low : minor_at(a) <= b_high;
        };
        auto inside_from_above = [&](long long a) {  // minor has not passed the far edge
            return db >= 0 ? minor_at(a) <= b_high : minor_at(a) >= b_low;
        };
        long long lo = first, hi = last + 1;  // first step that is inside_from_below
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (inside_from_below(mid)) hi = mid;
            else lo = mid + 1;
        }
        first = lo;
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
    long long rest =
        da == 0 ? 0 : static_cast<long long>(2 * (first - a1) * db + da - static_cast<__int128>(b - b1) * 2 * da);
    const long long step_x = x_major ? 1 : screen_width, step_y = x_major ? screen_width : 1;
    uint8_t* p = &pixels_[(x_major ? b : first) * screen_width + (x_major ? first : b)];
    for (long long a = first;; ++a) {
        *p = colour;
        if (a == last) break;
        p += step_x;
        rest += two_db;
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
    const long long l = static_cast<long long>(std::min(left, right)) + viewport_.left;
    const long long r = static_cast<long long>(std::max(left, right)) + viewport_.left;
    const long long t = static_cast<long long>(std::min(top, bottom)) + viewport_.top;
    const long long b = static_cast<long long>(std::max(top, bottom)) + viewport_.top;
    const int colour = fill_pattern_ == empty_fill ? getbkcolor() : fill_colour_;
    fill_screen_rect(static_cast<int>(std::clamp<long long>(l, -1, screen_width)),
                     static_cast<int>(std::clamp<long long>(t, -1, screen_height)),
                     static_cast<int>(std::clamp<long long>(r, -1, screen_width)),
                     static_cast<int>(std::clamp<long long>(b, -1, screen_height)), colour);
}

void Graphics::bar3d(int left, int top, int right, int bottom, int /*depth*/, int /*topflag*/) {
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
}

void Graphics::circle(int x, int y, int radius) {
    if (radius < 0) return;
    const long long cx = static_cast<long long>(x) + viewport_.left;
    const long long cy = static_cast<long long>(y) + viewport_.top;
    const ClipRect c = clip_rect();
    if (cx + radius < c.left || cx - radius > c.right || cy + radius < c.top || cy - radius > c.bottom) return;
    changed(cx - radius, cy - radius, cx + radius, cy + radius, c);
    const uint8_t colour = static_cast<uint8_t>(colour_);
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
    text_ = {font == small_font ? small_font : default_font, direction, std::max(charsize, 1)};
}

int Graphics::textheight(std::string_view) const {
    return text_.font == small_font ? 2 * text_.charsize : 8 * text_.charsize;
}

int Graphics::textwidth(std::string_view text) const {
    if (text_.font != small_font) return static_cast<int>(text.size()) * 8 * text_.charsize;
    const StrokedFont& font = stroked_font();
    int width = 0;
    for (char ch : text) {
        const int code = glyph_code(ch);
        if (code < 128) width += stroked_advance(font.glyphs[code], text_.charsize);
    }
    return width;
}

void Graphics::outtextxy(int x, int y, std::string_view text) { draw_text(x, y, text); }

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
            changed(text_left, text_top, text_left + static_cast<long long>(text.size()) * 8 * size - 1,
                    text_top + 8 * size - 1, c);
        }
        for (size_t i = 0; i < text.size(); ++i) {
            const auto& glyph = font.glyphs[glyph_code(text[i])];
            const long long gx = static_cast<long long>(x) + viewport_.left + static_cast<long long>(i) * 8 * size;
            const long long gy = static_cast<long long>(y) + viewport_.top;
            for (int row = 0; row < 8 * size; ++row) {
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
    const StrokedFont& font = stroked_font();
    const StrokedSize at(size);
    const long long top = static_cast<long long>(y) + viewport_.top;
    int pen = x;
    bool after_full_glyph = false;
    for (char ch : text) {
        const int code = glyph_code(ch);
        if (code >= 128) continue;
        const StrokeGlyph& glyph = font.glyphs[code];
        const GlyphColumns columns(glyph, at, after_full_glyph);
        const long long left = static_cast<long long>(pen) + viewport_.left;
        after_full_glyph = trace_glyph(glyph, columns, at, [&](int x1, int y1, int x2, int y2) {
            draw_segment(left + x1, top + y1, left + x2, top + y2);
        });
        pen += columns.advance;
    }
    return pen;
}

unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
    const unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
    const unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
    return 4 + w * h;
}

void Graphics::getimage(int left, int top, int right, int bottom, Image& image) const {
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
