// Window scaling for the desktop backend; see window_scaling.h.
#include "platform/window_scaling.h"

#include <algorithm>

#include "platform/graphics.h"

namespace molvex {

PictureRect picture_rect(int window_width, int window_height) {
    const int factor = std::max(1, std::min(window_width / screen_width, window_height / screen_height));
    return {(window_width - screen_width * factor) / 2, (window_height - screen_height * factor) / 2, factor};
}

PointerPosition window_to_picture(const PictureRect& rect, int window_x, int window_y) {
    auto to_picture = [&](int w, int origin, int limit) {
        const int offset = w - origin;
        // Floor division, so that window pixels left of the picture map below 0 before clamping.
        const int p = offset >= 0 ? offset / rect.factor : -((-offset + rect.factor - 1) / rect.factor);
        return std::clamp(p, 0, limit - 1);
    };
    return {to_picture(window_x, rect.x, screen_width), to_picture(window_y, rect.y, screen_height)};
}

int default_scale(int desktop_width, int desktop_height) {
    for (int factor = 3; factor > 1; --factor) {
        if (screen_width * factor <= desktop_width && screen_height * factor <= desktop_height) return factor;
    }
    return 1;
}

}  // namespace molvex
