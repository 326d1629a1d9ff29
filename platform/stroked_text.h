// Text in the stroked font (the small font of the drawing layer) laid out in
// whole pixels at a size: at size n a text is 2n pixels high, and each
// glyph advances the pen by a whole number of pixels.
#pragma once

#include <functional>
#include <string_view>

namespace molvex {

// The width of the text: the sum of its glyphs' advances. Bytes from 128 up
// have no glyph and take no room.
int stroked_text_width(std::string_view text, int size);

// Hands the segments that draw the text to segment(x1, y1, x2, y2), both
// ends drawn, in pixels from the text's top-left corner (a dot as one
// segment for each of its rows). Returns the text's width.
int trace_stroked_text(std::string_view text, int size, const std::function<void(int, int, int, int)>& segment);

}  // namespace molvex
