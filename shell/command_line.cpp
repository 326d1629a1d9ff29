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
#include "commands/export/render_runs.h"
#include "commands/program/dropped_files.h"
#include "commands/scene/scene_file_commands.h"
#include "path/model_import.h"
#include "platform/child_process.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/png_writer.h"
#include "platform/script.h"
#include "platform/sdl_window.h"
#include "scene/recent_scenes.h"
#include "scene/records.h"
#include "scene/recovery_copy.h"
#include "shell/end_signals.h"
#include "shell/help.h"
#include "shell/main_loop.h"
#include "version.h"

namespace molvex {

namespace {

// Reads the script: an ordinary file or a named pipe by its name, or
// standard input for "-"; or says in one line what is wrong.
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

// This session's recovery copy, in the user's state folder ("" for none).
// A copy that an earlier session left with changes not saved is offered to
// a window session (offered: the path of its .CAD file); a scripted one
// names a copy of a session that did not end cleanly on standard error,
// once per copy.
RecoveryCopy session_recovery_copy(const std::string& folder, bool scripted, std::string& offered) {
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
// be opened there. Sets file to its name in that folder, or says in one
// line what is wrong.
Outcome enter_scene_folder(const std::string& scene, std::string& file) {
    const std::filesystem::path path(scene);
    const std::string shown = "cannot open scene '" + visible_text(scene, max_name_chars) + "'";
    file = path.filename().string();
    if (file.empty()) return Outcome::failure(shown + ": not a file");
    if (path.has_parent_path() && ::chdir(path.parent_path().c_str()) != 0)
        return Outcome::failure(shown + ": no such folder");
    if (!is_regular_file(find_file_ignoring_case(file))) return Outcome::failure(shown + ": not a readable file");
    if (!scene_file_opens(file))
        return Outcome::failure(shown + ": not a readable scene of at most " + std::to_string(max_objects) +
                                " objects");
    return Outcome::success();
}

// Makes the model's folder the current one, where the new scene's files
// and the triangle file an import writes go, and checks that the file there
// is a model the importer reads or a triangle file. Sets file to its name in
// that folder, or says in one line what is wrong. What a model holds is
// read as it is imported, in the session, which refuses a bad one as a
// drop's.
Outcome enter_model_folder(const std::string& model, std::string& file) {
    const std::filesystem::path path(model);
    const std::string shown = "cannot open model '" + visible_text(model, max_name_chars) + "'";
    file = path.filename().string();
    if (file.empty()) return Outcome::failure(shown + ": not a file");
    if (path.has_parent_path() && ::chdir(path.parent_path().c_str()) != 0)
        return Outcome::failure(shown + ": no such folder");
    const HandedFile kind = kind_of_handed_file(file);
    if (kind != HandedFile::model && kind != HandedFile::triangle_file)
        return Outcome::failure(shown + ": " + std::string(why_not_taken(kind)));
    return Outcome::success();
}

// A whole number from low to high, the whole text.
bool whole_number(const std::string& text, long long low, long long high, int& out) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// "WxH", each side a whole number from 1 to the largest side.
Outcome parse_size(const std::string& text, RenderLook& look) {
    const std::string wrong = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(max_picture_side) +
                              ", not '" + visible_text(text) + "'";
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return Outcome::failure(wrong);
    if (!whole_number(text.substr(0, x), 1, max_picture_side, look.width) ||
        !whole_number(text.substr(x + 1), 1, max_picture_side, look.height))
        return Outcome::failure(wrong);
    if (static_cast<long long>(look.width) * look.height > max_picture_pixels)
        return Outcome::failure("--size " + visible_text(text) + " is more than " +
                                std::to_string(max_picture_pixels >> 20) + " million pixels");
    return Outcome::success();
}

// A threshold from 0 to 3 as POV-Ray's +A takes it, or "off".
Outcome parse_antialias(const std::string& text, RenderLook& look) {
    if (text == "off") {
        look.antialias = -1;
        return Outcome::success();
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !(value >= 0 && value <= 3))
        return Outcome::failure("--antialias needs a threshold from 0 to 3 or 'off', not '" + visible_text(text) +
                                "'");
    look.antialias = value;
    return Outcome::success();
}

// What the render options say together, once all are read.
Outcome check_render_options(const CommandLine& options) {
    const RenderRequest& r = options.render_options;
    if (options.render.empty()) {
        if (options.render_option_seen)
            return Outcome::failure(
                "--size, --antialias, --bands, --jobs, --hosts, --slurm and --partition need --render");
        return Outcome::success();
    }
    if (!options.model.empty())
        return Outcome::failure("--render renders a scene, not the model '" +
                                visible_text(options.model, max_name_chars) + "'");
    if (options.scene.empty()) return Outcome::failure("--render needs a scene to render");
    if (!options.script.empty() || options.headless || !options.screenshot.empty() || options.fullscreen ||
        options.scale != 0)
        return Outcome::failure(
            "--render runs without a window: it takes no --script, --headless, --screenshot, --fullscreen or "
            "--scale");
    if (r.slurm && !r.hosts_file.empty()) return Outcome::failure("--hosts and --slurm cannot go together");
    if (!r.partition.empty() && !r.slurm) return Outcome::failure("--partition needs --slurm");
    if (r.look.height > 0 && r.bands > r.look.height)
        return Outcome::failure("--bands " + std::to_string(r.bands) + " is more than the picture's " +
                                std::to_string(r.look.height) + " rows");
    return Outcome::success();
}

// The picture's name can be written: its folder is there, and a file of
// that name is an ordinary file that may be written.
Outcome check_picture_name(const std::string& picture) {
    const std::string shown = "'" + visible_text(picture, max_name_chars) + "'";
    const std::filesystem::path path(picture);
    std::error_code error;
    if (path.filename().empty()) return Outcome::failure("cannot write the picture " + shown + ": no file name");
    if (!std::filesystem::is_directory(path.parent_path(), error))
        return Outcome::failure("cannot write the picture " + shown + ": no such folder");
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) &&
        (!std::filesystem::is_regular_file(status) || ::access(picture.c_str(), W_OK) != 0))
        return Outcome::failure("cannot write the picture " + shown + ": not a writable file");
    return Outcome::success();
}

// The hosts file can be read and names a host.
Outcome check_hosts_file(const std::string& hosts) {
    const std::string shown = "hosts file '" + visible_text(hosts, max_name_chars) + "'";
    std::string text;
    switch (read_named_text(hosts, 1 << 20, text)) {
    case TextRead::done: break;
    case TextRead::too_long: return Outcome::failure(shown + " is longer than 1 MiB");
    case TextRead::not_a_file: return Outcome::failure("cannot read the " + shown + ": not a file");
    case TextRead::missing:
    case TextRead::failed: return Outcome::failure("cannot read the " + shown);
    }
    if (read_host_lines(text).empty()) return Outcome::failure("the " + shown + " names no host");
    return Outcome::success();
}

}  // namespace

