// The parts of the desktop backend that its files share: the pointer's
// arrow, the picture as the window shows it, the presenters that put it into
// the window (sdl_surface_presenter.cpp, sdl_renderer_presenter.cpp), the
// preview window (sdl_preview_window.cpp) and the window's own state. It
// brings in SDL: only the backend's files include it. Picture rows are
// screen pixels; presenters write window pixels.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/sdl_window.h"

namespace molvex {

// The pointer's arrow: 'X' outline, 'o' face, '.' transparent. Its tip, the
// top-left pixel, is the pointer's position.
inline constexpr const char* arrow_shape[] = {
    "X..........", "XX.........", "XoX........", "XooX.......", "XoooX......", "XooooX.....",
    "XoooooX....", "XooooooX...", "XoooooooX..", "XooooooooX.", "XoooooXXXXX", "XooXooX....",
    "XoX.XooX...", "XX..XooX...", "X....XooX..", ".....XooX..", "......XX...",
};
inline constexpr int arrow_width = 11;
inline constexpr int arrow_height = static_cast<int>(std::size(arrow_shape));

// What the window shows: the framebuffer, with the scripted pointer's arrow
// over it when that is drawn.
struct Picture {
    const Graphics& screen;
    bool arrow = false;
    PointerPosition arrow_at;

    // Columns left to right of row y, as the pixel values of the given
    // sixteen colours and of black and white for the arrow.
    template <typename Pixel>
    void row(int y, int left, int right, const Pixel (&colours)[16], Pixel* out) const {
        const uint8_t* source = screen.data() + static_cast<size_t>(y) * screen_width;
        for (int x = left; x <= right; ++x) out[x - left] = colours[source[x]];
        const int arrow_row = y - arrow_at.y;
        if (!arrow || arrow_row < 0 || arrow_row >= arrow_height) return;
        const char* shape = arrow_shape[arrow_row];
        for (int col = 0; col < arrow_width; ++col) {
            const int x = arrow_at.x + col;
            if (shape[col] == '.' || x < left || x > right) continue;
            out[x - left] = colours[shape[col] == 'X' ? black : white];
        }
    }
};

// Puts the picture into the window. Each way of doing it keeps what it has
// shown, so that only the given rectangles need converting.
class Presenter {
public:
    virtual ~Presenter() = default;
    // The window's size in pixels (not its size in the window system's
    // units, which differ on high-density displays).
    virtual void output_size(int& width, int& height) = 0;
    // Shows the rectangles of the picture (screen pixels), or all of it and
    // the black around it when whole is set.
    virtual void present(const Picture& picture, const ChangedRegion& rects, bool whole) = 0;
};

// The window's own surface, or null when the window has no surface in a
// pixel size the presenter handles.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window);
// An SDL renderer made with the flags given (0 for SDL's first choice,
// SDL_RENDERER_SOFTWARE), or null when it cannot be had.
std::unique_ptr<Presenter> make_renderer_presenter(SDL_Window* window, Uint32 flags);

// The preview window while show_picture shows a picture, and the
// picture's pixels as SDL sees them, both released on every way out, a
// program ended meanwhile included.
struct SdlDevices::Preview {
    SDL_Window* window = nullptr;
    SDL_Surface* picture = nullptr;
    bool open = true;  // until a key, a press or its window's close
    Preview() = default;
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;
    ~Preview();
    // Draws the picture over the whole window, each pixel a square.
    void show() const;
};

struct SdlDevices::Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
    // The arrow as the window system's cursor, made for one scale.
    SDL_Cursor* cursor = nullptr;
    int cursor_factor = 0;
    bool cursor_shown = false;
};

}  // namespace molvex
