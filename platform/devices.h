// The devices behind the program: pointer, buttons, keyboard, clock and the
// presentation of the framebuffer. Two backends implement this interface: a
// desktop window (sdl_window.cpp) and a script read from a file (script.cpp).
// Positions are whole-screen pixels of the 640 × 480 picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"

namespace molvex {

class Graphics;
struct RgbPicture;

struct PointerPosition {
    int x = 0, y = 0;
    bool operator==(const PointerPosition&) const = default;
};

// Presses of the left, right and middle buttons, and the wheel's notches
// (positive turned away from the user).
struct ButtonPresses {
    int left = 0, right = 0, middle = 0;
    int wheel = 0;
    bool any() const { return left != 0 || right != 0 || middle != 0 || wheel != 0; }
};

struct CalendarDate {
    int month = 1, day = 1, year = 1970;
};

// Values of the DOS keyboard stream that the prompt reads. An extended key
// arrives as 0 followed by its scan code, so the reader takes two values for
// it; a letter typed with Ctrl held arrives as its control character (Ctrl+A
// is 1, Ctrl+Z is 26).
namespace key {
inline constexpr int backspace = 8, tab = 9, enter = 13, escape = 27;
inline constexpr int extended = 0;
inline constexpr int scan_f1 = 59, scan_f5 = 63, scan_home = 71, scan_up = 72, scan_pgup = 73, scan_left = 75,
                     scan_right = 77, scan_end = 79, scan_down = 80, scan_pgdn = 81, scan_insert = 82,
                     scan_delete = 83;
}  // namespace key

// One key stroke as the devices deliver it, with the modifiers held.
struct KeyStroke {
    // A character key: the character it types (a letter typed with Ctrl held:
    // the lower-case letter). An extended key: its scan code.
    int code = 0;
    bool extended = false;
    bool shift = false;
    bool ctrl = false;
    bool operator==(const KeyStroke&) const = default;
};

// Thrown to end the program from wherever it is waiting: File/Exit, a closed
// window, the end of a script or a fatal failure. main() catches it.
struct ProgramExit {
    int code = 0;
};

// Thrown where the user types Escape in a prompt or a dialog that waits
// for the mouse, or closes the window: the command ends as if it had not
// been started. Whoever runs a command catches it and puts back what the
// command changed.
struct CommandCancelled {};

// The first line of the reason a window could not open when no display
// answered: what is wrong and what to do. The window system's own message
// follows on the next line.
inline constexpr std::string_view no_display_reason =
    "no display: set DISPLAY to the X display to use, or SDL_VIDEODRIVER=offscreen to run a script without one";

class Devices {
public:
    virtual ~Devices() = default;

    // Opens the display for the given framebuffer; a failure holds the
    // reason the window system gave. A display takes the framebuffer's
    // changes as it presents them.
    virtual Outcome open(Graphics& screen) = 0;
    // Closes the display; the program goes on without one (text output only).
    virtual void close() = 0;

    // Where the pointer is now.
    virtual PointerPosition pointer_position() = 0;

    // Presses of each button since the previous call; the call resets both
    // counts. A call that finds no press first waits for the next input (the
    // window presents the picture and sleeps until its next event: a move, a
    // press, a key or a change of the window; the script takes its next
    // line), so a loop that reads the pointer and asks for presses neither
    // spins nor misses a move. Such a loop cannot tick by itself: a wait for
    // a time is a delay.
    virtual ButtonPresses take_presses() = 0;
    // Whether the middle button is held down now (a drag with it pans).
    virtual bool middle_held() { return false; }

    // The next key stroke, waiting for one. Presses made meanwhile are kept
    // for the next take_presses.
    virtual KeyStroke read_stroke() = 0;
    // The next key stroke when one has been typed, without waiting; nullopt
    // when none is there. A stroke it returns is taken, as by read_stroke.
    virtual std::optional<KeyStroke> poll_stroke() = 0;
    // Forgets every stroke typed and not yet taken. A box that reads no keys
    // calls it as it closes, so that keys typed at it answer no later
    // prompt.
    virtual void drop_typed_strokes() = 0;

    // The next value of the DOS keyboard stream, made from the strokes.
    int read_key();

    // Waits the given time, keeping the picture presented and taking the
    // input that comes meanwhile.
    virtual void delay(int delay_ms) = 0;

    // The pointer's cursor is drawn over the presented picture, never into
    // the framebuffer, and only while it is visible.
    virtual void set_cursor_visible(bool visible) = 0;

    // True once after the user asked to close the window (its close button,
    // Alt+F4): the devices then threw CommandCancelled from where the
    // program waited, and the main loop asks about unsaved work before it
    // ends. Devices without a window never ask.
    virtual bool take_close_request() { return false; }

    // The files dropped on the window since the previous call, each by its
    // whole path, in the order they came; the call forgets them. A drop ends
    // the wait of take_presses (as any input does) and waits here until the
    // main loop comes round and takes it. Devices without a window take no
    // drops.
    virtual std::vector<std::string> take_dropped_files() { return {}; }

    // Sounds the bell: a request was refused.
    virtual void bell() = 0;

    // Gives the window the title, UTF-8 (what the scene is, whether it is
    // saved); devices without a window have no use for it.
    virtual void set_title(const std::string& title) { (void)title; }

    // Shows a full-colour picture apart from the screen and returns once it
    // is closed: the window opens a second window at the picture's size
    // times the window's scale, which any key or a click closes; a script
    // writes it as preview.png in the current folder instead. Keys typed
    // while the picture is shown are dropped with it. A failure says why it
    // could not be shown.
    virtual Outcome show_picture(const RgbPicture& picture) = 0;

    // Today's date, or the date of SOURCE_DATE_EPOCH when that is set.
    virtual CalendarDate today();

private:
    // The scan code of an extended key whose 0 has been read.
    std::optional<int> pending_scan_code_;
};

// Today's local date, or the UTC date of SOURCE_DATE_EPOCH when it is set.
CalendarDate current_date();

// The bell as the program sounds it: the BEL character on standard output,
// where a check can count refusals.
void write_bell();

}  // namespace molvex
