// The program's icon, drawn with its own drawing layer and palette: one of
// its views in small, a white wireframe globe and a light cyan wireframe box
// on black, framed like its raised buttons. Whole-screen pixels of the
// framebuffer it is drawn in.
#include "platform/icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace molvex {

namespace {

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

}  // namespace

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
    g.circle(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), static_cast<int>(std::lround(r)));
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

}  // namespace molvex
