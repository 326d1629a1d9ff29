// Draws the program's icon with its own drawing layer and palette and writes
// it as PNGs for the desktop's icon theme: molvex-SIZE.png in the folder
// given, one square image for each size asked for. The picture is one of
// the program's views in small: a white wireframe globe and a light cyan
// wireframe box on black, framed like its raised buttons. Sizes up to 64
// are drawn at their own size, so that lines stay one pixel wide and sharp;
// larger ones are the 64-pixel picture with each pixel scaled up, and must
// be whole multiples of 64.
//
// Coordinates are whole-screen pixels of the framebuffer the icons are
// drawn in; each icon is drawn in its own square of it.
//   molvex_icon FOLDER SIZE...
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/png_writer.h"

namespace molvex {
namespace {

constexpr int largest_drawn = 64;

// An axis-aligned ellipse as a closed polyline, fine enough to look round.
void ellipse(Graphics& g, double cx, double cy, double rx, double ry) {
    constexpr int steps = 48;
    int px = static_cast<int>(std::lround(cx + rx)), py = static_cast<int>(std::lround(cy));
    for (int i = 1; i <= steps; ++i) {
        const double t = 2 * std::numbers::pi * i / steps;
        const int x = static_cast<int>(std::lround(cx + rx * std::cos(t)));
        const int y = static_cast<int>(std::lround(cy + ry * std::sin(t)));
        g.line(px, py, x, y);
        px = x;
        py = y;
    }
}

// The icon at size × size pixels with its top-left corner at (left, top).
void draw_icon(Graphics& g, int left, int top, int size) {
    const int right = left + size - 1, bottom = top + size - 1;
    // The raised frame: light grey, lit from the top left.
    g.setfillstyle(solid_fill, light_grey);
    g.bar(left, top, right, bottom);
    g.setcolor(white);
    g.line(left, top, right, top);
    g.line(left, top, left, bottom);
    g.setcolor(dark_grey);
    g.line(left, bottom, right, bottom);
    g.line(right, top, right, bottom);
    const int inset = std::max(2, size / 12);
    g.setfillstyle(solid_fill, black);
    g.bar(left + inset, top + inset, right - inset, bottom - inset);

    // The globe: an outline and the equator, and on larger icons a
    // meridian and two more parallels. The smallest icon shows the globe
    // alone, in the middle, since a box beside it would not fit.
    const double s = size;
    const bool small = size < 32;
    const double cx = left + s * (small ? 0.47 : 0.40), cy = top + s * (small ? 0.47 : 0.40);
    const double r = s * (small ? 0.30 : 0.26);
    g.setcolor(white);
    g.circle(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)),
             static_cast<int>(std::lround(r)));
    ellipse(g, cx, cy, r, r * 0.35);
    if (small) return;
    ellipse(g, cx, cy, r * 0.4, r);
    ellipse(g, cx, cy - r * 0.6, r * 0.8, r * 0.25);
    ellipse(g, cx, cy + r * 0.6, r * 0.8, r * 0.25);

    // The box in front of it, in the lower right corner of the view, in an
    // oblique projection.
    const int a = static_cast<int>(std::lround(s * 0.24));
    const int d = std::max(2, a * 2 / 5);
    const int margin = std::max(1, size / 16);
    const int x0 = right - inset - margin - a - d;
    const int y0 = bottom - inset - margin - a - d;
    g.setcolor(light_cyan);
    g.rectangle(x0, y0 + d, x0 + a, y0 + d + a);
    g.rectangle(x0 + d, y0, x0 + d + a, y0 + a);
    g.line(x0, y0 + d, x0 + d, y0);
    g.line(x0 + a, y0 + d, x0 + d + a, y0);
    g.line(x0, y0 + d + a, x0 + d, y0 + a);
    g.line(x0 + a, y0 + d + a, x0 + d + a, y0 + a);
}

}  // namespace
}  // namespace molvex

int main(int argc, char** argv) {
    using namespace molvex;
    if (argc < 3) {
        std::fprintf(stderr, "usage: molvex_icon FOLDER SIZE...\n");
        return 2;
    }
    Graphics g;
    int left = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        const int drawn = std::min(size, largest_drawn);
        if (ec != std::errc{} || end != text.data() + text.size() || size < 16 || size % drawn != 0 ||
            size / drawn > 16 || left + drawn > screen_width) {
            std::fprintf(stderr, "molvex_icon: cannot make an icon of size '%s'\n", argv[i]);
            return 2;
        }
        draw_icon(g, left, 0, drawn);
        const std::string file = std::string(argv[1]) + "/molvex-" + std::to_string(size) + ".png";
        if (!write_png_rect(g, left, 0, drawn, drawn, size / drawn, file)) {
            std::fprintf(stderr, "molvex_icon: cannot write %s\n", file.c_str());
            return 1;
        }
        left += drawn;
    }
    return 0;
}
