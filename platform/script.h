// The scripted devices: mouse and keyboard input read from a script file, for
// the headless backend and for tests. A script is a list of events, one per
// line; this file parses it and plays it back through the Devices interface.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"
#include "platform/devices.h"

namespace molvex {

struct ScriptEvent {
    enum class Kind { move, press, key, screenshot, wheel, middle, drop };
    Kind kind = Kind::move;
    int x = 0, y = 0;                // move: whole-screen pixels; wheel: x notches
    int left = 0, right = 0;         // press: presses of each button; middle: left 1 down, 0 up
    KeyStroke key;                   // key: one key stroke
    std::string file;                // screenshot: PNG to write
    std::vector<std::string> files;  // drop: the files dropped, as the line names them
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The middles of the controls that the script's menu and panel lines click,
// given by the screen that builds those controls: titles by menu number,
// pull-down items by menu and item number, side-panel buttons by number. A
// number without a middle is out of range.
struct ScriptMiddles {
    std::vector<PointerPosition> titles;
    std::vector<std::vector<PointerPosition>> items;
    std::vector<PointerPosition> panel;
};

// Parses a whole script. A UTF-8 byte-order mark before the first line is
// no part of it. A malformed line fails it, with the line's number and a
// message that shows the words it quotes visibly (visible_text).
Result<std::vector<ScriptEvent>, ScriptError> parse_script(std::string_view text, const ScriptMiddles& middles);

// The most a script may hold. A script of this size makes a few million
// events, some tens of megabytes; a longer one, or a pipe or device that
// never ends, is refused instead of filling memory.
inline constexpr std::size_t max_script_bytes = std::size_t{4} << 20;

// A text from a script or a command line as a message shows it: printable
// characters as they are, a backslash doubled, a tab, a carriage return and
// a line feed as \t, \r and \n, every other byte as \xHH; cut after
// max_chars characters of the text, with "..." to say so. A file name is
// shown up to max_name_chars.
inline constexpr std::size_t max_name_chars = 200;
std::string visible_text(std::string_view text, std::size_t max_chars = 40);

class ScriptDevices : public Devices {
public:
    explicit ScriptDevices(std::vector<ScriptEvent> events);
    // The devices that play the text, or what parse_script found wrong with
    // it. Without middles, menu and panel lines are malformed.
    static Result<ScriptDevices, ScriptError> from_text(std::string_view text, const ScriptMiddles& middles = {});

    Outcome open(Graphics& screen) override;
    void close() override {}
    PointerPosition pointer_position() override { return pointer_; }
    ButtonPresses take_presses() override;
    bool middle_held() override { return middle_held_; }
    KeyStroke read_stroke() override;
    std::optional<KeyStroke> poll_stroke() override;
    // Drops the keys played so far; those further on in the script are
    // typed later.
    void drop_typed_strokes() override { keys_.clear(); }
    void delay(int) override { ++delays_; }
    void set_cursor_visible(bool visible) override { cursor_visible_ = visible; }
    // Counts the bell; a whole program's script also sounds it (write_bell),
    // a test's counts it only.
    void bell() override;
    void sound_bells(bool on) { sound_bells_ = on; }
    // Writes preview.png in the current folder.
    Outcome show_picture(const RgbPicture& picture) override;
    // The files of the drop lines played since the last call, each named
    // from the current folder as it was when its line was played.
    std::vector<std::string> take_dropped_files() override;

    bool cursor_visible() const { return cursor_visible_; }
    int bells() const { return bells_; }
    int delays() const { return delays_; }
    // True once every event has been played.
    bool finished() const { return next_ >= events_.size(); }
    // The number of events played so far.
    std::size_t played() const { return next_; }

private:
    // Plays the next event; ends the program (exit code 0) when none is left.
    void play_next();

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    const Graphics* screen_ = nullptr;
    PointerPosition pointer_{0, 0};
    ButtonPresses pending_;
    bool middle_held_ = false;
    std::deque<KeyStroke> keys_;
    bool cursor_visible_ = false;
    int bells_ = 0;
    bool sound_bells_ = false;
    int delays_ = 0;
    std::vector<std::string> dropped_;
};

}  // namespace molvex
