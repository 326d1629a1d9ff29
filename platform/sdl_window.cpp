// The desktop backend on SDL2. The framebuffer is converted to RGB, the mouse
// cursor is drawn over that copy (never into the framebuffer), and the
// picture is scaled by a whole factor and letterboxed in the window. Polls
// that find nothing new wait briefly for the next event, so an idle program
// uses next to no processor time.
#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics.h"

namespace molvex {

struct SdlDevices::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

namespace {

constexpr int idle_wait_ms = 10;

// The pointer's arrow: 'X' outline, 'o' face, '.' transparent.
constexpr const char* cursor_shape[] = {
    "X..........", "XX.........", "XoX........", "XooX.......", "XoooX......", "XooooX.....",
    "XoooooX....", "XooooooX...", "XoooooooX..", "XooooooooX.", "XoooooXXXXX", "XooXooX....",
    "XoX.XooX...", "XX..XooX...", "X....XooX..", ".....XooX..", "......XX...",
};

int extended_scan_code(SDL_Keycode key) {
    switch (key) {
    case SDLK_DELETE: return key::scan_delete;
    case SDLK_LEFT: return key::scan_left;
    case SDLK_RIGHT: return key::scan_right;
    case SDLK_UP: return key::scan_up;
    case SDLK_DOWN: return key::scan_down;
    case SDLK_HOME: return key::scan_home;
    case SDLK_END: return key::scan_end;
    case SDLK_PAGEUP: return key::scan_pgup;
    case SDLK_PAGEDOWN: return key::scan_pgdn;
    case SDLK_INSERT: return key::scan_insert;
    default:
        if (key >= SDLK_F1 && key <= SDLK_F10) return key::scan_f1 + (key - SDLK_F1);
        return -1;
    }
}

int plain_key(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_ESCAPE: return key::escape;
    case SDLK_TAB: return key::tab;
    default: return -1;
    }
}

// With no display to be had, SDL falls back on drivers that show nothing
// (offscreen, dummy): the program would run where nobody can see or end it.
// Such a driver serves only when the user asked for a driver by name; the
// name of the one in use otherwise, "" for a real display.
std::string display_stand_in() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return "";
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    return name == "offscreen" || name == "dummy" ? name : "";
}

}  // namespace

SdlDevices::SdlDevices(WindowOptions options) : options_(options), window_(std::make_unique<Window>()) {}

SdlDevices::~SdlDevices() { close(); }

