// Preparing a render's job folder. The scene is read as File/Open reads it,
// the records that name files outside the scene's folder are set aside,
// and what remains is opened in a headless session whose view is the one
// File/Open leaves at start (the saved limits, the Iso view), then exported
// from the scene's folder exactly as File/Export exports it.
#include "commands/export/render_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "commands/export/raytracer_box.h"
#include "commands/scene/scene_file_commands.h"
#include "export/export_shared.h"
#include "export/pov_camera.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "platform/script.h"
#include "scene/record_type.h"
#include "scene/records.h"
#include "scene/scene_files.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

namespace {

// The scene as it will be opened for the render, beside the job's own
// folder: its records are the scene's less those set aside.
constexpr const char* job_scene_folder = "scene";
constexpr const char* job_scene_name = "SCENE.CAD";

// The names POV-Ray's folder holds of its own; a picture of the scene
// under one of them cannot go along.
constexpr std::array<std::string_view, 4> own_names = {job_export_name, "MOLVEX_C.INC", job_ini_name, "BAND.SH"};

// A height-field picture that goes along: where the export names it (and
// so where POV-Ray looks for it, from the job's folder) and the file read.
struct Carried {
    std::vector<std::string> folders;  // to make first, in order, relative to the job's folder
    std::string name;                  // the copy, relative to the job's folder
    std::string real_path;
};

// Where a picture named as the export names it goes in the job's folder:
// every folder that the name passes through is made, so that POV-Ray
// resolves the very name the export writes. False when the name is
// absolute, leads out of the folder, or is one of the job's own names.
bool place_in_job(const std::string& as_exported, Carried& carried) {
    const std::filesystem::path name(as_exported);
    if (name.empty() || name.is_absolute()) return false;
    std::vector<std::string> parts;
    for (const auto& part : name) parts.push_back(part.string());
    std::vector<std::string> at;  // the folder reached so far
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "." || parts[i].empty()) continue;
        if (parts[i] == "..") {
            if (at.empty()) return false;
            at.pop_back();
            continue;
        }
        at.push_back(parts[i]);
        std::string folder;
        for (const std::string& p : at) folder += (folder.empty() ? "" : "/") + p;
        carried.folders.push_back(folder);
    }
    const std::string& file = parts.back();
    if (file == "." || file == ".." || file.empty()) return false;
    if (at.empty())
        for (std::string_view own : own_names)
            if (same_ignoring_case(file, own)) return false;
    for (const std::string& p : at) carried.name += p + "/";
    carried.name += file;
    return true;
}

// Copies an ordinary file through the program's file writer.
bool copy_file(const std::string& from, const std::string& to) {
    InputFile in = open_input_file(from);
    if (!in.is_open()) return false;
    bool read_whole = true;
    const Outcome written = write_whole_file(to, [&](std::FILE* out) {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const std::size_t got = in.read(buffer.data(), buffer.size());
            if (got == 0) break;
            if (std::fwrite(buffer.data(), 1, got, out) != got) return;
        }
        read_whole = in.unchanged();
    });
    return written.ok() && read_whole;
}

