// Script parsing and playback. The script stands in for the mouse, the
// keyboard and the files dropped on the window, and holds input the way the
// real devices do: presses made while the program waits for a key are kept
// for its next query of the mouse, keys typed while it waits for the mouse
// are kept until it reads the keyboard, and a drop ends a wait for the mouse
// and is kept until the main loop takes it.
#include "platform/script.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/files/writing.h"
#include "platform/png_writer.h"
#include "platform/rgb_picture.h"

namespace molvex {

namespace {

const std::map<std::string_view, int>& extended_keys() {
    static const std::map<std::string_view, int> keys = {
        {"delete", key::scan_delete},
        {"left", key::scan_left},
        {"right", key::scan_right},
        {"up", key::scan_up},
        {"down", key::scan_down},
        {"home", key::scan_home},
        {"end", key::scan_end},
        {"pgup", key::scan_pgup},
        {"pgdn", key::scan_pgdn},
        {"insert", key::scan_insert},
        {"f1", 59},
        {"f2", 60},
        {"f3", 61},
        {"f4", 62},
        {"f5", 63},
        {"f6", 64},
        {"f7", 65},
        {"f8", 66},
        {"f9", 67},
        {"f10", 68},
    };
    return keys;
}

const std::map<std::string_view, int>& plain_keys() {
    static const std::map<std::string_view, int> keys = {
        {"enter", key::enter}, {"backspace", key::backspace}, {"escape", key::escape}, {"tab", key::tab}};
    return keys;
}

// Splits off the next blank-separated word of rest.
std::string_view next_word(std::string_view& rest) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

bool parse_int(std::string_view word, int& value) {
    if (word.empty()) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc{} && end == word.data() + word.size();
}

int clamp_to(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

ScriptEvent event_of(ScriptEvent::Kind kind) {
    ScriptEvent e;
    e.kind = kind;
    return e;
}

ScriptEvent move_to(PointerPosition at) {
    ScriptEvent e = event_of(ScriptEvent::Kind::move);
    e.x = at.x;
    e.y = at.y;
    return e;
}

void add_click(std::vector<ScriptEvent>& events, PointerPosition at, int left, int right) {
    events.push_back(move_to(at));
    ScriptEvent press = event_of(ScriptEvent::Kind::press);
    press.left = left;
    press.right = right;
    events.push_back(press);
}

void add_key(std::vector<ScriptEvent>& events, KeyStroke stroke) {
    ScriptEvent e = event_of(ScriptEvent::Kind::key);
    e.key = stroke;
    events.push_back(e);
}

void add_text(std::vector<ScriptEvent>& events, std::string_view text) {
    for (char c : text) add_key(events, {static_cast<unsigned char>(c)});
}

// "ctrl+z" or "ctrl+shift+z", any letter in either case: the letter with
// the modifiers held.
std::optional<KeyStroke> letter_with_modifiers(std::string_view name) {
    constexpr std::string_view ctrl = "ctrl+", shift = "shift+";
    if (name.substr(0, ctrl.size()) != ctrl) return std::nullopt;
    name.remove_prefix(ctrl.size());
    KeyStroke stroke;
    stroke.ctrl = true;
    if (name.substr(0, shift.size()) == shift) {
        name.remove_prefix(shift.size());
        stroke.shift = true;
    }
    if (name.size() != 1) return std::nullopt;
    const char letter = name[0];
    if (letter >= 'A' && letter <= 'Z') stroke.code = letter - 'A' + 'a';
    else if (letter >= 'a' && letter <= 'z') stroke.code = letter;
    else return std::nullopt;
    return stroke;
}

// The middle numbered n of a list, or nullptr when there is none.
const PointerPosition* middle_at(const std::vector<PointerPosition>& middles, int n) {
    return n >= 0 && n < static_cast<int>(middles.size()) ? &middles[static_cast<size_t>(n)] : nullptr;
}

// The text after the single blank that follows the command word.
std::string_view text_argument(std::string_view line, std::string_view word) {
    const size_t at = line.find(word) + word.size();
    if (at >= line.size()) return {};
    return line.substr(at + 1);
}

// The names of a drop line, each a word, or the text between double quotes
// for a name that holds blanks.
Outcome parse_dropped_names(std::string_view rest, std::vector<std::string>& names) {
    for (size_t start; (start = rest.find_first_not_of(" \t")) != std::string_view::npos;) {
        rest.remove_prefix(start);
        if (rest.front() != '"') {
            names.emplace_back(next_word(rest));
            continue;
        }
        const size_t end = rest.find('"', 1);
        if (end == std::string_view::npos)
            return Outcome::failure("drop: a name begun with \" has no \" at its end");
        if (end == 1) return Outcome::failure("drop: \"\" names no file");
        names.emplace_back(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
        if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
            return Outcome::failure("drop: a blank must follow a name's closing \"");
    }
    if (names.empty()) return Outcome::failure("drop needs a file name");
    return Outcome::success();
}

// Parses one line into events, or says what is wrong with it.
Outcome parse_line(std::string_view line, const ScriptMiddles& middles, std::vector<ScriptEvent>& events) {
    std::string_view rest = line;
    const std::string_view word = next_word(rest);
    if (word.empty() || word.front() == '#') return Outcome::success();

    if (word == "type" || word == "answer") {
        add_text(events, text_argument(line, word));
        if (word == "answer") add_key(events, {key::enter});
        return Outcome::success();
    }
    if (word == "screenshot") {
        std::string_view file = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
        while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.remove_suffix(1);
        if (file.empty()) return Outcome::failure("screenshot needs a file name");
        ScriptEvent e = event_of(ScriptEvent::Kind::screenshot);
        e.file = std::string(file);
        events.push_back(e);
        return Outcome::success();
    }
    if (word == "drop") {
        ScriptEvent e = event_of(ScriptEvent::Kind::drop);
        if (Outcome names = parse_dropped_names(rest, e.files); !names) return names;
        events.push_back(std::move(e));
        return Outcome::success();
    }
    if (word == "key") {
        const std::string_view name = next_word(rest);
        if (!next_word(rest).empty()) return Outcome::failure("key takes one name");
        if (auto it = plain_keys().find(name); it != plain_keys().end()) {
            add_key(events, {it->second});
            return Outcome::success();
        }
        if (auto it = extended_keys().find(name); it != extended_keys().end()) {
            add_key(events, {it->second, true});
            return Outcome::success();
        }
        // An extended key with Shift held: "shift+home".
        if (constexpr std::string_view shift = "shift+"; name.substr(0, shift.size()) == shift) {
            if (auto it = extended_keys().find(name.substr(shift.size())); it != extended_keys().end()) {
                add_key(events, {it->second, true, true});
                return Outcome::success();
            }
        }
        if (const auto stroke = letter_with_modifiers(name)) {
            add_key(events, *stroke);
            return Outcome::success();
        }
        return Outcome::failure("unknown key '" + visible_text(name) + "'");
    }

    // The remaining commands take whole numbers only.
    std::vector<int> numbers;
    for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest)) {
        int v = 0;
        if (!parse_int(w, v)) return Outcome::failure("'" + visible_text(w) + "' is not a whole number");
        numbers.push_back(v);
    }
    auto point = [&] { return PointerPosition{clamp_to(numbers[0], 0, 639), clamp_to(numbers[1], 0, 479)}; };
    if (word == "move" || word == "click" || word == "rclick" || word == "bclick") {
        if (numbers.size() != 2) return Outcome::failure(std::string(word) + " needs X and Y");
        if (word == "move") {
            events.push_back(move_to(point()));
        } else {
            add_click(events, point(), word != "rclick", word != "click");
        }
        return Outcome::success();
    }
    if (word == "wheel") {
        if (numbers.size() != 3 || numbers[2] == 0)
            return Outcome::failure("wheel needs X, Y and a number of notches other than 0");
        events.push_back(move_to(point()));
        ScriptEvent turn = event_of(ScriptEvent::Kind::wheel);
        turn.x = clamp_to(numbers[2], -1000, 1000);
        events.push_back(turn);
        return Outcome::success();
    }
    if (word == "mdrag") {
        if (numbers.size() != 4) return Outcome::failure("mdrag needs X1, Y1, X2 and Y2");
        events.push_back(move_to(point()));
        ScriptEvent down = event_of(ScriptEvent::Kind::middle);
        down.left = 1;
        events.push_back(down);
        events.push_back(move_to({clamp_to(numbers[2], 0, 639), clamp_to(numbers[3], 0, 479)}));
        events.push_back(event_of(ScriptEvent::Kind::middle));
        return Outcome::success();
    }
    if (word == "menu") {
        if (numbers.empty() || numbers.size() > 2) return Outcome::failure("menu needs M or M I");
        const PointerPosition* title = middle_at(middles.titles, numbers[0]);
        if (title == nullptr) return Outcome::failure("menu number out of range");
        add_click(events, *title, 1, 0);
        if (numbers.size() == 2) {
            const PointerPosition* item = static_cast<size_t>(numbers[0]) < middles.items.size()
                                              ? middle_at(middles.items[static_cast<size_t>(numbers[0])], numbers[1])
                                              : nullptr;
            if (item == nullptr) return Outcome::failure("menu item out of range");
            add_click(events, *item, 1, 0);
        }
        return Outcome::success();
    }
    if (word == "panel") {
        if (numbers.size() != 1) return Outcome::failure("panel needs I");
        const PointerPosition* button = middle_at(middles.panel, numbers[0]);
        if (button == nullptr) return Outcome::failure("panel button out of range");
        add_click(events, *button, 1, 0);
        return Outcome::success();
    }
    return Outcome::failure("unknown word '" + visible_text(word) + "'");
}

}  // namespace

std::string visible_text(std::string_view text, std::size_t max_chars) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == max_chars) {
            shown += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c < 32 || c >= 127) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