Outcome parse_command_line(const std::vector<std::string>& args, CommandLine& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--scale") {
            if (!value(text)) return Outcome::failure("--scale needs a number from 1 to 8");
            int scale = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
            if (ec != std::errc{} || end != text.data() + text.size() || scale < 1 || scale > 8) {
                return Outcome::failure("--scale needs a number from 1 to 8, not '" + visible_text(text) + "'");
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
            if (!value(options.script)) return Outcome::failure("--script needs a file name");
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return Outcome::failure("--screenshot needs a file name");
        } else if (arg == "--render") {
            if (!value(options.render) || options.render.empty())
                return Outcome::failure("--render needs a picture's file name");
        } else if (arg == "--size") {
            options.render_option_seen = true;
            if (!value(text)) return Outcome::failure("--size needs WIDTHxHEIGHT");
            if (Outcome size = parse_size(text, options.render_options.look); !size) return size;
        } else if (arg == "--antialias") {
            options.render_option_seen = true;
            if (!value(text)) return Outcome::failure("--antialias needs a threshold from 0 to 3 or 'off'");
            if (Outcome antialias = parse_antialias(text, options.render_options.look); !antialias) return antialias;
        } else if (arg == "--bands" || arg == "--jobs") {
            options.render_option_seen = true;
            int& number = arg == "--bands" ? options.render_options.bands : options.render_options.jobs;
            const std::string wrong = arg + " needs a whole number from 1 to " +
                                      std::to_string(arg == "--bands" ? max_picture_side : 1024);
            if (!value(text)) return Outcome::failure(wrong);
            if (!whole_number(text, 1, arg == "--bands" ? max_picture_side : 1024, number))
                return Outcome::failure(wrong + ", not '" + visible_text(text) + "'");
        } else if (arg == "--hosts") {
            options.render_option_seen = true;
            if (!value(options.render_options.hosts_file) || options.render_options.hosts_file.empty())
                return Outcome::failure("--hosts needs a file name");
        } else if (arg == "--slurm") {
            options.render_option_seen = true;
            options.render_options.slurm = true;
        } else if (arg == "--partition") {
            options.render_option_seen = true;
            if (!value(options.render_options.partition) || options.render_options.partition.empty())
                return Outcome::failure("--partition needs a name");
        } else if (arg.empty() || arg[0] != '-') {
            if (!options.scene.empty() || !options.model.empty())
                return Outcome::failure("one scene or model at a time, not '" + visible_text(arg) + "' as well");
            // A name that a model or a triangle file has is imported; any
            // other is opened as a scene.
            (is_mesh_or_model_name(arg) ? options.model : options.scene) = arg;
        } else {
            return Outcome::failure("unknown option '" + visible_text(arg) + "'");
        }
    }
    if (options.help || options.version) return Outcome::success();
    if (Outcome render = check_render_options(options); !render) return render;
    if (options.headless && options.script.empty()) return Outcome::failure("--headless needs --script");
    return Outcome::success();
}

