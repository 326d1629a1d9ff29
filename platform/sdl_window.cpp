// The desktop backend on SDL2: the window, its events and its cursor. The
// picture fills the window, scaled sharply and centred (window_scaling.h;
// window pixels; the framebuffer's rectangles are screen pixels) by one of the
// presenters (sdl_parts.h). Only the rectangles the framebuffer reports
// changed are converted and sent to the window; a resize or an expose sends
// everything. The preview window is sdl_preview_window.cpp's.
// The program sleeps in the event wait while nothing is due, and wakes on a
// timer only while a delay runs. The pointer is the window system's own
// cursor, made from our arrow at the window's scale, so that moving it
// redraws nothing; a scripted pointer, which the window system does not
// know, is drawn into the presented picture instead (never into the
// framebuffer). Files dropped on the window are kept until the main loop
// takes them; the drop's event ends a wait for input as any event does.
#include "platform/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/end_request.h"
#include "platform/icon.h"
#include "platform/sdl_parts.h"

namespace molvex {

namespace {

// Whether SDL's events may be pushed: from the window's opening to just
// before SDL shuts down, guarded for the threads that push a quit.
std::mutex window_events_mutex;
bool window_events_open = false;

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

// The window system's cursor drawn from the arrow, each pixel factor ×
// factor window pixels.
SDL_Cursor* make_arrow_cursor(int factor) {
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormat(0, arrow_width * factor, arrow_height * factor, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return nullptr;
    for (int y = 0; y < image->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) +
                                                    static_cast<size_t>(y) * image->pitch);
        for (int x = 0; x < image->w; ++x) {
            const char c = arrow_shape[y / factor][x / factor];
            row[x] = c == '.' ? 0x00000000u : (c == 'X' ? 0xFF000000u : 0xFFFFFFFFu);
        }
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, 0, 0);
    SDL_FreeSurface(image);
    return cursor;
}

// The program's icon, as the desktop entry's is drawn, for the window
// manager to show with the window.
void give_window_icon(SDL_Window* window) {
    Graphics g;
    const int size = icon_largest_drawn;
    draw_icon(g, 0, 0, size);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return;
    for (int y = 0; y < size; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) +
                                                    static_cast<size_t>(y) * image->pitch);
        for (int x = 0; x < size; ++x) row[x] = 0xFF000000u | vga_palette[g.pixel(x, y)];
    }
    SDL_SetWindowIcon(window, image);
    SDL_FreeSurface(image);
}

#if SDL_VIDEO_DRIVER_X11
XErrorHandler earlier_x_error_handler = nullptr;

// SDL ends its wait for events by sending a message to the window over a
// second connection to the X server. When the window is closed and
// destroyed right after such a wake-up, the server may answer the message
// with BadWindow, which Xlib's own handler turns into exit code 1. Nothing
// is lost by ignoring that answer; any other error goes where it went.
int ignore_late_wakeup(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return earlier_x_error_handler ? earlier_x_error_handler(display, error) : 0;
}
#endif

}  // namespace

std::optional<WindowRenderer> window_renderer_named(std::string_view name) {
    if (name == "surface") return WindowRenderer::surface;
    if (name == "software") return WindowRenderer::software;
    if (name == "accelerated") return WindowRenderer::accelerated;
    return std::nullopt;
}

SdlDevices::SdlDevices(WindowOptions options, std::optional<WindowRenderer> renderer)
    : options_(options), renderer_(renderer), window_(std::make_unique<Window>()) {}

SdlDevices::~SdlDevices() { close(); }

namespace {

// Whether the window's close or a quit waits among its events, which the
// main loop has not read while a long redraw runs. The events stay queued.
bool window_quit_waiting() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

}  // namespace

