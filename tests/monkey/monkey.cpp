// The monkey: a seeded random stream of user events played through the
// whole program as a script, in a folder of its own that becomes the current
// one (the program saves, exports and reads files there). Clicks land
// anywhere, on every title, pull-down item and side-panel button; answers
// are numbers, extremes, empty and overlong texts, odd bytes and file names
// (among them a folder, a named pipe and a device named as files); keys are
// every named key and the Ctrl letters. Before every query of the devices,
// which is after every command, the scene must hold:
// 0 <= current <= count <= 100, csg_depth >= 0, every record fits its slot
// (99 characters, 19 words of at most 19), every texture name fits (49),
// and every slot above count is empty. Beyond these counts the monkey looks
// at content: whenever a save has made the scene equal to its files, those
// files read back into the scene as saved; and at the end of each session
// undo all the way must lead back to the session's start (when no step was
// dropped) and redo all the way to where redo ends, so a command that drops
// or alters objects behind the history's back is caught. F5 runs a stand-in
// povray from the folder's own bin/, and the folder holds a symbolic link,
// a read-only scene and a hard link among its files. File/Exit ends a
// session; the next one goes on with the events that are left.
//
//   molvex_monkey [--seed N] [--events N] [--write-script FILE]
//
// MOLVEX_MONKEY_SEED and MOLVEX_MONKEY_EVENTS give the same; without a seed
// one is drawn and printed, and a failure prints what replays it.
// --write-script also writes the events as a script for molvex --script.
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/app.h"
#include "app/history.h"
#include "app/main_screen.h"
#include "platform/files/names.h"
#include "platform/script.h"
#include "scene/records.h"
#include "scene/scene_files.h"
#include "shell/command_table.h"
#include "shell/main_loop.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

struct Options {
    std::uint64_t seed = 0;
    long events = 100'000;
    std::string script_file;
};

// The events of one script line, for telling which line an event came from.
struct Script {
    std::vector<std::string> lines;
    std::vector<ScriptEvent> events;
    std::vector<std::size_t> line_of_event;
};

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed), middles_(main_screen_middles()) {}

    std::string line() {
        const int kind = below(100);
        if (kind < 18) return "click " + point();
        if (kind < 22) return "rclick " + point();
        if (kind < 23) return "bclick " + point();
        if (kind < 27) return "move " + point();
        if (kind < 42) return menu();
        if (kind < 50) return "panel " + std::to_string(below(side_panel_count));
        if (kind < 72) return text_line("answer");
        if (kind < 77) return text_line("type");
        if (kind < 99) return "key " + key_name();
        return "screenshot shot.png";
    }

