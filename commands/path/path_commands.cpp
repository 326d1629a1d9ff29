// The Path menu. The generators append a path record and write its file
// from the entered points or from a formula built in the plane of the view;
// Load appends a record for an existing file; Save bakes every path record's
// transform into a file of its own. Points are world coordinates.
#include "commands/path/path_commands.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "commands/path/command_helpers.h"
#include "commands/scene/outside_reads.h"
#include "path/path_geometry.h"
#include "path/point_files.h"
#include "scene/record_type.h"
#include "scene/records.h"
#include "ui/notice.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// The plane that a formula path is drawn in, by the current view.
CurvePlane plane_of_view(ViewCode code) {
    if (code == ViewCode::yz) return CurvePlane::zy;
    if (code == ViewCode::zx) return CurvePlane::xz;
    return CurvePlane::xy;
}

// The common ending of every generator: the file, then the record that
// names it. Once both are done the entered points are used up and point
// entry is off. A full scene rings the bell and writes no file; a file that
// cannot be written is reported and leaves the scene and the points as they
// are. The name is taken as a record's: only into the current folder or
// below it.
void finish_path(App& app, const std::string& name, const std::vector<Point3>& points,
                 bool redraw_when_unwritten = false) {
    bool tried = false;
    const bool added = add_written_file_object(app, "PTH", name, [&] {
        tried = true;
        return write_path_file(app.meshes, name, points, WritePlace::below_current_folder);
    });
    if (!added) {
        if (redraw_when_unwritten && tried) redraw_scene(app.io, app.view, app.scene, app.meshes);
        return;
    }
    app.view.entered_count = 0;
    app.view.point_entry_flag = false;
    redraw_scene(app.io, app.view, app.scene, app.meshes);
}

// The formula paths ask alike: a file name, two values that must both be
// above the zero threshold (an empty answer, a negative one or one too
// small ends the command), and a count; the points lie in the plane of the
// view.
using FormulaPath = std::vector<Point3> (*)(float first, float second, int segments, CurvePlane plane);

void formula_path(App& app, std::string_view first_question, std::string_view second_question, FormulaPath points) {
    const std::string name = ask_file_name(app, "Filename:");
    if (name.empty()) return;
    float first = 0, second = 0;
    if (!ask_size(app, first_question, first) || !ask_size(app, second_question, second)) return;
    const int segments = ask_count(app, "# of segments (>1)");
    if (segments < 1) return;
    finish_path(app, name, points(first, second, segments, plane_of_view(app.view.view_code)));
}

}  // namespace

void path_freehand(App& app) {
    if (app.view.entered_count <= 0) return;
    const std::string name = ask_file_name(app, "filename:");
    if (name.empty()) return;
    finish_path(app, name, entered_point_list(app), true);
}

void path_linear(App& app) {
    if (app.view.entered_count < 2) return;
    const std::string name = ask_file_name(app, "Filename:");
    if (name.empty()) return;
    const int segments = ask_count(app, "# of segments");
    if (segments < 1) return;
    finish_path(app, name, linear_path(app.view.entered_points[0], app.view.entered_points[1], segments));
}

void path_circular(App& app) { formula_path(app, "Enter radius", "Enter arc angle", circular_path); }

void path_parabola(App& app) { formula_path(app, "Enter parabola coefficient", "Enter height", parabola_path); }

void path_helix(App& app) { formula_path(app, "Enter radius", "Enter height", helix_path); }

void path_load(App& app) {
    const std::string name = ask_file_name(app, "filename:");
    if (name.empty()) return;
    // The file is not read here: the redraw draws it when it exists.
    ask_about_typed_name(app, name);
    if (!add_file_object(app, "PTH", name)) return;
    redraw_scene(app.io, app.view, app.scene, app.meshes);
}

void path_save(App& app) {
    const SceneList& scene = app.scene;
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        if (record.type != RecordType::path) continue;
        const Transform transform = in_radians(record.transform);
        const std::string source(record_word(record.words, 2));

        // The whole source is read before the output is opened: the output
        // may be the source itself (a source named "spiral.pth", in any case
        // of letters), and opening it for writing would empty it.
        const PathFile path = read_path_file(source, scene.outside_reads);
        if (!path.opened) continue;

        // The names come from records, and a record may come from a scene
        // file that someone else wrote: the output goes only into the
        // current folder or below it.
        const std::string output = baked_path_name(source);
        if (!stays_below_current_folder(output)) {
            app.io.devices->bell();
            continue;
        }
        std::vector<Point3> baked;
        baked.reserve(path.points.size());
        for (const Point3& p : path.points) baked.push_back(bake_path_point(p, transform));
        if (const Outcome written =
                write_path_file_terminated(app.meshes, output, baked, WritePlace::below_current_folder);
            !written)
            refuse_with_notice(app.io, written.why());
    }
}

}  // namespace molvex