Outcome SdlDevices::open(Graphics& screen) {
    screen_ = &screen;
    WindowRenderer wanted = renderer_.value_or(WindowRenderer::surface);
    if (!renderer_) {
        if (const char* name = std::getenv("MOLVEX_RENDERER"); name && *name) {
            if (const auto named = window_renderer_named(name)) {
                wanted = *named;
            } else {
                std::fprintf(stderr, "molvex: MOLVEX_RENDERER '%s' is none of surface, software, accelerated\n",
                             name);
            }
        }
    }
    // A modeller left open should let the screen saver start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL would otherwise back the window's surface with a texture of a
    // graphics driver's renderer, which costs what that renderer costs.
    if (wanted != WindowRenderer::accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if SDL_VIDEO_DRIVER_X11
    // Set before SDL starts: SDL keeps the handler it finds and puts it
    // back before it closes its connections, where the late answers come.
    if (!earlier_x_error_handler) earlier_x_error_handler = XSetErrorHandler(ignore_late_wakeup);
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string reason(no_display_reason);
        reason += '\n';
        reason += SDL_GetError();
        close();
        return Outcome::failure(reason);
    }
    // When no window system answers, SDL falls back to a driver that draws
    // nowhere; a program without a visible window is a failed start, unless
    // such a driver was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        close();
        std::string why(no_display_reason);
        why += "\nno window system answered (SDL offers only its '";
        why += driver;
        why += "' driver)";
        return Outcome::failure(why);
    }
    int scale = options_.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, screen_width, screen_height};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = default_scale(usable.w, usable.h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_->window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       screen_width * scale, screen_height * scale, flags);
    if (!window_->window) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        close();
        return Outcome::failure(reason);
    }
    // Smaller than the picture at scale 1, the window would cut it off.
    SDL_SetWindowMinimumSize(window_->window, screen_width, screen_height);
    give_window_icon(window_->window);
    if (wanted == WindowRenderer::surface) {
        window_->presenter = make_surface_presenter(window_->window);
        if (!window_->presenter) wanted = WindowRenderer::software;
    }
    if (wanted == WindowRenderer::accelerated) {
        // SDL's first choice, a graphics driver's renderer where there is one.
        window_->presenter = make_renderer_presenter(window_->window, 0);
        if (!window_->presenter) wanted = WindowRenderer::software;
    }
    if (wanted == WindowRenderer::software)
        window_->presenter = make_renderer_presenter(window_->window, SDL_RENDERER_SOFTWARE);
    if (!window_->presenter) {
        std::string reason = SDL_GetError();
        close();
        return Outcome::failure(reason);
    }
    in_use_ = wanted;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    whole_window_ = true;
    set_window_end_check(window_quit_waiting);
    const std::lock_guard lock(window_events_mutex);
    window_events_open = true;
    return Outcome::success();
}

void push_window_quit_event() {
    const std::lock_guard lock(window_events_mutex);
    if (!window_events_open) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlDevices::close() {
    set_window_end_check(nullptr);
    {
        const std::lock_guard lock(window_events_mutex);
        window_events_open = false;
    }
    window_->presenter.reset();
    if (window_->cursor) SDL_FreeCursor(window_->cursor);
    if (window_->window) {
        SDL_DestroyWindow(window_->window);
        SDL_Quit();
    }
#if SDL_VIDEO_DRIVER_X11
    if (earlier_x_error_handler) {
        XSetErrorHandler(earlier_x_error_handler);
        earlier_x_error_handler = nullptr;
    }
#endif
    *window_ = {};
}

void SdlDevices::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (preview_ && take_preview_event(event)) {
            if (!preview_->open) return;
            continue;
        }
        switch (event.type) {
        case SDL_QUIT: take_close();
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN: {
            take_pointer(event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x,
                         event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (event.button.button == SDL_BUTTON_LEFT) ++pending_.left;
                if (event.button.button == SDL_BUTTON_RIGHT) ++pending_.right;
                if (event.button.button == SDL_BUTTON_MIDDLE) {
                    ++pending_.middle;
                    middle_held_ = true;
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_MIDDLE) middle_held_ = false;
            break;
        case SDL_MOUSEWHEEL:
            pending_.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode code = event.key.keysym.sym;
            // F11 is the window's, wherever the program waits: full screen
            // and back, the way out of --fullscreen besides File/Exit.
            if (code == SDLK_F11) {
                if (!event.key.repeat) toggle_fullscreen();
                break;
            }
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
        case SDL_WINDOWEVENT: take_window_event(event.window.event); break;
        // The files of one drop come between its begin and its end; the
        // names are SDL's to give and ours to free.
        case SDL_DROPBEGIN: dropping_.clear(); break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                dropping_.emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_DROPTEXT: SDL_free(event.drop.file); break;
        case SDL_DROPCOMPLETE:
            dropped_.insert(dropped_.end(), dropping_.begin(), dropping_.end());
            dropping_.clear();
            break;
        default: break;
        }
    }
}

void SdlDevices::take_pointer(int window_x, int window_y) {
    int width = 0, height = 0;
    window_->presenter->output_size(width, height);
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(window_->window, &window_width, &window_height);
    // Mouse events come in window coordinates, which differ from the
    // window's pixels on high-density displays.
    const int px = window_width > 0 ? window_x * width / window_width : window_x;
    const int py = window_height > 0 ? window_y * height / window_height : window_y;
    if (follow_window_pointer_) pointer_ = window_to_picture(picture_rect(width, height), px, py);
}

void SdlDevices::take_window_event(int window_event) {
    // A window shown, uncovered or resized shows everything anew; the
    // pointer entering or leaving it and focus changes show nothing new.
    switch (window_event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: whole_window_ = true; break;
    default: break;
    }
}

ScreenRect SdlDevices::arrow_rect() const {
    return {pointer_.x, pointer_.y, std::min(pointer_.x + arrow_width, screen_width) - 1,
            std::min(pointer_.y + arrow_height, screen_height) - 1};
}

void SdlDevices::present_if_needed() {
    if (!window_->presenter || !screen_) return;
    for (const ScreenRect& rect : screen_->take_changes()) damage_.add(rect);
    if (whole_window_ || !damage_.empty()) {
        window_->presenter->present(Picture{*screen_, arrow_drawn(), pointer_}, damage_, whole_window_);
        damage_.clear();
        whole_window_ = false;
    }
    // The window system's cursor follows the same show/hide state, taken
    // only here, so that the short hides around drawing never reach the
    // screen; it is made again when the picture's scale changes.
    const bool show = cursor_visible_ && follow_window_pointer_;
    if (show) {
        int width = 0, height = 0;
        window_->presenter->output_size(width, height);
        const int factor = picture_rect(width, height).factor;
        if (factor != window_->cursor_factor) {
            if (SDL_Cursor* cursor = make_arrow_cursor(factor)) {
                SDL_SetCursor(cursor);
                if (window_->cursor) SDL_FreeCursor(window_->cursor);
                window_->cursor = cursor;
                window_->cursor_factor = factor;
            }
        }
    }
    if (show != window_->cursor_shown) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        window_->cursor_shown = show;
    }
}