private:
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    template <typename T, std::size_t N>
    const T& one_of(const T (&choices)[N]) {
        return choices[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

    // Anywhere on the screen, most often in the drawing area or on the
    // menu bar where the commands are; now and then past its edges.
    std::string point() {
        int x = below(640), y = below(480);
        const int where = below(10);
        if (where < 4) {
            x = 62 + below(416);
            y = 22 + below(458);
        } else if (where < 6) {
            y = below(16);
        } else if (where == 6) {
            x = below(2) ? -below(100000) : 639 + below(100000);
        }
        return std::to_string(x) + " " + std::to_string(y);
    }

    // Every item of every title, now and then an item number past the end.
    std::string menu() {
        const int title = below(menu_count);
        const int items = menu_item_counts[static_cast<std::size_t>(title)];
        if (items == 0) return "menu " + std::to_string(title);
        const int columns = static_cast<int>(middles_.items[static_cast<std::size_t>(title)].size());
        const int item = below(20) == 0 ? below(columns) : below(items);
        return "menu " + std::to_string(title) + " " + std::to_string(item);
    }

    std::string key_name() {
        static const char* const names[] = {
            "enter",
            "enter",
            "enter",
            "escape",
            "escape",
            "backspace",
            "tab",
            "delete",
            "left",
            "right",
            "up",
            "down",
            "home",
            "end",
            "pgup",
            "pgdn",
            "insert",
            "f1",
            "f2",
            "f3",
            "f4",
            // F5 runs the stand-in renderer of the folder, never a real one.
            "f5",
            "f6",
            "f7",
            "f8",
            "f9",
            "f10",
            "ctrl+z",
            "ctrl+z",
            "ctrl+y",
            "ctrl+y",
            "ctrl+shift+z",
        };
        if (below(10) == 0) return std::string("ctrl+") + static_cast<char>('a' + below(26));
        return one_of(names);
    }

    std::string text_line(const char* word) {
        const std::string text = answer();
        return text.empty() && below(2) ? word : std::string(word) + " " + text;
    }

    // What a user might type at any question of any command. Counts near
    // the top of their range (32767 segments of a sweep make millions of
    // triangles, seconds each) are left to the commands' own tests.
    std::string answer() {
        static const char* const extremes[] = {
            "0",        "-0",     "1e38",       "-1e38",       "3.5e38", "-3.5e38", "1e-38",
            "1e-45",    "-1e-45", "nan",        "-nan",        "inf",    "-inf",    "infinity",
            "32768",    "65536",  "2147483648", "-2147483649", "1e300",  "0x1p9",   "99999999999999999999",
            "0.000001", "1.",     ".5",         "-.",          "+",      "-",       "e5",
            "1e",       "5x",     "1,5",        " 7 ",
        };
        static const char* const names[] = {
            "m.raw",    "M.RAW",      "sub\\tri.raw", "SUB/TRI.RAW", "p.pth",        "P.PTH",    "new.pth",
            "new.raw",  "swept.raw",  "scene",        "SCENE.CAD",   "odd",          "out.pov",  "out.pi",
            "dir.raw",  "pipe.raw",   "zero.raw",     "nosuch.raw",  "sub",          "a b",      "Jade",
            "White",    "Gold_Metal", ".hidden",      "x.y.z",       "TEXTURES.DEF", "link.raw", "LINK.RAW",
            "hard.raw", "ro",         "RO.CAD",       "linked",      "LINKED.CAD",
        };
        switch (below(12)) {
        case 0:
        case 1:
        case 2: return std::to_string(below(130) - 20);
        case 3: {
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", 1 + below(4), (below(40000) - 20000) / 997.0);
            return text;
        }
        case 4:
        case 5: return one_of(extremes);
        case 6: return "";
        case 7: return overlong();
        case 8: return odd_bytes();
        default: return one_of(names);
        }
    }

    std::string overlong() {
        static const char* const pieces[] = {"9", "1234567890", "abc", " ", "x.raw", "-", "."};
        std::string text;
        const int length = 20 + below(280);
        while (static_cast<int>(text.size()) < length) text += one_of(pieces);
        return text;
    }

    // Bytes no keyboard types in a prompt: controls (no line feed, which
    // ends a script line), bytes above 127, quotes, backslashes, percent
    // signs; never "/", so nothing is written outside the folder.
    std::string odd_bytes() {
        std::string text;
        const int length = 1 + below(30);
        for (int i = 0; i < length; ++i) {
            int c = 0;
            switch (below(4)) {
            case 0: c = below(32); break;
            case 1: c = 128 + below(128); break;
            case 2: c = one_of({'"', '\\', '%', '\'', ' ', '*', '?', ':', '<', '>', '|', '\x7f'}); break;
            default: c = 'a' + below(26); break;
            }
            if (c == '\n') c = '\r';
            text += static_cast<char>(c);
        }
        return text;
    }

    std::mt19937_64 random_;
    ScriptMiddles middles_;
};

// Scripted devices that look at the scene before every query.
class WatchedDevices : public ScriptDevices {
public:
    WatchedDevices(std::vector<ScriptEvent> events, std::function<void()> check)
        : ScriptDevices(std::move(events)), check_(std::move(check)) {}

    ButtonPresses take_presses() override {
        check_();
        return ScriptDevices::take_presses();
    }
    KeyStroke read_stroke() override {
        check_();
        return ScriptDevices::read_stroke();
    }
    std::optional<KeyStroke> poll_stroke() override {
        check_();
        return ScriptDevices::poll_stroke();
    }

private:
    std::function<void()> check_;
};

// What is wrong with the scene, or "" when nothing is.
std::string broken_invariant(const SceneList& scene) {
    if (!scene_invariants_hold(scene)) {
        return "count " + std::to_string(scene.count) + ", current " + std::to_string(scene.current) +
               ", csg_depth " + std::to_string(scene.csg_depth);
    }
    if (!scene.records[0].empty() || !scene.textures[0].empty()) return "slot 0 holds an object";
    for (int i = 1; i <= max_objects; ++i) {
        const std::string& record = scene.records[static_cast<std::size_t>(i)];
        const std::string& texture = scene.textures[static_cast<std::size_t>(i)];
        if (i > scene.count && (!record.empty() || !texture.empty()))
            return "slot " + std::to_string(i) + " above the count is not empty";
        if (!record_fits(record))
            return "record " + std::to_string(i) + " does not fit: '" + visible_text(record, 120) + "'";
        if (!texture_name_fits(texture))
            return "texture name " + std::to_string(i) + " does not fit: '" + visible_text(texture, 120) + "'";
    }
    return "";
}

// Thrown once a failure is reported, so that the folder is still removed.
struct MonkeyFailure {};

// Prints the failure, the script lines that led to it and how to replay it.
[[noreturn]] void fail(const std::string& what, const Script& script, std::size_t events_played,
                       const Options& options) {
    const std::size_t event = std::min(events_played, script.events.size());
    const std::size_t line = script.line_of_event[event > 0 ? event - 1 : 0];
    std::fprintf(stderr, "monkey: %s\n", what.c_str());
    for (std::size_t l = line >= 8 ? line - 8 : 0; l <= line; ++l)
        std::fprintf(stderr, "  %6zu  %s\n", l + 1, visible_text(script.lines[l], 200).c_str());
    std::fprintf(stderr, "monkey: replay with: molvex_monkey --seed %llu --events %ld (script line %zu)\n",
                 static_cast<unsigned long long>(options.seed), options.events, line + 1);
    throw MonkeyFailure{};
}

// Files of every kind the commands may meet: meshes and paths, in folders
// of another case, a folder, a named pipe and a device under a file's
// name, and a scene written by another tool with empty and odd words.
void furnish(const testing::TempDir& folder) {
    namespace fs = std::filesystem;
    folder.write("m.raw", "0 0 0 1 0 0 0 1 0\r\n1 1 1 2 2 2 3 3 1\r\n");
    folder.write("p.pth", "0 0 0\r\n1 1 0\r\n2 0 1\r\n3 -1 0\r\n4 0 0");
    fs::create_directories(folder.path() / "Sub");
    folder.write("Sub/Tri.raw", "0 0 0 1 0 0 0 1 0\r\n");
    fs::create_directory(folder.path() / "dir.raw");
    ::mkfifo(folder.file("pipe.raw").c_str(), 0666);
    fs::create_symlink("/dev/zero", folder.path() / "zero.raw");
    folder.write(
        "odd.cad",
        "\"SPH\"\r\n\"HFL \"\r\n\"RAW  0.0 0.0 0.0 1 2 3 1 1 1\"\r\n\"UNION\"\r\n\"PTH p.pth 1e39 nan 0 0 0 0 1 1 "
        "1\"\r\n"
        "\"ENDF\"\r\n\"END\"\r\n\"\"\r\n\"XYZ 1 2 3\"\r\n\"SWP sub\\tri.raw 0.0 0.0 0.0 0.0 0.0 0.0 -1 0 1e30\"\r\n"
        "\"PLN  0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n\"CYL\"\r\n\"LTS 0 0 0\"\r\n");
    folder.write("odd.tex", "\"Jade\"\r\n\"\"\r\n\"White\"\r\n");
    folder.write("odd.wrl", "-1e30 nan\r\n1e-30 0\r\n");
    // A symbolic link to a mesh and to a scene, a hard link to the mesh, and
    // a scene whose files are read-only.
    fs::create_symlink("m.raw", folder.path() / "link.raw");
    fs::create_symlink("odd.cad", folder.path() / "linked.cad");
    fs::create_hard_link(folder.path() / "m.raw", folder.path() / "hard.raw");
    folder.write("ro.cad", "\"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    folder.write("ro.tex", "\"Gold_Metal\"\r\n");
    folder.write("ro.wrl", "-2.000000 -2.000000\r\n2.000000 2.000000\r\n");
    for (const char* name : {"ro.cad", "ro.tex", "ro.wrl"}) ::chmod(folder.file(name).c_str(), 0444);
    // The renderer F5 runs: it reads its arguments and renders nothing.
    fs::create_directory(folder.path() / "bin");
    const std::string povray = folder.write("bin/povray", "#!/bin/sh\necho \"stand-in: no picture\" >&2\nexit 1\n");
    ::chmod(povray.c_str(), 0755);
}

bool same_limits(const WorldRect& a, const WorldRect& b) {
    auto same = [](float x, float y) { return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y); };
    return same(a.xmin, b.xmin) && same(a.ymin, b.ymin) && same(a.xmax, b.xmax) && same(a.ymax, b.ymax);
}