Result<std::vector<ScriptEvent>, ScriptError> parse_script(std::string_view text, const ScriptMiddles& middles) {
    // Editors on some systems begin a UTF-8 text with a byte-order mark.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());
    std::vector<ScriptEvent> events;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const Outcome parsed = parse_line(line, middles, events); !parsed)
            return Result<std::vector<ScriptEvent>, ScriptError>::failed({number, parsed.why()});
    }
    return events;
}

ScriptDevices::ScriptDevices(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void ScriptDevices::bell() {
    ++bells_;
    if (sound_bells_) write_bell();
}

Outcome ScriptDevices::show_picture(const RgbPicture& picture) {
    constexpr const char* name = "preview.png";
    return write_encoded_file(name, [&](std::FILE* out) { return write_png_picture(out, picture); });
}

Result<ScriptDevices, ScriptError> ScriptDevices::from_text(std::string_view text, const ScriptMiddles& middles) {
    auto events = parse_script(text, middles);
    if (!events) return Result<ScriptDevices, ScriptError>::failed(events.failure());
    return ScriptDevices(std::move(*events));
}

Outcome ScriptDevices::open(Graphics& screen) {
    screen_ = &screen;
    pointer_ = {320, 240};
    return Outcome::success();
}

void ScriptDevices::play_next() {
    if (finished()) throw ProgramExit{0};
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
    case ScriptEvent::Kind::move: pointer_ = {e.x, e.y}; break;
    case ScriptEvent::Kind::press:
        pending_.left += e.left;
        pending_.right += e.right;
        break;
    case ScriptEvent::Kind::key: keys_.push_back(e.key); break;
    case ScriptEvent::Kind::wheel: pending_.wheel += e.x; break;
    case ScriptEvent::Kind::middle:
        middle_held_ = e.left != 0;
        if (middle_held_) ++pending_.middle;
        break;
    case ScriptEvent::Kind::drop:
        // Named from the folder of the moment, as the window names them
        // whole: a scene the drop opens changes the folder before its
        // other files are taken.
        for (const std::string& name : e.files) {
            std::error_code error;
            const std::filesystem::path whole = std::filesystem::absolute(name, error);
            dropped_.push_back(error ? name : whole.string());
        }
        break;
    case ScriptEvent::Kind::screenshot:
        // The session goes on without the picture, as after --screenshot.
        if (screen_ && !write_png(*screen_, e.file))
            std::fprintf(stderr, "molvex: cannot write '%s'\n", visible_text(e.file, max_name_chars).c_str());
        break;
    }
}

