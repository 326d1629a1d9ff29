// The preview window: a rendered picture shown in a second window at the
// main window's scale until a key or a press, while the main window keeps
// being shown. Window pixels.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/rgb_picture.h"
#include "platform/sdl_parts.h"
#include "platform/window_scaling.h"

namespace molvex {

namespace {

// The preview window and the picture's pixels as SDL sees them, both
// released on every way out, a program ended meanwhile included.
struct PreviewWindow {
    SDL_Window* window = nullptr;
    SDL_Surface* picture = nullptr;
    ~PreviewWindow() {
        if (picture) SDL_FreeSurface(picture);
        if (window) SDL_DestroyWindow(window);
    }
    // Draws the picture over the whole window, each pixel a square.
    void show() const {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        SDL_BlitScaled(picture, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
    }
};

}  // namespace

Outcome SdlDevices::show_picture(const RgbPicture& picture) {
    if (!window_->window || !window_->presenter) return Outcome::failure("no window is open");
    if (picture.width < 1 || picture.height < 1) return Outcome::failure("the picture is empty");
    int width = 0, height = 0;
    window_->presenter->output_size(width, height);
    const int factor = picture_rect(width, height).factor;

    PreviewWindow preview;
    preview.window = SDL_CreateWindow("MOLVEX preview", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      picture.width * factor, picture.height * factor, 0);
    if (preview.window) {
        preview.picture =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgb.data()), picture.width,
                                               picture.height, 24, picture.width * 3, SDL_PIXELFORMAT_RGB24);
    }
    if (!preview.window || !preview.picture)
        return Outcome::failure(std::string("the preview window could not open: ") + SDL_GetError());
    preview.show();

    const Uint32 preview_id = SDL_GetWindowID(preview.window);
    const Uint32 main_id = SDL_GetWindowID(window_->window);
    for (bool open = true; open;) {
        present_if_needed();
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;
        switch (event.type) {
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN: open = false; break;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID == main_id) take_pointer(event.motion.x, event.motion.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == preview_id) {
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         event.window.event == SDL_WINDOWEVENT_SHOWN)
                    preview.show();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                // With two windows open the window system asks to close one,
                // and no quit comes: the main window's is the program's end.
                throw ProgramExit{0};
            } else {
                take_window_event(event.window.event);
            }
            break;
        default: break;
        }
    }
    // The key that closed the picture is not the program's: its text, which
    // comes after it, goes too, and so does any other key typed at the
    // picture.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    keys_.clear();
    // The pointer may have moved over the preview, whose window's events
    // say nothing of the main window's: where it stands now is asked.
    int global_x = 0, global_y = 0, window_x = 0, window_y = 0, window_width = 0, window_height = 0;
    SDL_GetGlobalMouseState(&global_x, &global_y);
    SDL_GetWindowPosition(window_->window, &window_x, &window_y);
    SDL_GetWindowSize(window_->window, &window_width, &window_height);
    const int x = global_x - window_x, y = global_y - window_y;
    if (x >= 0 && y >= 0 && x < window_width && y < window_height) take_pointer(x, y);
    whole_window_ = true;
    return Outcome::success();
}

}  // namespace molvex
