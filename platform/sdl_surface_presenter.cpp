// The surface presenter: the picture put straight into the window's own
// surface. Picture rectangles are screen pixels, scaled by a whole factor
// into window pixels.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl_parts.h"
#include "platform/window_scaling.h"

namespace molvex {

namespace {

// The window's own surface: the rectangles are converted straight into it,
// each picture pixel written factor × factor times, and only their window
// rectangles are sent to the window system.
class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    // Fails when the window has no surface in a pixel size handled here.
    bool start() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        return surface && (surface->format->BytesPerPixel == 4 || surface->format->BytesPerPixel == 2);
    }

    void output_size(int& width, int& height) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        width = surface ? surface->w : 0;
        height = surface ? surface->h : 0;
    }

    void present(const Picture& picture, const ChangedRegion& rects, bool whole) override {
        // The surface is made anew after a resize; asking each time gets the current one.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (surface->format->BytesPerPixel == 4) put<uint32_t>(surface, picture, rects, whole);
        else put<uint16_t>(surface, picture, rects, whole);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (whole) SDL_UpdateWindowSurface(window_);
        else SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    }

private:
    template <typename Pixel>
    void put(SDL_Surface* surface, const Picture& picture, const ChangedRegion& rects, bool whole) {
        Pixel colours[16];
        for (int i = 0; i < 16; ++i) {
            const uint32_t rgb = vga_palette[static_cast<size_t>(i)];
            colours[i] = static_cast<Pixel>(SDL_MapRGB(surface->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
        const PictureRect place = picture_rect(surface->w, surface->h);
        const int factor = place.factor;
        sent_.clear();
        if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const ScreenRect everything{0, 0, screen_width - 1, screen_height - 1};
        std::vector<Pixel>& line = line_buffer<Pixel>();
        auto put_rect = [&](const ScreenRect& rect) {
            // The rectangle in window pixels, cut by the window.
            const int left = std::max(place.x + rect.left * factor, 0);
            const int right = std::min(place.x + (rect.right + 1) * factor, surface->w) - 1;
            const int top = std::max(place.y + rect.top * factor, 0);
            const int bottom = std::min(place.y + (rect.bottom + 1) * factor, surface->h) - 1;
            if (left > right || top > bottom) return;
            line.resize(static_cast<size_t>(rect.width()) * factor);
            uint8_t* const pixels = static_cast<uint8_t*>(surface->pixels);
            for (int y = rect.top; y <= rect.bottom; ++y) {
                // One picture row, widened to window pixels once, then copied
                // into each window row it covers.
                Pixel* const out = line.data();
                picture.row(y, rect.left, rect.right, colours, out + (factor - 1) * rect.width());
                if (factor > 1) {
                    // Left to right, no pixel is overwritten before it is read.
                    const Pixel* in = out + (factor - 1) * rect.width();
                    for (int x = 0; x < rect.width(); ++x) {
                        const Pixel value = in[x];
                        std::fill_n(out + x * factor, factor, value);
                    }
                }
                const int first_row = std::max(place.y + y * factor, top);
                const int last_row = std::min(place.y + (y + 1) * factor - 1, bottom);
                const int skip = left - (place.x + rect.left * factor);
                for (int row = first_row; row <= last_row; ++row) {
                    std::memcpy(pixels + static_cast<size_t>(row) * surface->pitch +
                                    static_cast<size_t>(left) * sizeof(Pixel),
                                out + skip, static_cast<size_t>(right - left + 1) * sizeof(Pixel));
                }
            }
            sent_.push_back({left, top, right - left + 1, bottom - top + 1});
        };
        if (whole) {
            put_rect(everything);
        } else {
            for (const ScreenRect& rect : rects) put_rect(rect);
        }
    }

    template <typename Pixel>
    std::vector<Pixel>& line_buffer();

    SDL_Window* window_;
    std::vector<SDL_Rect> sent_;
    std::vector<uint32_t> line32_;
    std::vector<uint16_t> line16_;
};

template <>
std::vector<uint32_t>& SurfacePresenter::line_buffer<uint32_t>() {
    return line32_;
}
template <>
std::vector<uint16_t>& SurfacePresenter::line_buffer<uint16_t>() {
    return line16_;
}

}  // namespace

std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window) {
    auto surface = std::make_unique<SurfacePresenter>(window);
    if (!surface->start()) return nullptr;
    return surface;
}

}  // namespace molvex
