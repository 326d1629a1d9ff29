// Choosing the current object: the object list, and picking, the nearest
// object to a click by the objects' translations in world coordinates, with
// its magenta highlight in the drawing area.
#include "commands/model/pick.h"

#include "app/app.h"
#include "app/main_screen.h"
#include "scene/record_type.h"
#include "ui/dialogs/list_dialogs.h"
#include "ui/modal.h"
#include "ui/services.h"
#include "view/click_point.h"
#include "view/view_state.h"
#include "view/wireframes.h"

namespace molvex {

namespace {

// Objects farther than 1000 units from the click are out of reach.
constexpr double reach_squared = 1000000;

// The object whose translation lies nearest to the click point, over the
// axes on which the point is not 0: the axis the view looks along is always
// 0, and so is a shown axis when the click lies on it. Of two objects at the
// same distance the earlier wins. CSG brackets, meshes and records of no
// known type have no position to pick by, and neither has a record too short
// to hold its type's nine transform words: the edit pop-up would refuse it.
// 0 when no object is within reach.
int nearest_object(const SceneList& scene, Point3 click) {
    double best = reach_squared;
    int nearest = 0;
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        if (is_mesh(record.type) || transform_position(record.type) == 0) continue;
        if (word_count(record.words) < record_word_count(record.type)) continue;
        Point3 t = record.transform.translation;
        double d = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double c = component(click, axis);
            if (c == 0) continue;
            const double difference = component(t, axis) - c;
            d += difference * difference;
        }
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace

void select_object(App& app) {
    select_object_from_list(app.io, app.scene, [&app] { redraw_drawing_area(app); });
}

void pick_object(App& app, int x, int y) {
    SceneList& scene = app.scene;
    const int old = scene.current;
    float u = 0, v = 0;
    screen_to_world(app.view, x, y, u, v);
    const Point3 click = click_point(app.view.view_code, u, v).point;
    if (scene.count <= 0) return;
    const int nearest = nearest_object(scene, click);
    if (nearest == 0) return;

    Graphics& gfx = app.io.gfx;
    {
        CursorHidden hidden(app.io);
        gfx.setcolor(magenta);
        const ViewportScope area(gfx, drawing_viewport(app.view));
        draw_record(app.io, app.view, scene.record(nearest), app.meshes, scene.outside_reads);
        scene.set_current(nearest);
        // The object current before goes back to white.
        gfx.setcolor(white);
        if (old != nearest && old >= 1 && old <= scene.count)
            draw_record(app.io, app.view, scene.record(old), app.meshes, scene.outside_reads);
    }
}

}  // namespace molvex