std::string SdlDevices::open(const Graphics& screen) {
    screen_ = &screen;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    if (const std::string stand_in = display_stand_in(); !stand_in.empty()) {
        SDL_Quit();
        return "no display to open a window on (SDL offers only its '" + stand_in +
               "' driver; set SDL_VIDEODRIVER=" + stand_in + " to run without a display)";
    }
    int scale = options_.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, screen_width, screen_height};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = default_scale(usable.w, usable.h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_->window = SDL_CreateWindow("MOLVEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       screen_width * scale, screen_height * scale, flags);
    if (!window_->window) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        return reason;
    }
    window_->renderer = SDL_CreateRenderer(window_->window, -1, 0);
    if (!window_->renderer) window_->renderer = SDL_CreateRenderer(window_->window, -1, SDL_RENDERER_SOFTWARE);
    if (window_->renderer) {
        window_->texture = SDL_CreateTexture(window_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    }
    if (!window_->texture) {
        std::string reason = SDL_GetError();
        close();
        return reason;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    rgb_.assign(static_cast<size_t>(screen_width) * screen_height, 0);
    needs_present_ = true;
    return "";
}

void SdlDevices::close() {
    if (window_->texture) SDL_DestroyTexture(window_->texture);
    if (window_->renderer) SDL_DestroyRenderer(window_->renderer);
    if (window_->window) {
        SDL_DestroyWindow(window_->window);
        SDL_Quit();
    }
    *window_ = {};
}

void SdlDevices::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            throw ProgramExit{0};
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN: {
            const int wx = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
            const int wy = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
            int width = 0, height = 0;
            SDL_GetRendererOutputSize(window_->renderer, &width, &height);
            int window_width = 0, window_height = 0;
            SDL_GetWindowSize(window_->window, &window_width, &window_height);
            // Mouse events come in window coordinates, which differ from the
            // renderer's pixels on high-density displays.
            const int px = window_width > 0 ? wx * width / window_width : wx;
            const int py = window_height > 0 ? wy * height / window_height : wy;
            const PointerPosition at = window_to_picture(picture_rect(width, height), px, py);
            if (follow_window_pointer_ && !(at == pointer_)) {
                pointer_ = at;
                needs_present_ = true;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (event.button.button == SDL_BUTTON_LEFT) ++pending_.left;
                if (event.button.button == SDL_BUTTON_RIGHT) ++pending_.right;
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode code = event.key.keysym.sym;
            const Uint16 mod = event.key.keysym.mod;
            KeyStroke stroke;
            stroke.shift = (mod & KMOD_SHIFT) != 0;
            stroke.ctrl = (mod & KMOD_CTRL) != 0;
            if (const int plain = plain_key(code); plain >= 0) {
                stroke.code = plain;
                keys_.push_back(stroke);
            } else if (const int scan = extended_scan_code(code); scan >= 0) {
                stroke.code = scan;
                stroke.extended = true;
                keys_.push_back(stroke);
            } else if (stroke.ctrl && code >= SDLK_a && code <= SDLK_z) {
                // A letter typed with Ctrl held brings no text event.
                stroke.code = static_cast<int>(code - SDLK_a) + 'a';
                keys_.push_back(stroke);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
            for (const char* c = event.text.text; *c; ++c) {
                if (static_cast<unsigned char>(*c) >= 32 && static_cast<unsigned char>(*c) < 127) {
                    keys_.push_back({static_cast<unsigned char>(*c), false, shift, false});
                }
            }
            break;
        }
        case SDL_WINDOWEVENT:
            needs_present_ = true;
            break;
        default:
            break;
        }
    }
}

void SdlDevices::present_if_needed() {
    if (!window_->texture || !screen_) return;
    if (!needs_present_ && presented_generation_ == screen_->generation()) return;
    const uint8_t* pixels = screen_->data();
    for (size_t i = 0; i < rgb_.size(); ++i) rgb_[i] = 0xFF000000u | vga_palette[pixels[i]];
    if (cursor_visible_) {
        for (int row = 0; row < static_cast<int>(std::size(cursor_shape)); ++row) {
            for (int col = 0; cursor_shape[row][col]; ++col) {
                const char c = cursor_shape[row][col];
                const int x = pointer_.x + col, y = pointer_.y + row;
                if (c == '.' || x >= screen_width || y >= screen_height) continue;
                rgb_[static_cast<size_t>(y) * screen_width + x] = 0xFF000000u | (c == 'X' ? 0x000000 : 0xFFFFFF);
            }
        }
    }
    SDL_UpdateTexture(window_->texture, nullptr, rgb_.data(), screen_width * 4);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(window_->renderer, &width, &height);
    const PictureRect rect = picture_rect(width, height);
    const SDL_Rect target{rect.x, rect.y, screen_width * rect.factor, screen_height * rect.factor};
    SDL_SetRenderDrawColor(window_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(window_->renderer);
    SDL_RenderCopy(window_->renderer, window_->texture, nullptr, &target);
    SDL_RenderPresent(window_->renderer);
    presented_generation_ = screen_->generation();
    needs_present_ = false;
}

void SdlDevices::wait_for_event(int timeout_ms) {
    present_if_needed();
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

PointerPosition SdlDevices::pointer_position() {
    pump_events();
    return pointer_;
}

ButtonPresses SdlDevices::take_presses() {
    pump_events();
    if (pending_.left == 0 && pending_.right == 0) {
        wait_for_event(idle_wait_ms);
        pump_events();
    }
    const ButtonPresses presses = pending_;
    pending_ = {};
    return presses;
}

KeyStroke SdlDevices::read_stroke() {
    for (pump_events(); keys_.empty(); pump_events()) wait_for_event(100);
    const KeyStroke stroke = keys_.front();
    keys_.pop_front();
    return stroke;
}

std::optional<KeyStroke> SdlDevices::poll_stroke() {
    pump_events();
    present_if_needed();
    if (keys_.empty()) return std::nullopt;
    const KeyStroke stroke = keys_.front();
    keys_.pop_front();
    return stroke;
}

void SdlDevices::delay(int delay_ms) {
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(std::max(delay_ms, 0));
    present_if_needed();
    for (Sint32 left = delay_ms; left > 0; left = static_cast<Sint32>(end - SDL_GetTicks())) {
        SDL_WaitEventTimeout(nullptr, left);
        pump_events();
        present_if_needed();
    }
}

void SdlDevices::set_cursor_visible(bool visible) {
    if (visible != cursor_visible_) needs_present_ = true;
    cursor_visible_ = visible;
}

void SdlDevices::bell() { write_bell(); }

void SdlDevices::refresh() {
    pump_events();
    present_if_needed();
}

void SdlDevices::place_cursor(PointerPosition at) {
    follow_window_pointer_ = false;
    if (!(at == pointer_)) needs_present_ = true;
    pointer_ = at;
}

std::string ScriptedWindowDevices::open(const Graphics& screen) {
    if (std::string failure = window_.open(screen); !failure.empty()) return failure;
    return script_.open(screen);
}

void ScriptedWindowDevices::follow_script() {
    window_.place_cursor(script_.pointer_position());
    window_.refresh();
}

ButtonPresses ScriptedWindowDevices::take_presses() {
    follow_script();
    return script_.take_presses();
}

KeyStroke ScriptedWindowDevices::read_stroke() {
    follow_script();
    return script_.read_stroke();
}

std::optional<KeyStroke> ScriptedWindowDevices::poll_stroke() {
    follow_script();
    return script_.poll_stroke();
}

void ScriptedWindowDevices::set_cursor_visible(bool visible) {
    window_.set_cursor_visible(visible);
    script_.set_cursor_visible(visible);
}

}  // namespace molvex