// What differs between two states of the scene (the file name aside), or
// "" when nothing does.
std::string difference(const SceneSnapshot& a, const SceneSnapshot& b) {
    if (a.scene.count != b.scene.count)
        return "count " + std::to_string(a.scene.count) + " against " + std::to_string(b.scene.count);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(a.scene.count); ++i) {
        if (a.scene.records[i] != b.scene.records[i])
            return "record " + std::to_string(i) + " '" + visible_text(a.scene.records[i], 120) + "' against '" +
                   visible_text(b.scene.records[i], 120) + "'";
        if (a.scene.textures[i] != b.scene.textures[i])
            return "texture name " + std::to_string(i) + " '" + visible_text(a.scene.textures[i], 60) +
                   "' against '" + visible_text(b.scene.textures[i], 60) + "'";
    }
    if (a.scene.current != b.scene.current) return "the current object";
    if (a.scene.csg_depth != b.scene.csg_depth) return "the open groups";
    if (!same_limits(a.requested, b.requested) || !same_limits(a.window, b.window)) return "the world limits";
    return "";
}

// Whether two states would save the same files.
bool same_files(const SceneSnapshot& a, const SceneSnapshot& b) {
    if (a.scene.count != b.scene.count || !same_limits(a.requested, b.requested)) return false;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(a.scene.count); ++i)
        if (a.scene.records[i] != b.scene.records[i] || a.scene.textures[i] != b.scene.textures[i]) return false;
    return a.scene.scene_file_name == b.scene.scene_file_name;
}

