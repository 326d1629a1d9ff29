// Parses the embedded font data once, on first use: the stroked font from its
// Hershey text form, the bitmap font from its PC screen font form.
#include "platform/font.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace molvex {

extern const unsigned char stroked_font_data[];
extern const unsigned stroked_font_data_size;
extern const unsigned char bitmap_font_data[];
extern const unsigned bitmap_font_data_size;

namespace {

// A run that begins with a closed loop no more than two font units across is
// a dot; whatever the run draws after closing the loop is the dot's tail.
void separate_dots(StrokeGlyph& glyph) {
    std::vector<std::vector<FontPoint>> strokes;
    for (auto& run : glyph.strokes) {
        size_t close = 3;
        while (close < run.size() && run[close] != run[0]) ++close;
        bool is_dot = close < run.size();
        int x_min = run[0][0], x_max = x_min, y_min = run[0][1], y_max = y_min;
        for (size_t i = 0; is_dot && i <= close; ++i) {
            x_min = std::min<int>(x_min, run[i][0]), x_max = std::max<int>(x_max, run[i][0]);
            y_min = std::min<int>(y_min, run[i][1]), y_max = std::max<int>(y_max, run[i][1]);
        }
        is_dot = is_dot && x_max - x_min <= 2 && y_max - y_min <= 2;
        if (!is_dot) {
            strokes.push_back(std::move(run));
            continue;
        }
        StrokeDot dot;
        dot.centre = {static_cast<int8_t>((x_min + x_max) / 2), static_cast<int8_t>((y_min + y_max) / 2)};
        if (close + 1 < run.size()) dot.tail.assign(run.begin() + static_cast<long>(close), run.end());
        glyph.dots.push_back(std::move(dot));
    }
    glyph.strokes = std::move(strokes);
}

// A Hershey glyph is a line: a 5-character number, a 3-character count of
// coordinate pairs, then the pairs as characters offset from 'R'; the first
// pair is the glyph's left and right extent and " R" lifts the pen. The
// glyphs of the simplex font stand in character order from the blank on.
StrokeGlyph parse_hershey_glyph(std::string_view line) {
    StrokeGlyph glyph;
    if (line.size() < 10) return glyph;
    glyph.left = line[8] - 'R';
    glyph.right = line[9] - 'R';
    std::vector<FontPoint> run;
    for (size_t i = 10; i + 1 < line.size(); i += 2) {
        if (line[i] == ' ' && line[i + 1] == 'R') {
            if (!run.empty()) glyph.strokes.push_back(std::move(run));
            run.clear();
            continue;
        }
        run.push_back({static_cast<int8_t>(line[i] - 'R'), static_cast<int8_t>(line[i + 1] - 'R')});
    }
    if (!run.empty()) glyph.strokes.push_back(std::move(run));
    separate_dots(glyph);
    return glyph;
}

StrokedFont parse_stroked_font() {
    StrokedFont font;
    std::string_view text(reinterpret_cast<const char*>(stroked_font_data), stroked_font_data_size);
    int code = ' ';
    // Long glyphs are wrapped over several lines in some font files: a glyph
    // ends when its declared number of pairs has been read.
    std::string line;
    size_t expected = 0;
    size_t pos = 0;
    while (pos < text.size() && code < 128) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(pos, end - pos);
        pos = end + 1;
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (line.empty()) {
            if (piece.size() < 8) continue;
            expected = static_cast<size_t>(std::atoi(std::string(piece.substr(5, 3)).c_str()));
        }
        line += piece;
        if (line.size() < 8 + 2 * expected) continue;
        font.glyphs[code++] = parse_hershey_glyph(line);
        line.clear();
    }
    return font;
}

// PC screen font, version 1: a four-byte header (magic 0x36 0x04, mode,
// bytes per glyph), 256 or 512 glyphs, then, when the mode says so, a table
// that lists for each glyph the Unicode characters it shows.
BitmapFont parse_bitmap_font() {
    BitmapFont font;
    const unsigned char* data = bitmap_font_data;
    const unsigned size = bitmap_font_data_size;
    if (size < 4 || data[0] != 0x36 || data[1] != 0x04) return font;
    const int mode = data[2];
    const int height = data[3];
    const int glyph_count = (mode & 1) ? 512 : 256;
    const unsigned table = 4 + static_cast<unsigned>(glyph_count * height);
    if (height < 8 || size < table) return font;

    auto copy_glyph = [&](int glyph, int code) {
        for (int row = 0; row < 8; ++row) font.glyphs[code][row] = data[4 + glyph * height + row];
    };
    auto code_for = [](unsigned unicode) -> int {
        if (unicode >= 32 && unicode < 127) return static_cast<int>(unicode);
        if (unicode == 0x25B2) return 30;  // up triangle
        if (unicode == 0x25BC) return 31;  // down triangle
        return -1;
    };
    if (!(mode & 2)) {
        for (int c = 32; c < 127; ++c) copy_glyph(c, c);
        return font;
    }
    int glyph = 0;
    for (unsigned i = table; i + 1 < size && glyph < glyph_count; i += 2) {
        const unsigned unicode = data[i] | (data[i + 1] << 8);
        if (unicode == 0xFFFF) {
            ++glyph;
            continue;
        }
        const int code = code_for(unicode);
        if (code >= 0) copy_glyph(glyph, code);
    }
    return font;
}

}  // namespace

const StrokedFont& stroked_font() {
    static const StrokedFont font = parse_stroked_font();
    return font;
}

const BitmapFont& bitmap_font() {
    static const BitmapFont font = parse_bitmap_font();
    return font;
}

}  // namespace molvex