namespace {

// molvex --render: the names given are taken from where the program was
// started, then the scene's folder becomes the current one.
int run_render(CommandLine& options) {
    RenderRequest& request = options.render_options;
    request.picture = std::filesystem::absolute(options.render).lexically_normal().string();
    if (const Outcome checked = check_picture_name(request.picture); !checked) {
        std::fprintf(stderr, "molvex: %s\n", checked.why().c_str());
        return 2;
    }
    if (!request.hosts_file.empty()) {
        if (const Outcome checked = check_hosts_file(request.hosts_file); !checked) {
            std::fprintf(stderr, "molvex: %s\n", checked.why().c_str());
            return 2;
        }
        request.hosts_file = std::filesystem::absolute(request.hosts_file).lexically_normal().string();
    }
    std::string scene_file;
    if (const Outcome checked = enter_scene_folder(options.scene, scene_file); !checked) {
        std::fprintf(stderr, "molvex: %s\n", checked.why().c_str());
        return 2;
    }
    // Ctrl-C, SIGTERM and SIGHUP end every band and remove the job folders.
    const EndSignals signals(true);
    // A band's process that its starter left behind comes to this one, which
    // ends it before it ends itself.
    adopt_orphaned_descendants();
    const int code = render_from_command_line(scene_file, request);
    end_descendants();
    return code;
}

}  // namespace

int run_molvex(const std::vector<std::string>& args) {
    CommandLine options;
    if (const Outcome checked = parse_command_line(args, options); !checked) {
        std::fprintf(stderr, "molvex: %s\n", checked.why().c_str());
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
    if (!options.render.empty()) return run_render(options);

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

    std::string scene_file, model_file;
    if (!options.scene.empty() || !options.model.empty()) {
        // The screenshot is named from where the program was started.
        if (!options.screenshot.empty()) options.screenshot = std::filesystem::absolute(options.screenshot).string();
        const Outcome checked = options.model.empty() ? enter_scene_folder(options.scene, scene_file)
                                                      : enter_model_folder(options.model, model_file);
        if (!checked) {
            std::fprintf(stderr, "molvex: %s\n", checked.why().c_str());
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
    Opening opening{scene_file, "", model_file};
    // The user's state folder: the recovery copies and the recent scenes.
    const bool scripted = !options.script.empty();
    const std::string state = recovery_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), scripted);
    app->recovery.files = session_recovery_copy(state, scripted, opening.offered_copy);
    if (!state.empty()) app->recent.file = state + "/" + std::string(recent_scenes_file_name);
    const int code = run_until_end(*app, opening);
    if (code == 0 && script && !options.screenshot.empty() && !write_png(app->io.gfx, options.screenshot)) {
        std::fprintf(stderr, "molvex: cannot write '%s'\n",
                     visible_text(options.screenshot, max_name_chars).c_str());
    }
    chosen.close();
    return code;
}

}  // namespace molvex
