// Parses the command line, reads the script, chooses the devices and runs
// the program until it ends.
#include "shell/command_line.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/main_screen.h"
#include "commands/export/preview.h"
#include "commands/scene/scene_file_commands.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "platform/script.h"
#include "platform/sdl_window.h"
#include "scene/records.h"
#include "scene/recovery_copy.h"
#include "shell/help.h"
#include "shell/main_loop.h"
#include "version.h"

namespace molvex {

namespace {

// Reads the script: an ordinary file or a named pipe by its name, or
// standard input for "-". Returns "" or one line saying what is wrong.
Outcome read_script_text(const std::string& name, std::string& text) {
    const TextRead read = name == "-" ? read_descriptor_text(STDIN_FILENO, max_script_bytes, text)
                                      : read_named_text(name, max_script_bytes, text);
    const std::string shown = "script '" + visible_text(name, max_name_chars) + "'";
    switch (read) {
    case TextRead::done: return Outcome::success();
    case TextRead::missing: return Outcome::failure("cannot read " + shown);
    case TextRead::not_a_file: return Outcome::failure("cannot read " + shown + ": not a file");
    case TextRead::too_long:
        return Outcome::failure(shown + " is longer than " + std::to_string(max_script_bytes >> 20) + " MiB");
    case TextRead::failed: break;
    }
    return Outcome::failure("cannot read " + shown);
}

// This session's recovery copy, in the folder that the environment gives.
// A copy that an earlier session left with changes not saved is offered to
// a window session (offered: the path of its .CAD file); a scripted one
// names a copy of a session that did not end cleanly on standard error,
// once per copy.
RecoveryCopy session_recovery_copy(bool scripted, std::string& offered) {
    const std::string folder = recovery_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), scripted);
    if (folder.empty()) return {};
    if (!scripted) {
        offered = copy_to_offer(folder);
    } else if (const std::string left = copy_to_tell_once(folder); !left.empty()) {
        std::fprintf(stderr,
                     "molvex: a session that did not end cleanly left its unsaved scene in %s; to open it, copy "
                     "that file and the .TEX and .WRL files beside it into a folder and use File/Open there\n",
                     left.c_str());
    }
    return RecoveryCopy(folder, session_stamp(std::time(nullptr), static_cast<long>(::getpid())));
}

// Makes the scene's folder the current one, where the names in its records
// are found and the files of the session go, and checks that the scene can
// be opened there. Sets file to its name in that folder. Returns "" or one
// line saying what is wrong.
std::string enter_scene_folder(const std::string& scene, std::string& file) {
    const std::filesystem::path path(scene);
    const std::string shown = "cannot open scene '" + visible_text(scene, max_name_chars) + "'";
    file = path.filename().string();
    if (file.empty()) return shown + ": not a file";
    if (path.has_parent_path() && ::chdir(path.parent_path().c_str()) != 0) return shown + ": no such folder";
    if (!is_regular_file(find_file_ignoring_case(file))) return shown + ": not a readable file";
    if (!scene_file_opens(file))
        return shown + ": not a readable scene of at most " + std::to_string(max_objects) + " objects";
    return "";
}

}  // namespace

std::string parse_command_line(const std::vector<std::string>& args, CommandLine& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--scale") {
            if (!value(text)) return "--scale needs a number from 1 to 8";
            int scale = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
            if (ec != std::errc{} || end != text.data() + text.size() || scale < 1 || scale > 8) {
                return "--scale needs a number from 1 to 8, not '" + visible_text(text) + "'";
            }
            options.scale = scale;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--script") {
            if (!value(options.script)) return "--script needs a file name";
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return "--screenshot needs a file name";
        } else if (arg.empty() || arg[0] != '-') {
            if (!options.scene.empty()) return "one scene at a time, not '" + visible_text(arg) + "' as well";
            options.scene = arg;
        } else {
            return "unknown option '" + visible_text(arg) + "'";
        }
    }
    if (options.help || options.version) return "";
    if (options.headless && options.script.empty()) return "--headless needs --script";
    return "";
}

int run_molvex(const std::vector<std::string>& args) {
    CommandLine options;
    if (const std::string wrong = parse_command_line(args, options); !wrong.empty()) {
        std::fprintf(stderr, "molvex: %s\n", wrong.c_str());
        return 2;
    }
    if (options.help) {
        std::fwrite(help_text().data(), 1, help_text().size(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("MOLVEX %s\n", molvex_version);
        return 0;
    }

    std::unique_ptr<ScriptDevices> script;
    if (!options.script.empty()) {
        std::string text;
        if (const Outcome read = read_script_text(options.script, text); !read) {
            std::fprintf(stderr, "molvex: %s\n", read.why().c_str());
            return 2;
        }
        auto events = parse_script(text, main_screen_middles());
        if (!events) {
            std::fprintf(stderr, "molvex: %s line %d: %s\n", visible_text(options.script, max_name_chars).c_str(),
                         events.failure().line, events.failure().message.c_str());
            return 2;
        }
        script = std::make_unique<ScriptDevices>(std::move(*events));
        script->sound_bells(true);
    }

    std::string scene_file;
    if (!options.scene.empty()) {
        // The screenshot is named from where the program was started.
        if (!options.screenshot.empty()) options.screenshot = std::filesystem::absolute(options.screenshot).string();
        if (const std::string wrong = enter_scene_folder(options.scene, scene_file); !wrong.empty()) {
            std::fprintf(stderr, "molvex: %s\n", wrong.c_str());
            return 2;
        }
    }

    const WindowOptions window{options.scale, options.fullscreen};
    std::unique_ptr<Devices> devices;
    if (!script) {
        devices = std::make_unique<SdlDevices>(window);
    } else if (!options.headless) {
        devices = std::make_unique<ScriptedWindowDevices>(window, *script);
    }
    Devices& chosen = devices ? *devices : *script;

    // A session killed while POV-Ray rendered left its temporary folder.
    remove_abandoned_previews();
    auto app = std::make_unique<App>(chosen);
    Opening opening{scene_file, ""};
    app->recovery.files = session_recovery_copy(!options.script.empty(), opening.offered_copy);
    const int code = run_until_end(*app, opening);
    if (code == 0 && script && !options.screenshot.empty() && !write_png(app->io.gfx, options.screenshot)) {
        std::fprintf(stderr, "molvex: cannot write '%s'\n",
                     visible_text(options.screenshot, max_name_chars).c_str());
    }
    chosen.close();
    return code;
}

}  // namespace molvex
