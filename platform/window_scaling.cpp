// Window scaling for the desktop backend; see window_scaling.h.
#include "platform/window_scaling.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"

namespace molvex {

bool PictureRect::whole() const { return width == screen_width * factor && height == screen_height * factor; }

PictureRect picture_rect(int window_width, int window_height) {
    PictureRect rect;
    rect.factor = std::max(1, std::min(window_width / screen_width, window_height / screen_height));
    if (window_width < screen_width || window_height < screen_height) {
        // Too small for the picture: one window pixel a picture pixel, cut by the window.
        rect.width = screen_width;
        rect.height = screen_height;
    } else if (window_width * screen_height <= window_height * screen_width) {
        // The width decides; the height follows, rounded to the nearest pixel.
        rect.width = window_width;
        rect.height = (window_width * screen_height * 2 + screen_width) / (screen_width * 2);
    } else {
        rect.height = window_height;
        rect.width = (window_height * screen_width * 2 + screen_height) / (screen_height * 2);
    }
    rect.step = std::max(rect.factor, (rect.width + screen_width - 1) / screen_width);
    rect.x = (window_width - rect.width) / 2;
    rect.y = (window_height - rect.height) / 2;
    return rect;
}

PointerPosition window_to_picture(const PictureRect& rect, int window_x, int window_y) {
    auto to_picture = [](int w, int origin, int shown, int limit) {
        // The picture pixel that holds the window pixel's centre, with
        // floor division so that window pixels before the picture map below
        // 0 before clamping.
        const long long scaled = (2LL * (w - origin) + 1) * limit;
        const long long span = 2LL * shown;
        const long long p = scaled >= 0 ? scaled / span : -((-scaled + span - 1) / span);
        return static_cast<int>(std::clamp<long long>(p, 0, limit - 1));
    };
    return {to_picture(window_x, rect.x, rect.width, screen_width),
            to_picture(window_y, rect.y, rect.height, screen_height)};
}

int default_scale(int desktop_width, int desktop_height) {
    for (int factor = 3; factor > 1; --factor) {
        if (screen_width * factor <= desktop_width && screen_height * factor <= desktop_height) return factor;
    }
    return 1;
}

SharpSample sharp_sample(int offset, int picture_size, int shown_size, int step) {
    const int big = picture_size * step;
    // The window pixel's centre in the picture scaled by the first step,
    // whose pixel centres stand at i + 0.5.
    const double u = (offset + 0.5) * big / shown_size - 0.5;
    const int i = static_cast<int>(std::floor(u));
    const int weight = static_cast<int>(std::lround((u - i) * 256));
    auto column = [&](int k) { return std::clamp(k, 0, big - 1) / step; };
    SharpSample sample{column(i), column(i + 1), weight};
    if (sample.first == sample.second || sample.weight == 0) return {sample.first, sample.first, 0};
    if (sample.weight == 256) return {sample.second, sample.second, 0};
    return sample;
}

}  // namespace molvex
