// A whole session through the menus: one of each primitive and a light are
// created from their prompts, then File/Export writes them through "  Pov".
// The expected file is written out by hand, line for line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "shell/command_line.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex {
namespace {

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
# File/Export, the "  Pov" button, a file name
menu 0 6
click 207 207
answer scene.pov
)";

constexpr const char* expected = R"(//PROGRAM: scene.pov GENERATED WITH MOLVEX 2.0a(c) 2026 The MOLVEX authors
//Created on 11/14/2023
#include "colors.inc"
#include "textures.inc"
#include "shapes.inc"

/*  Modify as needed
camera {
 location  <       >
 direction <       >
 up        <       >
 right     <       >
 look_at   <       >
} */

// PLANE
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

// RAW DATA
object{
  union {
    triangle{<1 2 3> <4 5 6> <7 8 9>}
    triangle{<0 0 0> <1 0 0> <0 1 0>}
  }
  texture {}
}

// LIGHT_SOURCE
object {
  light_source{<5 0 -5> color 
    // If you need a spotlight, use the statements below
    // replace ? with proper values
    //spotlight
    //point_at < ? ? ? >
    //radius ?
    //falloff ?
    //tightness ?
  }
}

)";

TEST(ScriptedExport, EveryPrimitiveAndALightFromTheMenusExportExactly) {
    testing::TempDir dir;
    dir.write("mesh.raw", "1 2 3 4 5 6 7 8 9\r\n0 0 0 1 0 0 0 1 0\r\n");
    const std::string script = dir.write("session.txt", session);
    dir.enter();
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const int code = run_molvex({"--headless", "--script", script});
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(std::ifstream(dir.file("scene.pov"))) << "no file written";
    EXPECT_EQ(testing::read_file(dir.file("scene.pov")), testing::with_crlf(expected));
}

}  // namespace
}  // namespace molvex
