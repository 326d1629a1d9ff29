// The two fonts of the drawing layer, built from the font data embedded at
// build time: the small stroked font (Hershey simplex glyphs, drawn as line
// strokes) and the 8 × 8 bitmap font. Glyph coordinates are font units.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace molvex {

using FontPoint = std::array<int8_t, 2>;

// A dot of a glyph: a full stop, the dots of ":", "i" and "!", the head of a
// comma. The font draws each as a tiny closed loop; it is kept apart from the
// strokes so that the drawing layer can make it a solid block at small sizes.
struct StrokeDot {
    FontPoint centre{};
    // The stroke that hangs from the dot (the tail of a comma), else empty.
    std::vector<FontPoint> tail;
};

struct StrokeGlyph {
    int left = 0, right = 0;  // horizontal extent; the advance is right - left
    // Pen-down runs of points; each run is drawn as a polyline.
    std::vector<std::vector<FontPoint>> strokes;
    std::vector<StrokeDot> dots;
};

struct StrokedFont {
    // Vertical font units from the top of a capital letter to its baseline.
    static constexpr int cap_top = -12;
    static constexpr int baseline = 9;
    // Vertical font units of the top of a small letter such as "x".
    static constexpr int x_height = -5;
    std::array<StrokeGlyph, 128> glyphs;  // by character code; blank where the font has none
};

struct BitmapFont {
    // Eight rows of eight pixels per character code, the top row first and
    // the leftmost pixel in the high bit.
    std::array<std::array<uint8_t, 8>, 256> glyphs{};
};

const StrokedFont& stroked_font();
const BitmapFont& bitmap_font();

}  // namespace molvex
