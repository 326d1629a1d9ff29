// The preview: export, render in a child process that the main loop's
// devices keep waiting on (the window stays drawn, Escape cancels), then
// the picture shown. Nothing here touches the scene or the view; the two
// notices put back the screen under them.
#include "commands/export/preview.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/export/raytracer_box.h"
#include "export/pov_camera.h"
#include "export/pov_templates.h"
#include "platform/child_process.h"
#include "platform/end_request.h"
#include "platform/files/reading.h"
#include "platform/rgb_picture.h"
#include "ui/modal.h"
#include "ui/notice.h"

namespace molvex {

namespace {

constexpr std::string_view preview_folder_prefix = "molvex-preview-";
constexpr std::string_view scene_name = pov_export_name;
constexpr std::string_view picture_name = "preview.png";
constexpr std::string_view log_name = "povray.log";
// The link in the temporary folder to the user's folder, which POV-Ray
// takes as its library path: a fixed name, so that no folder's name
// reaches its command line, where blanks would split it into options.
constexpr std::string_view library_link_name = "library";
// The share of the machine's memory that POV-Ray may take: a scene can ask
// for any amount (a small picture declaring a huge size, as a height field,
// asks for gigabytes), and the session beside it must go on.
constexpr std::uint64_t povray_memory_share = 2;
// How long each look at the child and each spell of the devices' own
// waiting last: together about the time of a frame.
constexpr int preview_poll_ms = 15;
// The part of the log that a failure's reason is looked for in.
constexpr std::size_t log_bytes_read = 1 << 16;

// The start of the log; whatever could be read of it, nothing when it cannot.
std::string read_log(const std::string& path) {
    std::string text;
    read_named_text(path, log_bytes_read, text);
    return text;
}

// Waits for the render with the notice up; false when Escape ended it.
// The end of the program (a signal, the window's close) ends the wait, and
// with it the render.
bool wait_for_render(App& app, ChildProcess& child) {
    const NoticeBox status(app.io, "Rendering with POV-Ray...  Escape cancels");
    for (;;) {
        // Keys typed meanwhile are the render's: Escape ends it, others go.
        if (escape_typed_while_waiting(app.io, preview_poll_ms)) {
            child.kill();
            return false;
        }
        if (child.wait_for_end(preview_poll_ms)) return true;
    }
}

// Whether POV-Ray's log tells that an allocation failed, in any of the
// ways it says so.
bool out_of_memory(std::string_view log) {
    for (const std::string_view said : {"Out of memory", "Insufficient memory", "bad_alloc"})
        if (log.find(said) != std::string_view::npos) return true;
    return false;
}

std::string failure_of(const ChildProcess& child, const std::string& log) {
    if (out_of_memory(log)) return "POV-Ray ran out of memory";
    if (const std::string error = render_error_in_log(log); !error.empty()) return "POV-Ray: " + error;
    if (child.end_signal()) return "POV-Ray was ended by signal " + std::to_string(*child.end_signal());
    if (child.exit_code() && *child.exit_code() != 0)
        return "POV-Ray failed with exit code " + std::to_string(*child.exit_code());
    return "POV-Ray made no picture";
}

}  // namespace

std::string render_error_in_log(std::string_view log) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string_view::npos) end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const size_t error = line.find("Error");
        if (error == std::string_view::npos) continue;
        // "File 'x' line 7: Parse Error: ..." says most from its last part
        // that begins before "Error".
        const size_t colon = line.rfind(": ", error);
        if (colon != std::string_view::npos) line.remove_prefix(colon + 2);
        std::string text(line);
        // POV-Ray wraps a long message onto lines that begin with a blank.
        for (size_t next = i + 1; next < lines.size() && !lines[next].empty() && lines[next][0] == ' '; ++next)
            text += std::string(lines[next]);
        std::string printable;
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) printable += c;
        while (!printable.empty() && printable.back() == ' ') printable.pop_back();
        return printable;
    }
    return "";
}

void preview_render(App& app) {
    if (app.scene.count <= 0) return refuse_with_notice(app.io, "Nothing to render: the scene is empty");
    const std::string povray = find_on_path("povray");
    if (povray.empty()) return refuse_with_notice(app.io, "POV-Ray is not installed: no povray on the PATH");
    const TemporaryFolder folder(preview_folder_prefix);
    if (folder.path().empty())
        return refuse_with_notice(app.io, "No temporary folder for the render: " + folder.failure());

    // POV-Ray reads and writes what a scene tells it in its current folder
    // and takes options from a povray.ini there and under HOME, and a scene
    // may come from anyone: it runs in the temporary folder with a HOME of
    // its own, finds the user's files (height fields, includes) through its
    // library path, a link to the user's folder, and can write nowhere but
    // in the temporary folder. POV-Ray's own I/O restrictions are not
    // relied on: Debian's 3.7.0.10 lets a scene write anywhere whatever its
    // povray.conf files say, even "read-only", so the kernel keeps the
    // writes in (through the link too). Every name on its command line is
    // a fixed one in the folder it runs in.
    std::error_code no_folder;
    const std::string user_folder = std::filesystem::current_path(no_folder).string();
    if (no_folder) return refuse_with_notice(app.io, "The current folder cannot be told to POV-Ray");
    const std::string home = folder.file("home");
    if (::mkdir(home.c_str(), 0700) != 0 ||
        ::symlink(user_folder.c_str(), folder.file(library_link_name).c_str()) != 0)
        return refuse_with_notice(app.io, "No temporary folder for the render: " + folder.path());

    const std::string scene_file = folder.file(scene_name);
    if (const Outcome fits = export_fits(scene_file, app.scene, pov_triangle_line); !fits)
        return refuse_with_notice(app.io, fits.why());
    if (!write_pov_export(scene_file, app.scene, app.meshes, app.view, scene_name, app.io.devices->today()))
        return refuse_with_notice(app.io, "The scene could not be written for POV-Ray");
    const RenderSize size = drawing_area_render_size(app.view);
    const std::vector<std::string> arguments = {
        povray,
        "+MV1.0",
        "+HI" + camera_include_name(scene_name),
        "+I" + std::string(scene_name),
        "+O" + std::string(picture_name),
        "+FN",
        "+W" + std::to_string(size.width),
        "+H" + std::to_string(size.height),
        "+L" + std::string(library_link_name),
        "-D",
        "-P",
    };
    ChildProcess::Setting setting;
    setting.folder = folder.path();
    setting.environment = {"HOME=" + home, "TMPDIR=" + folder.path(), "POVINI"};
    setting.writable_folder = folder.path();
    setting.memory_limit_bytes = machine_memory_bytes() / povray_memory_share;
    ChildProcess child;
    if (const Outcome started = child.start(arguments, folder.file(log_name), setting); !started)
        return refuse_with_notice(app.io, "POV-Ray could not start: " + started.why());
    if (!wait_for_render(app, child)) return;
    // An end asked for as the render ended: nothing is shown or written.
    end_if_requested();

    const std::optional<RgbPicture> picture =
        child.exit_code() == 0 ? read_png_picture(folder.file(picture_name)) : std::nullopt;
    if (!picture) return refuse_with_notice(app.io, failure_of(child, read_log(folder.file(log_name))));
    if (const Outcome shown = app.io.devices->show_picture(*picture); !shown)
        return refuse_with_notice(app.io, shown.why());
    tell_what_export_left_out(app.io, app.scene, app.meshes);
}

void remove_abandoned_previews() { remove_abandoned_folders(preview_folder_prefix); }

}  // namespace molvex