// The text a writer gives for a value.
template <typename Value>
std::string text_written(void (*write)(std::FILE*, const Value&), const Value& value) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&bytes, &size);
    if (out == nullptr) return "";
    write(out, value);
    std::fclose(out);
    const std::string text(bytes, size);
    std::free(bytes);
    return text;
}

// A file's whole text, its name found whatever its case.
std::string whole_text(const std::string& name) {
    std::ifstream file(find_file_ignoring_case(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Whether the command that the line belongs to was Save or Save As from
// the menu: the last menu line before it, with no press anywhere since.
bool saving_at(const Script& script, std::size_t line) {
    for (std::size_t l = line + 1; l-- > 0;) {
        const std::string& text = script.lines[l];
        if (text == "menu 0 3" || text == "menu 0 4") return true;
        if (text.starts_with("menu") || text.starts_with("panel") || text.find("click") != std::string::npos)
            return false;
    }
    return false;
}

// What is wrong with the files of a scene just saved: read back
// by the readers Open uses, they must give the objects, their texture names
// and, where the .WRL holds all four, the limits of the state as saved.
std::string files_differ(const SceneSnapshot& saved) {
    const std::string& name = saved.scene.scene_file_name;
    const QuotedLines records =
        read_quoted_lines(name, record_chars, static_cast<std::size_t>(max_objects), ExtraLines::refused);
    if (!records.opened || !records.fits) return "the saved " + visible_text(name, 60) + " does not open";
    if (records.lines.size() != static_cast<std::size_t>(saved.scene.count))
        return "the saved " + visible_text(name, 60) + " holds " + std::to_string(records.lines.size()) +
               " objects, the scene " + std::to_string(saved.scene.count) + ", whose record " +
               std::to_string(records.lines.size() + 1) + " is '" +
               visible_text(saved.scene.records[std::min<std::size_t>(records.lines.size() + 1, max_objects)], 120) +
               "' after '" + visible_text(saved.scene.records[records.lines.size()], 120) + "'";
    QuotedLines textures =
        read_quoted_lines(base_name(name) + ".TEX", texture_chars, records.lines.size(), ExtraLines::ignored);
    textures.lines.resize(records.lines.size());
    for (std::size_t i = 0; i < records.lines.size(); ++i) {
        if (records.lines[i] != saved.scene.records[i + 1])
            return "the saved record " + std::to_string(i + 1) + " reads back as '" +
                   visible_text(records.lines[i], 120) + "', not '" + visible_text(saved.scene.records[i + 1], 120) +
                   "'";
        if (textures.lines[i] != saved.scene.textures[i + 1])
            return "the saved texture name " + std::to_string(i + 1) + " reads back as '" +
                   visible_text(textures.lines[i], 60) + "'";
    }
    // The limits are written as "%f" writes them, which is not every float:
    // the .WRL must be the text Save writes for the limits.
    const std::string wrl = whole_text(base_name(name) + ".WRL");
    if (wrl != text_written(write_wrl_text, saved.requested))
        return "the saved world limits read back as '" + visible_text(wrl, 120) + "'";
    return "";
}

// Undo all the way, then redo all the way: the end of redo must be where
// redo all the way led before, and the start (when no step was dropped) the
// session's start. "" when it holds.
std::string history_broken(App& app, const SceneSnapshot& start, bool steps_dropped) {
    for (std::size_t i = 0; i <= max_undo_steps && redo_change(app); ++i) {
    }
    const SceneSnapshot end = take_snapshot(app);
    for (std::size_t i = 0; i <= max_undo_steps && undo_change(app); ++i) {
    }
    if (!app.history.undo_steps.empty()) return "undo does not reach its last step";
    const SceneSnapshot first = take_snapshot(app);
    if (!steps_dropped) {
        if (const std::string d = difference(first, start); !d.empty())
            return "undo all the way does not give the session's start: " + d;
    }
    for (std::size_t i = 0; i <= max_undo_steps && redo_change(app); ++i) {
    }
    if (const std::string d = difference(take_snapshot(app), end); !d.empty())
        return "redo all the way does not give the end: " + d;
    return "";
}

bool parse_arguments(int argc, char** argv, Options& options, bool& seeded) {
    auto number = [](const char* text, auto& out) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (end == text || *end != '\0') return false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(value);
        return true;
    };
    if (const char* seed = std::getenv("MOLVEX_MONKEY_SEED"); seed && *seed) {
        if (!number(seed, options.seed)) return false;
        seeded = true;
    }
    if (const char* events = std::getenv("MOLVEX_MONKEY_EVENTS");
        events && *events && !number(events, options.events))
        return false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        if (arg == "--seed") {
            if (!number(argv[++i], options.seed)) return false;
            seeded = true;
        } else if (arg == "--events") {
            if (!number(argv[++i], options.events)) return false;
        } else if (arg == "--write-script") {
            options.script_file = argv[++i];
        } else {
            return false;
        }
    }
    return options.events > 0;
}

int run(int argc, char** argv) {
    Options options;
    bool seeded = false;
    if (!parse_arguments(argc, argv, options, seeded)) {
        std::fprintf(stderr, "usage: molvex_monkey [--seed N] [--events N] [--write-script FILE]\n");
        return 2;
    }
    if (!seeded) options.seed = std::random_device{}() ^ static_cast<std::uint64_t>(::getpid());
    std::printf("monkey: seed %llu, %ld events\n", static_cast<unsigned long long>(options.seed), options.events);
    std::fflush(stdout);

    Script script;
    Generator generator(options.seed);
    const ScriptMiddles middles = main_screen_middles();
    for (long n = 0; n < options.events; ++n) {
        script.lines.push_back(generator.line());
        const auto events = parse_script(script.lines.back(), middles);
        if (!events) {
            std::fprintf(stderr, "monkey: made a line the script reader refuses: '%s': %s\n",
                         visible_text(script.lines.back(), 200).c_str(), events.failure().message.c_str());
            return 1;
        }
        for (const ScriptEvent& event : *events) {
            script.events.push_back(event);
            script.line_of_event.push_back(script.lines.size() - 1);
        }
    }

    if (!options.script_file.empty()) {
        std::FILE* out = std::fopen(options.script_file.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "monkey: cannot write '%s'\n", visible_text(options.script_file, 200).c_str());
            return 2;
        }
        for (const std::string& line : script.lines) std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }

    testing::TempDir folder;
    furnish(folder);
    folder.enter();
    // F5 finds the folder's stand-in renderer first.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", ((folder.path() / "bin").string() + (path != nullptr ? ":" + std::string(path) : "")).c_str(),
             1);

    const auto started = std::chrono::steady_clock::now();
    std::size_t offset = 0;
    int sessions = 0, bells = 0, most_objects = 0;
    auto last_query = started;
    double slowest_seconds = 0;
    std::size_t slowest_line = 0;
    try {
        while (offset < script.events.size()) {
            std::unique_ptr<App> app;
            const WatchedDevices* watched = nullptr;
            std::optional<SceneSnapshot> start, last_saved;
            bool steps_dropped = false;
            auto check = [&] {
                const std::string broken = broken_invariant(app->scene);
                if (!broken.empty()) fail(broken, script, offset + watched->played(), options);
                if (!start) start = take_snapshot(*app);
                const History& history = app->history;
                if (history.undo_steps.size() + history.redo_steps.size() >= max_undo_steps) steps_dropped = true;
                // A save made the scene equal to its files.
                if (!last_saved || !same_files(*last_saved, history.saved)) {
                    last_saved = history.saved;
                    const std::size_t played = std::min(offset + watched->played(), script.events.size());
                    if (!history.saved.scene.scene_file_name.empty() && played > 0 &&
                        saving_at(script, script.line_of_event[played - 1])) {
                        const std::string wrong = files_differ(history.saved);
                        if (!wrong.empty()) fail(wrong, script, offset + watched->played(), options);
                    }
                }
                most_objects = std::max<int>(most_objects, app->scene.count);
                // The longest time the program took between two queries, and the line it was taking.
                const auto now = std::chrono::steady_clock::now();
                const double took = std::chrono::duration<double>(now - last_query).count();
                last_query = now;
                const std::size_t played = offset + watched->played();
                if (took > slowest_seconds && played > 0) {
                    slowest_seconds = took;
                    slowest_line = script.line_of_event[std::min(played, script.events.size()) - 1];
                }
            };
            WatchedDevices devices(
                {script.events.begin() + static_cast<std::ptrdiff_t>(offset), script.events.end()}, check);
            watched = &devices;
            app = std::make_unique<App>(devices);
            int code = 0;
            try {
                run_program(*app);
            } catch (const ProgramExit& exit) {
                code = exit.code;
            }
            ++sessions;
            bells += devices.bells();
            if (code != 0)
                fail("the program ended with code " + std::to_string(code), script, offset + devices.played(),
                     options);
            if (start) {
                const std::string broken = history_broken(*app, *start, steps_dropped);
                if (!broken.empty()) fail(broken, script, offset + devices.played(), options);
            }
            if (devices.played() == 0) break;
            offset += devices.played();
        }
    } catch (const MonkeyFailure&) {
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("monkey: %ld events (%zu device events) in %d sessions, %.1f s: every check held\n", options.events,
                script.events.size(), sessions, seconds);
    std::printf("monkey: %d refusals, at most %d objects, %zu files left in the folder\n", bells, most_objects,
                folder.entries().size());
    std::printf("monkey: the longest wait for the program, %.0f ms, followed line %zu: %s\n", slowest_seconds * 1000,
                slowest_line + 1, visible_text(script.lines[slowest_line], 60).c_str());
    return 0;
}

}  // namespace
}  // namespace molvex

int main(int argc, char** argv) { return molvex::run(argc, argv); }