bool SdlDevices::wait_for_event(int timeout_ms) {
    present_if_needed();
    if (timeout_ms < 0) return SDL_WaitEvent(nullptr) != 0;
    return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
}

PointerPosition SdlDevices::pointer_position() {
    pump_events();
    return pointer_;
}

ButtonPresses SdlDevices::take_presses() {
    pump_events();
    if (!pending_.any()) {
        wait_for_event(-1);
        pump_events();
    }
    const ButtonPresses presses = pending_;
    pending_ = {};
    return presses;
}

bool SdlDevices::middle_held() {
    pump_events();
    return middle_held_;
}

KeyStroke SdlDevices::read_stroke() {
    for (pump_events(); keys_.empty(); pump_events()) wait_for_event(-1);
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

void SdlDevices::take_close() {
    // A signal's end (end_request.h) and the scripted window end at once;
    // the user's close cancels what waits, and the main loop asks about
    // unsaved work.
    if (close_at_once_ || end_requested()) throw ProgramExit{0};
    close_requested_ = true;
    throw CommandCancelled{};
}

bool SdlDevices::take_close_request() { return std::exchange(close_requested_, false); }

std::vector<std::string> SdlDevices::take_dropped_files() {
    pump_events();
    return std::exchange(dropped_, {});
}

void SdlDevices::drop_typed_strokes() {
    // The window's own events are taken first, so that a key still waiting
    // in them goes too.
    pump_events();
    keys_.clear();
}

void SdlDevices::delay(int delay_ms) {
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(std::max(delay_ms, 0));
    present_if_needed();
    for (Sint32 left = delay_ms; left > 0; left = static_cast<Sint32>(end - SDL_GetTicks())) {
        wait_for_event(left);
        pump_events();
    }
    present_if_needed();
}

void SdlDevices::set_cursor_visible(bool visible) {
    if (visible != cursor_visible_ && !follow_window_pointer_) damage_.add(arrow_rect());
    cursor_visible_ = visible;
}

void SdlDevices::bell() { write_bell(); }

void SdlDevices::set_title(const std::string& title) {
    title_ = title;
    if (!window_->window) return;
    SDL_SetWindowTitle(window_->window, title_.c_str());
#if SDL_VIDEO_DRIVER_X11
    // Outside a UTF-8 locale SDL gives X the title in the locale's own
    // characters (a dash becomes three odd ones) and leaves the UTF-8 name
    // that window managers show as it was: both are set here as UTF-8.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const auto* bytes = reinterpret_cast<const unsigned char*>(title_.data());
        const int length = static_cast<int>(title_.size());
        for (const Atom name : {XInternAtom(display, "_NET_WM_NAME", False), static_cast<Atom>(XA_WM_NAME)}) {
            XChangeProperty(display, info.info.x11.window, name, utf8, 8, PropModeReplace, bytes, length);
        }
        XFlush(display);
    }
#endif
}

void SdlDevices::toggle_fullscreen() {
    if (!window_->window) return;
    const bool full = (SDL_GetWindowFlags(window_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    whole_window_ = true;
}

void SdlDevices::refresh() {
    pump_events();
    present_if_needed();
}

void SdlDevices::place_cursor(PointerPosition at) {
    const bool was_drawn = arrow_drawn();
    follow_window_pointer_ = false;
    if (at == pointer_ && was_drawn == arrow_drawn()) return;
    if (was_drawn) damage_.add(arrow_rect());
    pointer_ = at;
    if (arrow_drawn()) damage_.add(arrow_rect());
}

}  // namespace molvex
