// A whole editing session through the mouse, in the YX view with snap on:
// rotated and stepped copies of a sphere from the right-click pop-up, one of
// them deleted after a No and a Yes, the first sphere picked, scaled in the
// transform dialog and copied with Edit/Copy, then the scene exported. The
// records and the exported spheres are written out by hand from the rules
// of each operation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::edit_session_test {
namespace {

// With the window from -1 to 1 and 20 grid cells, screen x 238 is world
// x 0 and x 357 is 0.5; screen y 247 is world y 0.002, which snaps to 0.
constexpr const char* session = R"(# the YX view, snap on
panel 3
panel 9
# a sphere of radius 0.2 at (0.5, 0, 0)
menu 2 5
answer 0.2
answer 0.5
answer
answer
# Copy/Rotate about the origin: 3 copies, 90 degrees apart
rclick 238 247
click 277 107
answer 90
answer 3
# Copy/Trans of the last copy: 2 copies stepped by 0.25 along x
rclick 100 300
click 358 107
answer 0.25
answer
answer
answer 2
# the slider up to object 3; Edit/Del answered No, the pop-up's Delete Yes
click 489 397
click 489 397
click 489 397
menu 1 1
click 322 207
rclick 100 300
click 115 127
click 207 207
# the first sphere picked with a click near it (picking does not snap)
click 357 247
# XForm: scale 2 2 2, OK
menu 4
click 105 227
answer 2
click 105 247
answer 2
click 105 267
answer 2
click 405 107
# Edit/Copy, its y translation retyped, OK
menu 1 2
click 105 187
answer 1
click 405 107
# File/Export, "  Pov", a file name
menu 0 6
click 207 207
answer scene.pov
)";

// Copy i of Copy/Rotate stands at (0.5, 0, 0) turned i * 90 degrees about z,
// its z rotation i * 90; the turn through the float right angle leaves
// magnitudes below 1e-7 where the exact turn gives 0. The stepped copies
// start from the third, at (0, -0.5, 0). The second rotated copy is the one
// deleted.
const std::vector<std::string> expected_records = {
    "SPH 0.2 0.0 0.0 0.0 0.5 0.0 0.0 2 2 2",
    "SPH 0.2 0.0 0.0 90.000000 0.000000 0.500000 0.000000 1 1 1",
    "SPH 0.2 0.0 0.0 270.000000 0.000000 -0.500000 0.000000 1 1 1",
    "SPH 0.2 0.0 0.0 270.000000 0.250000 -0.500000 0.000000 1 1 1",
    "SPH 0.2 0.0 0.0 270.000000 0.500000 -0.500000 0.000000 1 1 1",
    "SPH 0.2 0.0 0.0 0.0 0.5 1 0.0 2 2 2",
};

// A sphere is exported by its centre and its radius times its x scale.
const std::string expected_export = testing::pov_header("scene.pov", 11, 14, 2023) + R"(// SPHERE
object {
 sphere {<0.5 0 0> 0.4}
 texture {  }
}

// SPHERE
object {
 sphere {<0 0.5 0> 0.2}
 texture {  }
}

// SPHERE
object {
 sphere {<0 -0.5 0> 0.2}
 texture {  }
}

// SPHERE
object {
 sphere {<0.25 -0.5 0> 0.2}
 texture {  }
}

// SPHERE
object {
 sphere {<0.5 -0.5 0> 0.2}
 texture {  }
}

// SPHERE
object {
 sphere {<0.5 1 0> 0.4}
 texture {  }
}

)";

TEST(EditSession, CopiesDeletionPickTransformAndCopyGiveTheExpectedScene) {
    testing::TempDir dir;
    EXPECT_EQ(testing::play_session(dir, session), 0);
    EXPECT_EQ(testing::read_file(dir.file("scene.pov")), testing::with_crlf(expected_export));

    // The same session in process, for the records themselves.
    testing::Session s(session);
    s.run();
    const SceneList& scene = s.app.scene;
    EXPECT_EQ(testing::records_of(scene), expected_records);
    EXPECT_EQ(scene.current, 6);
    EXPECT_EQ(scene.csg_depth, 0);
    EXPECT_EQ(s.devices.bells(), 0);
    EXPECT_TRUE(s.devices.finished());
}

}  // namespace
}  // namespace molvex::edit_session_test
