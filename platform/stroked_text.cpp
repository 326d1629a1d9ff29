// The stroked font laid out in whole pixels: each glyph's advance and
// columns, its strokes with the hooks too small to see left out, its dots
// as solid blocks placed by rule, and the segments that draw a text. Pixels
// count from the text's top-left corner.
#include "platform/stroked_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/font.h"

namespace molvex {

namespace {

// The stroked font's size. At size n the text height is 2n pixels: a
// capital or a digit stands on the bottom row and leaves the top eighth of
// the height free (at least one row), so that lines set one text height
// apart never touch. Glyphs are drawn a little narrower than high so that
// the system's button labels fit their buttons.
constexpr double stroked_units_high = StrokedFont::baseline - StrokedFont::cap_top;
constexpr double stroked_width_ratio = 0.7;

double stroked_scale_x(int size) { return 2.0 * size / stroked_units_high * stroked_width_ratio; }

int stroked_glyph_code(char c) { return static_cast<unsigned char>(c); }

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

}  // namespace

int stroked_text_width(std::string_view text, int size) {
    const StrokedFont& font = stroked_font();
    int width = 0;
    for (char ch : text) {
        const int code = stroked_glyph_code(ch);
        if (code < 128) width += stroked_advance(font.glyphs[code], size);
    }
    return width;
}

int trace_stroked_text(std::string_view text, int size, const std::function<void(int, int, int, int)>& segment) {
    const StrokedFont& font = stroked_font();
    const StrokedSize at(size);
    int pen = 0;
    bool after_full_glyph = false;
    for (char ch : text) {
        const int code = stroked_glyph_code(ch);
        if (code >= 128) continue;
        const StrokeGlyph& glyph = font.glyphs[code];
        const GlyphColumns columns(glyph, at, after_full_glyph);
        after_full_glyph = trace_glyph(glyph, columns, at,
                                       [&](int x1, int y1, int x2, int y2) { segment(pen + x1, y1, pen + x2, y2); });
        pen += columns.advance;
    }
    return pen;
}

}  // namespace molvex
