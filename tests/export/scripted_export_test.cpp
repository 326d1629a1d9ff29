// A whole session through the menus that makes a record of every type: one
// of each primitive and a light from their prompts, CSG groups (a union with
// a difference nested in it, a composite with an intersection), a loaded
// path and a sweep of clicked points. File/Export then writes the scene
// through "  Pov" and through " Polyray". The expected files are written out
// by hand, line for line, after the header every export test shares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/headless.h"
#include "tests/support/mesh_text.h"
#include "tests/support/temp_dir.h"

namespace molvex::scripted_export_test {
namespace {

// Answers given in the order the prompts ask. An empty answer takes the default. For example, the
// sphere's 1.5, 1, empty, -2 gives radius 1.5 at <1 0 -2>, and the light's 5, empty, -5 gives <5 0
// -5>.
constexpr const char* session = R"(# one of each primitive, then a light
menu 2 0
menu 2 3
answer 0.5
answer 2
menu 2 4
answer 1
answer 2
menu 2 5
answer 1.5
answer 1
answer
answer -2
menu 2 6
answer 1
answer 2
answer 3
menu 2 7
answer 0.5
answer 2
menu 2 8
answer 1
answer 2
answer 3
menu 2 9
answer land.gif
menu 2 10
answer mesh.raw
menu 10
answer 5
answer
answer -5
# a union: a sphere, a difference of a box and a sphere, a plane
menu 3 0
menu 2 5
answer 1
answer
answer
answer
menu 3 1
menu 2 8
answer 1
answer 1
answer 1
menu 2 5
answer 1.2
answer
answer
answer
menu 3 4
menu 2 2
menu 3 4
# a composite: a sphere and an intersection holding a box
menu 3 3
menu 2 5
answer 0.5
answer
answer 3
answer
menu 3 2
menu 2 8
answer 2
answer 2
answer 2
menu 3 4
menu 3 4
# a path, and a sweep of (0.5, 0) and (0.5, 1) through 180 degrees in the YX
# view with snap on
menu 9 0
answer spiral.pth
panel 3
panel 9
panel 6
click 357 248
click 357 17
menu 2 11
answer cup.swp
answer 180
answer 2
# File/Export, the "  Pov" button, a file name; then " Polyray"
menu 0 6
click 207 207
answer scene.pov
menu 0 6
click 272 207
answer scene.pi
)";

// The triangles of mesh.raw and of the sweep.
const testing::TriangleLines mesh_raw = {"1 2 3 4 5 6 7 8 9", "0 0 0 1 0 0 0 1 0"};
// Four triangles: two for each of the two steps of the 180-degree sweep of radius 0.5. Values such
// as -2.18557e-08 come from float sine and cosine of quarter and half turns, which are not exactly
// zero.
const testing::TriangleLines swept = {
    "0.5 1 0 0.5 0 0 -2.18557e-08 0 -0.5",
    "-2.18557e-08 1 -0.5 0.5 1 0 -2.18557e-08 0 -0.5",
    "-2.18557e-08 1 -0.5 -2.18557e-08 0 -0.5 -0.5 0 4.37114e-08",
    "-0.5 1 4.37114e-08 -2.18557e-08 1 -0.5 -0.5 0 4.37114e-08",
};

// In the POV-Ray export, members of a union or difference carry no comment line and no texture.
// The torus R 2, r 0.5 gives -2(4+0.25) = -8.5, 2(4-0.25) = 7.5 and 3.75² = 14.0625.
const std::string expected = testing::pov_header("scene.pov", 11, 14, 2023) + R"(// PLANE
object {
    quadric {Plane_YZ
    }
    texture {  }
}

// CYLINDER
object {
 intersection {
  intersection {
    quadric {Cylinder_Y}
    plane {<0.0 1.0 0.0> -1 inverse}
    plane {<0.0 1.0 0.0> 1 }
  }
  scale <0.5 1 0.5>
 }
    texture {  }
}

// CONE
object {
 intersection {
  intersection {Cone_Y
    translate < 0 -1 0 >
   }
   scale <1 1 1>
 }
 texture {  }
}

// SPHERE
object {
 sphere {<1 0 -2> 1.5}
 texture {  }
}

// ELLIPSOID
object {
    quadric {
       <1 1 1>
       <0 0 0>
       <0 0 0>
        -1.0
    scale <1 2 3>
   }
   texture {  }
}

// TORUS
object {
    quartic {
      < 1.0   0.0   0.0    0.0     2.0   0.0   0.0   2.0   0.0    -8.5
        0.0   0.0   0.0    0.0     0.0   0.0   0.0   0.0   0.0    0.0
        1.0   0.0   0.0    2.0     0.0   7.5    0.0   0.0   0.0    0.0
        1.0   0.0   -8.5     0.0     14.0625>
   }
   texture {  }
}

// BOX
object {
 intersection{Cube
    scale <1  2  3>
 }
 texture {  }
}

// HEIGHT_FIELD
object {
 // GIF file is assumed, change if necessary
    height_field { gif "land.gif"  water_level 0
    scale <0.5 0.5 0.5>
    }
    texture {}
}

)" + testing::pov_mesh_object(mesh_raw) +
                             R"(// LIGHT_SOURCE
