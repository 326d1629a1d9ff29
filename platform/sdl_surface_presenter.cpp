// The surface presenter: the picture put straight into the window's own
// surface. Picture rectangles are screen pixels, scaled into window pixels
// by a whole factor, or sharply to any size (window_scaling.h).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl_parts.h"
#include "platform/window_scaling.h"

namespace molvex {

namespace {

// The window's own surface: the rectangles are converted straight into it,
// each picture pixel written factor × factor times (or, at a size that is no
// whole multiple, each window pixel blended from the picture pixels its
// sample names), and only their window rectangles are sent to the window
// system.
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
        if (!place.whole()) {
            put_sharp<Pixel>(surface, picture, rects, whole, place);
            return;
        }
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

    // The picture at a size that is no whole multiple: each window pixel
    // of a changed rectangle's reach (a blended pixel reads a neighbour too)
    // blended from its column's and row's samples.
    template <typename Pixel>
    void put_sharp(SDL_Surface* surface, const Picture& picture, const ChangedRegion& rects, bool whole,
                   const PictureRect& place) {
        if (columns_.size() != static_cast<size_t>(place.width) ||
            rows_.size() != static_cast<size_t>(place.height) || samples_step_ != place.step) {
            columns_.resize(static_cast<size_t>(place.width));
            rows_.resize(static_cast<size_t>(place.height));
            for (int x = 0; x < place.width; ++x)
                columns_[static_cast<size_t>(x)] = sharp_sample(x, screen_width, place.width, place.step);
            for (int y = 0; y < place.height; ++y)
                rows_[static_cast<size_t>(y)] = sharp_sample(y, screen_height, place.height, place.step);
            samples_step_ = place.step;
        }
        const SDL_PixelFormat& format = *surface->format;
        auto map = [&format](uint32_t rgb) {
            return static_cast<Pixel>(((((rgb >> 16) & 0xFF) >> format.Rloss) << format.Rshift) |
                                      ((((rgb >> 8) & 0xFF) >> format.Gloss) << format.Gshift) |
                                      (((rgb & 0xFF) >> format.Bloss) << format.Bshift) | format.Amask);
        };
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) colours[i] = vga_palette[static_cast<size_t>(i)];
        uint8_t* const pixels = static_cast<uint8_t*>(surface->pixels);
        // The window pixels (from the picture's corner) whose samples may read
        // picture pixels first..last of a picture `size` long shown `shown` long.
        auto reach = [](int first, int last, int size, int shown, int& from, int& to) {
            from = std::max(first * shown / size - 2, 0);
            to = std::min((last + 1) * shown / size + 2, shown - 1);
        };
        auto put_rect = [&](const ScreenRect& rect) {
            int left = 0, right = 0, top = 0, bottom = 0;
            reach(rect.left, rect.right, screen_width, place.width, left, right);
            reach(rect.top, rect.bottom, screen_height, place.height, top, bottom);
            left = std::max(left, -place.x);
            right = std::min(right, surface->w - 1 - place.x);
            top = std::max(top, -place.y);
            bottom = std::min(bottom, surface->h - 1 - place.y);
            if (left > right || top > bottom) return;
            const int first_column = columns_[static_cast<size_t>(left)].first;
            const int last_column = columns_[static_cast<size_t>(right)].second;
            const size_t count = static_cast<size_t>(last_column - first_column + 1);
            upper_.resize(count);
            lower_.resize(count);
            int upper_row = -1, lower_row = -1;
            for (int y = top; y <= bottom; ++y) {
                const SharpSample& row = rows_[static_cast<size_t>(y)];
                if (row.first != upper_row) {
                    picture.row(row.first, first_column, last_column, colours, upper_.data());
                    upper_row = row.first;
                }
                if (row.second != lower_row) {
                    picture.row(row.second, first_column, last_column, colours, lower_.data());
                    lower_row = row.second;
                }
                Pixel* const out =
                    reinterpret_cast<Pixel*>(pixels + static_cast<size_t>(place.y + y) * surface->pitch) + place.x;
                for (int x = left; x <= right; ++x) {
                    const SharpSample& column = columns_[static_cast<size_t>(x)];
                    const size_t a = static_cast<size_t>(column.first - first_column);
                    const size_t b = static_cast<size_t>(column.second - first_column);
                    uint32_t value = blend(upper_[a], upper_[b], column.weight);
                    if (row.weight != 0)
                        value = blend(value, blend(lower_[a], lower_[b], column.weight), row.weight);
                    out[x] = map(value);
                }
            }
            sent_.push_back({place.x + left, place.y + top, right - left + 1, bottom - top + 1});
        };
        if (whole) {
            put_rect({0, 0, screen_width - 1, screen_height - 1});
        } else {
            for (const ScreenRect& rect : rects) put_rect(rect);
        }
    }

    // 0xRRGGBB colours a and b mixed, b weighing weight / 256.
    static uint32_t blend(uint32_t a, uint32_t b, int weight) {
        if (weight == 0 || a == b) return a;
        const uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
        uint32_t mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t channel = (((a >> shift) & 0xFF) * v + ((b >> shift) & 0xFF) * w + 128) >> 8;
            mixed |= channel << shift;
        }
        return mixed;
    }

    template <typename Pixel>
    std::vector<Pixel>& line_buffer();

    SDL_Window* window_;
    std::vector<SDL_Rect> sent_;
    std::vector<uint32_t> line32_;
    std::vector<uint16_t> line16_;
    // The samples of the window's columns and rows at its present size, and
    // the two picture rows being blended, as 0xRRGGBB.
    std::vector<SharpSample> columns_, rows_;
    int samples_step_ = 0;
    std::vector<uint32_t> upper_, lower_;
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
