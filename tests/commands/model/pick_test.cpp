// Picking: which object a click makes current, over which axes, within what
// reach; and the magenta highlight of the picked object.
#include "commands/model/pick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "view/wireframes.h"

namespace molvex::pick_test {
namespace {

using testing::Session;

// Builds a sphere record with the radius as its first word, three zero words, then the centre x y
// z and a unit scale; %g prints 1000.5 as "1000.5" and whole numbers without a fraction.
std::string sphere_at(float x, float y, float z, float radius = 1) {
    char text[100];
    std::snprintf(text, sizeof text, "SPH %g 0.0 0.0 0.0 %g %g %g 1 1 1", radius, x, y, z);
    return text;
}

// One world unit per pixel of the drawing area: local pixel (x, y) is world
// (x - 238, 230 - y), so clicks land on whole world coordinates.
void use_unit_pixels(App& app) { ASSERT_TRUE(set_world_window(app.view, {-238, -231, 238, 230})); }

// Inverts the mapping set by use_unit_pixels, e.g. world (90, 5) becomes local pixel (328, 225);
// the cast truncates, so only whole or positive-fraction coordinates land exactly.
void click_at_world(App& app, float u, float v) {
    pick_object(app, static_cast<int>(u + 238), static_cast<int>(230 - v));
}

// The current index counts records from 1, with 0 meaning no current object, as the cases below
// use it.
void set_up(Session& s, ViewCode view, const std::vector<std::string>& records, int current) {
    s.use_view(view);
    use_unit_pixels(s.app);
    for (const std::string& record : records) append_record(s.app.scene, record);
    s.app.scene.current = static_cast<int16_t>(current);
}

TEST(PickObject, NearestObjectOverTheAxesTheClickDoesNotLeaveAtZero) {
    const struct {
        const char* name;
        ViewCode view;
        std::vector<std::string> records;
        int current_before;
        float u, v;
        // u and v are the click's world coordinates on the view's two axes; the reach cases show
        // 1000.5 units is picked and 1001 is not.
        int current_after;
    } cases[] = {
        {"nearest of three",
         ViewCode::yx,
         {sphere_at(5, 5, 0), sphere_at(1, 2, 0), sphere_at(-3, -3, 0)},
         0,
         1,
         1,
         2},
        {"equal distances: the earlier object", ViewCode::yx, {sphere_at(1, 2, 0), sphere_at(1, 0, 0)}, 0, 1, 1, 1},
        {"equal distances, other order", ViewCode::yx, {sphere_at(1, 0, 0), sphere_at(1, 2, 0)}, 0, 1, 1, 1},
        {"a click on y = 0 leaves y out", ViewCode::yx, {sphere_at(3, 0, 0), sphere_at(2, 50, 0)}, 0, 2, 0, 2},
        {"YX never compares z", ViewCode::yx, {sphere_at(3, 1, 0), sphere_at(2, 1, 900)}, 0, 2, 1, 2},
        {"ZX never compares y", ViewCode::zx, {sphere_at(2, 0, 0), sphere_at(2, 100, 3)}, 0, 2, 3, 2},
        {"YZ never compares x", ViewCode::yz, {sphere_at(0, 2, 0), sphere_at(100, 2, 3)}, 0, 3, 2, 2},
        {"meshes and brackets are never picked",
         ViewCode::yx,
         {"RAW m.raw 0.0 0.0 0.0 1 1 0 1 1 1", "UNION", sphere_at(50, 50, 0), "SWP s.raw 0.0 0.0 0.0 1 1 0 1 1 1",
          "ENDF"},
         5,
         1,
         1,
         3},
        {"lights and height fields take part",
         ViewCode::yx,
         {sphere_at(9, 9, 0), "HFL h.gif 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "LTS 0.0 0.0 0.0 1 1 0 1 1 1"},
         0,
         1,
         1,
         3},
        {"a record without its translation is never picked",
         ViewCode::yx,
         {"CYL 1 2 0 0 0 62", sphere_at(50, 50, 0)},
         0,
         62,
         1,
         2},
        {"a record without its last scale word is never picked",
         ViewCode::yx,
         {"CYL 1 2 0 0 0 0 0 0 1 1", sphere_at(50, 50, 0)},
         0,
         1,
         1,
         2},
        {"a record that holds its whole transform is picked",
         ViewCode::yx,
         {"CYL 1 2 0 0 0 0 0 0 1 1 1", sphere_at(50, 50, 0)},
         0,
         1,
         1,
         1},
        {"just within 1000 units", ViewCode::yx, {"UNION", sphere_at(1000.5f, 0, 0)}, 1, 1, 0, 2},
        {"1000 units away is out of reach: current kept",
         ViewCode::yx,
         {"UNION", sphere_at(1001, 0, 0)},
         1,
         1,
         0,
         1},
        {"nothing to pick: no current kept", ViewCode::yx, {"UNION", "ENDF"}, 0, 0, 0, 0},
    };
    // A fresh session per case keeps records and the current index from one case out of the next.
    for (const auto& c : cases) {
        Session s;
        set_up(s, c.view, c.records, c.current_before);
        click_at_world(s.app, c.u, c.v);
        EXPECT_EQ(s.app.scene.current, c.current_after) << c.name;
    }
}

// The picked object turns magenta, the one current before back to white; a
// click that picks nothing draws nothing.
TEST(PickObject, HighlightsThePickedObjectAndWhitensTheOldOne) {
    // Two spheres of radius 20 at x = -100 and x = 100 with sphere 1 current, plus a UNION record
    // that is later made current without being drawn as a shape.
    Session s;
    set_up(s, ViewCode::yx, {sphere_at(-100, 0, 0, 20), sphere_at(100, 0, 0, 20), "UNION"}, 1);
    redraw_scene(s.app.io, s.app.view, s.app.scene, s.app.meshes);
    const Graphics& g = s.app.io.gfx;
    // Counts pixels of one colour in a square reaching 25 pixels each way around a sphere's
    // centre; drawing_left and drawing_top turn local pixels into screen pixels.
    auto colour_count = [&](int centre_x, int colour) {
        const int x = drawing_left + centre_x + 238, y = drawing_top + 230;
        return testing::count_colour(g, x - 25, y - 25, x + 25, y + 25, colour);
    };

    // The click is about 11.2 units from sphere 2 and about 190 from sphere 1, so sphere 2 is
    // picked.
    click_at_world(s.app, 90, 5);
    EXPECT_EQ(s.app.scene.current, 2);
    EXPECT_GT(colour_count(100, magenta), 20);
    EXPECT_EQ(colour_count(100, white), 0);
    EXPECT_EQ(colour_count(-100, magenta), 0);

    click_at_world(s.app, -90, 5);
    EXPECT_EQ(s.app.scene.current, 1);
    EXPECT_GT(colour_count(-100, magenta), 20);
    EXPECT_EQ(colour_count(100, magenta), 0) << "the old current object is white again";
    EXPECT_GT(colour_count(100, white), 20);

    // Picks the object that is already current, so its highlight must not be redrawn white.
    click_at_world(s.app, -95, 0);
    EXPECT_EQ(colour_count(-100, white), 0) << "picked again, it stays magenta";

    // The current index moves to the UNION without a redraw, so the screen still shows sphere 1
    // magenta when the out-of-reach click is compared.
    s.app.scene.current = 3;
    const auto before = testing::screen_copy(g);
    click_at_world(s.app, 1101, 0);  // 1001 units from the nearer sphere
    EXPECT_EQ(s.app.scene.current, 3);
    testing::expect_screen_unchanged(g, before);
}

}  // namespace
}  // namespace molvex::pick_test