object {
  light_source{<5 0 -5> color red 1 green 1 blue 1
    // If you need a spotlight, use the statements below
    // replace ? with proper values
    //spotlight
    //point_at < ? ? ? >
    //radius ?
    //falloff ?
    //tightness ?
  }
}

object {
  union {
 sphere {<0 0 0> 1}
  difference {
 intersection{Cube
 }
 sphere {<0 0 0> 1.2}
 }
    quadric {Plane_XY
    }
  }
  texture{}
}

  composite{
// SPHERE
object {
 sphere {<0 3 0> 0.5}
 texture {  }
}

  intersection {
// BOX
object {
 intersection{Cube
    scale <2  2  2>
 }
 texture {  }
}

 }
 scale < 1  1  1 >
 rotate < 0  0  0 >
 translate < 0  0  0 >
}

)" + testing::pov_mesh_object(swept);

// In the Polyray export, each member stays a full object. A difference puts "-" between members
// and a union puts "+", while the composite and intersection put nothing between theirs.
const std::string expected_polyray = testing::polyray_header("scene.pi", 11, 14, 2023) + R"(// PLANE (Polygon)
object {
// normal in X direction
   polygon 4, <0,-1,1>, <0,1,1>, <0,1,-1>, <0,-1,-1>
     
}

// CYLINDER
object {
    cylinder <0.0, -1, 0.0>, <0.0, 1, 0.0>, 0.5
     
}

// CONE
object {
    cone <0.0, -2, 0.0>, 1, <0.0, 0.0, 0.0>, 0.0
     
}

// SPHERE
object {
    sphere < 1, 0, -2>, 1.5
     
}

// ELLIPSOID
object {
    sphere < 0, 0, 0>, 1.0
    scale < 1, 2, 3>
     
}

// TORUS
object {
    torus  2, 0.5, < 0.0, 0.0, 0.0>, <0.0, 1.0, 0.0>
     
}

// BOX
object {
    box <-1, -1, -1>, <1, 1, 1>
    scale <1, 2, 3>
     
}

// HEIGHT_FIELD
object {
    height_field "land.gif"
    scale <0.5, 0.5, 0.5>
     
}

)" + testing::polyray_mesh_object(mesh_raw) +
                                     R"(// LIGHT_SOURCE
    light <5, 0, -5>


// CSG START
object {
// SPHERE
object {
    sphere < 0, 0, 0>, 1
     
}

// BOX
object {
    box <-1, -1, -1>, <1, 1, 1>
     
}

-
// SPHERE
object {
    sphere < 0, 0, 0>, 1.2
     
}

+
// PLANE (Polygon)
object {
// normal in Z direction
   polygon 4, <-1,1,0>, <1,1,0>, <1,-1,0>, <-1,-1,0>
     
}

    
}

// CSG END

// CSG START
object {
// SPHERE
object {
    sphere < 0, 3, 0>, 0.5
     
}

// BOX
object {
    box <-1, -1, -1>, <1, 1, 1>
    scale <2, 2, 2>
     
}

    
}

// CSG END

)" + testing::polyray_mesh_object(swept);

TEST(ScriptedExport, EveryRecordTypeFromTheMenusExportsExactlyForBothRaytracers) {
    // The session's relative names (mesh.raw, spiral.pth, scene.pov) resolve inside this folder.
    testing::TempDir dir;
    // The mesh read by RAW, written with CR LF line ends.
    dir.write("mesh.raw", testing::with_crlf(testing::triangle_file_text(mesh_raw)));
    // Two points for the loaded path. A path record writes nothing in either export.
    dir.write("spiral.pth", "1 0 0\r\n0 1 1\r\n");
    // The height field's picture is there, so the exports have nothing to say.
    dir.write("land.gif", "GIF89a");
    // The session must finish with status 0.
    EXPECT_EQ(testing::play_session(dir, session), 0);

    // Stops here if the POV-Ray file is missing, rather than comparing against an empty read.
    ASSERT_TRUE(std::ifstream(dir.file("scene.pov"))) << "no file written";
    EXPECT_EQ(testing::read_file(dir.file("scene.pov")), testing::with_crlf(expected));
    // The Polyray file comes from the same session, written by the second File/Export.
    EXPECT_EQ(testing::read_file(dir.file("scene.pi")), testing::with_crlf(expected_polyray));
}

}  // namespace
}  // namespace molvex::scripted_export_test
