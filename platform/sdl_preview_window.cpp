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

SdlDevices::Preview::~Preview() {
    if (picture) SDL_FreeSurface(picture);
    if (window) SDL_DestroyWindow(window);
}

void SdlDevices::Preview::show() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_BlitScaled(picture, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window);
}

bool SdlDevices::take_preview_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN: preview_->open = false; return true;
    // The pointer over the preview says nothing of where it stands over
    // the main window.
    case SDL_MOUSEMOTION: return event.motion.windowID != SDL_GetWindowID(window_->window);
    // The text of a key typed at the picture is not the program's.
    case SDL_TEXTINPUT: return true;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == SDL_GetWindowID(preview_->window)) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) preview_->open = false;
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                preview_->show();
            return true;
        }
        // With two windows open the window system asks to close one, and no
        // quit comes: the main window's is the program's end.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{0};
        return false;
    default: return false;
    }
}

Outcome SdlDevices::show_picture(const RgbPicture& picture) {
    if (!window_->window || !window_->presenter) return Outcome::failure("no window is open");
    if (picture.width < 1 || picture.height < 1) return Outcome::failure("the picture is empty");
    int width = 0, height = 0;
    window_->presenter->output_size(width, height);
    const int factor = picture_rect(width, height).factor;

    Preview preview;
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

    // The main window's one event loop serves the preview while it is open;
    // on every way out the events are the main window's again.
    struct Shown {
        Preview*& shown;
        ~Shown() { shown = nullptr; }
    };
    preview_ = &preview;
    const Shown shown{preview_};
    while (preview.open && wait_for_event(-1)) pump_events();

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