// The folder the program stands in, as a descriptor to come back to.
class ComeBack {
public:
    ComeBack() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~ComeBack() {
        if (fd_ >= 0) {
            [[maybe_unused]] const int back = ::fchdir(fd_);
            ::close(fd_);
        }
    }
    ComeBack(const ComeBack&) = delete;
    ComeBack& operator=(const ComeBack&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string ini_text(int width, int height, double antialias) {
    // DOS text, as every text file of the system.
    std::string text = "; One band of a MOLVEX render: the rows come on the command line.\r\n";
    auto line = [&](const std::string& l) { text += l + "\r\n"; };
    line("Input_File_Name=" + std::string(job_export_name));
    line("Include_Header=MOLVEX_C.INC");
    line("Version=1.0");
    line("Width=" + std::to_string(width));
    line("Height=" + std::to_string(height));
    if (antialias >= 0) {
        char threshold[32];
        std::snprintf(threshold, sizeof threshold, "%g", antialias);
        line("Antialias=on");
        line(std::string("Antialias_Threshold=") + threshold);
    } else {
        line("Antialias=off");
    }
    // Pinned, so that a band starting on a block renders as the whole does.
    line("Render_Block_Size=32");
    // The bands are the parallel work: one thread each.
    line("Work_Threads=1");
    line("Output_File_Type=N");
    line("Output_Alpha=off");
    line("Display=off");
    line("Pause_When_Done=off");
    return text;
}

}  // namespace

Result<PreparedJob> prepare_render_job(const std::string& scene_file, const std::string& job_folder,
                                       const RenderLook& look) {
    PreparedJob prepared;

    const QuotedLines records = read_quoted_lines(scene_file, record_chars, max_objects, ExtraLines::refused);
    if (!records.opened || !records.fits) return Result<PreparedJob>::failed("the scene cannot be read");
    QuotedLines textures = read_quoted_lines(companion_file(scene_file, ".TEX"), texture_chars, records.lines.size(),
                                             ExtraLines::ignored);
    textures.lines.resize(records.lines.size());

    // The records whose files can go along, and the pictures that go.
    SceneList kept;
    std::vector<Carried> carried;
    for (std::size_t i = 0; i < records.lines.size(); ++i) {
        const ParsedRecord record = parse_record(records.lines[i]);
        const bool picture = record.type == RecordType::height_field;
        if (picture || is_mesh(record.type)) {
            const std::string name(record_word(record.words, 2));
            const std::string shown = "'" + visible_text(name, max_name_chars) + "'";
            // Only what the scene's folder holds goes along: no yes can be
            // asked here, so a file outside it counts as missing.
            std::optional<std::string> real = readable_record_file(name, OutsideReads::refused);
            if (real && !is_regular_file(*real)) real.reset();
            if (!real) {
                const bool there = ::access(find_record_file(name).c_str(), F_OK) == 0;
                prepared.warnings.push_back("left out of the render: " + shown +
                                            (there ? " lies outside the scene's folder" : " is missing"));
                continue;
            }
            Carried copy{.folders = {}, .name = {}, .real_path = *real};
            const std::optional<std::string> exported =
                picture ? height_field_file(name, OutsideReads::refused) : "";
            if (picture && !(exported && place_in_job(*exported, copy))) {
                prepared.warnings.push_back("left out of the render: " + shown +
                                            " cannot be named inside the render's folder");
                continue;
            }
            if (picture) carried.push_back(copy);
        }
        ++kept.count;
        kept.record(kept.count) = records.lines[i];
        kept.texture(kept.count) = textures.lines[i];
    }

    // The scene opened as at start: a fresh session, File/New's view, then
    // File/Open of the records kept, with the scene's own limits.
    ScriptDevices devices({});
    auto app = std::make_unique<App>(devices);
    start_graphics(app->io);
    mouse_reset(app->io);
    new_scene(*app);
    WorldRect limits = app->view.requested;
    read_world_limits(companion_file(scene_file, ".WRL"), limits);

    const std::string scene_copy_folder = job_folder + "/" + job_scene_folder;
    const std::string sent = job_folder + "/" + job_sent_folder;
    std::error_code made;
    std::filesystem::create_directory(scene_copy_folder, made);
    if (!made) std::filesystem::create_directory(sent, made);
    if (made) return Result<PreparedJob>::failed("cannot make the render's folder: " + made.message());
    if (!write_scene_files(scene_copy_folder + "/" + job_scene_name, kept, limits))
        return Result<PreparedJob>::failed("cannot write the scene into the render's folder");
    {
        // Opened where nothing of the scene's folder is: the records kept
        // name only files inside it, and the drawing needs none of them.
        const ComeBack back;
        if (!back.ok() || ::chdir(scene_copy_folder.c_str()) != 0 || !open_scene_file(*app, job_scene_name))
            return Result<PreparedJob>::failed("the scene cannot be opened");
    }
    // The export reads the mesh files afresh, from the scene's folder.
    MeshCache meshes;

    const RenderSize size = drawing_area_render_size(app->view);
    prepared.width = look.width > 0 ? look.width : size.width;
    prepared.height = look.height > 0 ? look.height : size.height;

    if (!write_pov_export(sent + "/" + job_export_name, app->scene, meshes, app->view, job_export_name,
                          devices.today()))
        return Result<PreparedJob>::failed("cannot write the export into the render's folder");
    for (const Carried& copy : carried) {
        for (const std::string& folder : copy.folders) {
            std::error_code ignored;
            std::string path = sent;
            path += '/';
            path += folder;
            std::filesystem::create_directory(path, ignored);
        }
        if (!copy_file(copy.real_path, sent + "/" + copy.name))
            return Result<PreparedJob>::failed("cannot copy '" + visible_text(copy.name, max_name_chars) +
                                               "' into the render's folder");
    }
    const ExportNotes notes = export_notes(app->scene, meshes);
    if (!notes.missing_file.empty())
        prepared.warnings.push_back("missing file: '" + visible_text(notes.missing_file, max_name_chars) + "'");
    if (notes.unnamed_object != 0)
        prepared.warnings.push_back("the name of object " + std::to_string(notes.unnamed_object) +
                                    " is not used: not an identifier");

    const std::string ini = ini_text(prepared.width, prepared.height, look.antialias);
    if (!write_whole_file(sent + "/" + job_ini_name, [&](std::FILE* out) { std::fputs(ini.c_str(), out); }))
        return Result<PreparedJob>::failed("cannot write the render's settings");
    return prepared;
}

}  // namespace molvex
