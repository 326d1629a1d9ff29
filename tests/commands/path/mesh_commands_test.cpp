// Sweep and Extrude driven by scripted answers: the exact lines of the mesh
// file in each view, the quad split's triangle order, the profile turned
// pass by pass and the record; the checks that end a command are tried with
// those of the path generators. World coordinates; files in a fresh current
// folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/path/path_commands.h"
#include "tests/commands/path/written_object.h"
#include "tests/support/files.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/view_state.h"

namespace molvex::mesh_commands_test {
namespace {

using Command = std::function<void(App&)>;
using testing::Session;

struct MeshCase {
    const char* what;
    ViewCode view;
    std::vector<Point3> entered;
    std::string script;
    std::string lines;  // "\n" stands for CR LF
};

void expect_mesh(const MeshCase& c, const Command& command, const char* type) {
    SCOPED_TRACE(c.what);
    testing::TempDir folder;
    folder.enter();
    testing::expect_written_object(c.script, c.view, c.entered, command, "M.RAW", c.lines,
                                   std::string(type) + " M.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
}

TEST(Extrude, PushesTheProfileAlongTheAxisTheViewDoesNotShow) {
    const MeshCase cases[] = {
        {"YX: along +z",
         ViewCode::yx,
         {{0, 0, 0}, {1, 0, 0}},
         "answer M.RAW\nanswer 2\n",
         "1 0 0 0 0 0 0 0 2\n1 0 2 1 0 0 0 0 2\n"},
        {"YZ: along -x",
         ViewCode::yz,
         {{0, 0, 0}, {0, 0, 1}},
         "answer M.RAW\nanswer 2\n",
         "0 0 1 0 0 0 -2 0 0\n-2 0 1 0 0 1 -2 0 0\n"},
        {"ZX: along -y",
         ViewCode::zx,
         {{0, 0, 0}, {1, 0, 0}},
         "answer M.RAW\nanswer 2\n",
         "1 0 0 0 0 0 0 -2 0\n1 -2 0 1 0 0 0 -2 0\n"},
        {"three points: segment by segment",
         ViewCode::iso,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         "answer M.RAW\nanswer 0.5\n",
         "1 0 0 0 0 0 0 0 0.5\n1 0 0.5 1 0 0 0 0 0.5\n1 1 0 1 0 0 1 0 0.5\n1 1 0.5 1 1 0 1 0 0.5\n"},
    };
    for (const MeshCase& c : cases) expect_mesh(c, extrude_profile, "RAW");
}

TEST(Sweep, TurnsTheProfilePassByPass) {
    // The step of 45 degrees is the float 0.7853982, a little over a right
    // angle's half, so cos 90 degrees comes out as -2.18557e-08.
    const MeshCase cases[] = {
        {"YX: about y, 90 degrees in 2 steps",
         ViewCode::yx,
         {{1, 0, 0}, {1, 1, 0}},
         "answer M.RAW\nanswer 90\nanswer 2\n",
         "1 1 0 1 0 0 0.707107 0 -0.707107\n"
         "0.707107 1 -0.707107 1 1 0 0.707107 0 -0.707107\n"
         "0.707107 1 -0.707107 0.707107 0 -0.707107 -2.18557e-08 0 -1\n"
         "-2.18557e-08 1 -1 0.707107 1 -0.707107 -2.18557e-08 0 -1\n"},
        {"YX: -90 degrees turns the other way",
         ViewCode::yx,
         {{1, 0, 0}, {1, 1, 0}},
         "answer M.RAW\nanswer -90\nanswer 2\n",
         "1 1 0 1 0 0 0.707107 0 0.707107\n"
         "0.707107 1 0.707107 1 1 0 0.707107 0 0.707107\n"
         "0.707107 1 0.707107 0.707107 0 0.707107 -2.18557e-08 0 1\n"
         "-2.18557e-08 1 1 0.707107 1 0.707107 -2.18557e-08 0 1\n"},
        {"ZX: about z",
         ViewCode::zx,
         {{1, 0, 0}, {1, 0, 1}},
         "answer M.RAW\nanswer 90\nanswer 2\n",
         "1 0 1 1 0 0 0.707107 0.707107 0\n"
         "0.707107 0.707107 1 1 0 1 0.707107 0.707107 0\n"
         "0.707107 0.707107 1 0.707107 0.707107 0 -2.18557e-08 1 0\n"
         "-2.18557e-08 1 1 0.707107 0.707107 1 -2.18557e-08 1 0\n"},
        {"one point: no band, an empty file", ViewCode::yx, {{1, 0, 0}}, "answer M.RAW\nanswer 90\nanswer 2\n", ""},
    };
    for (const MeshCase& c : cases) expect_mesh(c, sweep_profile, "SWP");
}

// The redraw that ends a sweep comes before the points are used up: it
// shows the profile turned through the whole angle.
TEST(Sweep, TheLastRedrawShowsTheTurnedProfile) {
    testing::TempDir folder;
    folder.enter();
    Session s("answer M.RAW\nanswer 90\nanswer 2\n");
    s.use_view(ViewCode::yz);
    s.enter_points({{1, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(s.command(sweep_profile));
    // Turned a right angle about y, the profile stands at z = -1 from y = 0
    // to y = 1; the YZ view shows z across and y up.
    const LocalPixel bottom = point_to_pixel(s.app.view, {0, 0, -1});
    const LocalPixel top = point_to_pixel(s.app.view, {0, 1, -1});
    ASSERT_GE(s.trace.markers.size(), 2u);
    const auto& last = s.trace.markers;
    EXPECT_EQ(last[last.size() - 2].x, bottom.x);
    EXPECT_EQ(last[last.size() - 2].y, bottom.y);
    EXPECT_EQ(last.back().x, top.x);
    EXPECT_EQ(last.back().y, top.y);
}

}  // namespace
}  // namespace molvex::mesh_commands_test