// One event per query that finds no press waiting, so a loop that reads the
// position before it asks for presses sees a click's move before its press.
ButtonPresses ScriptDevices::take_presses() {
    if (!pending_.any()) {
        // Keys and screenshots take no time of the mouse's: play on to the
        // next event that a mouse query can see.
        ScriptEvent::Kind kind;
        do {
            kind = finished() ? ScriptEvent::Kind::move : events_[next_].kind;
            play_next();
        } while (kind == ScriptEvent::Kind::key || kind == ScriptEvent::Kind::screenshot);
    }
    const ButtonPresses presses = pending_;
    pending_ = {};
    return presses;
}

std::vector<std::string> ScriptDevices::take_dropped_files() { return std::exchange(dropped_, {}); }

KeyStroke ScriptDevices::read_stroke() {
    while (keys_.empty()) play_next();
    const KeyStroke stroke = keys_.front();
    keys_.pop_front();
    return stroke;
}

// Keys and screenshots take no time of the user's: the keys typed next in
// the script count as typed already, but a move or a press ahead of them
// does not, and neither does the end of the script.
std::optional<KeyStroke> ScriptDevices::poll_stroke() {
    while (keys_.empty() && !finished() &&
           (events_[next_].kind == ScriptEvent::Kind::key || events_[next_].kind == ScriptEvent::Kind::screenshot)) {
        play_next();
    }
    if (keys_.empty()) return std::nullopt;
    const KeyStroke stroke = keys_.front();
    keys_.pop_front();
    return stroke;
}

}  // namespace molvex
