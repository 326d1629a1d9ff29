// The header each raytracer's export begins with, as the user reads it at
// the top of the file: the file's name as typed, the date it was written,
// the include lines and the camera or viewpoint left for the user to fill
// in. Written out here once, line by line, for every test that checks an
// exported file whole. The texts hold "\n"; with_crlf (files.h) gives the
// file's bytes.
#pragma once

#include <string>
#include <string_view>

namespace molvex::testing {

// The first line names the file and the program, the second the date as
// month/day/year without leading zeros.
inline std::string export_header_start(std::string_view name, int month, int day, int year) {
    return "//PROGRAM: " + std::string(name) + " GENERATED WITH MOLVEX 2.0a(c) 2026 The MOLVEX authors\n" +
           "//Created on " + std::to_string(month) + '/' + std::to_string(day) + '/' + std::to_string(year) + "\n";
}

// The header of a POV-Ray export: the camera is a comment to modify.
inline std::string pov_header(std::string_view name, int month, int day, int year) {
    static constexpr std::string_view rest = "#include \"colors.inc\"\n"
                                             "#include \"textures.inc\"\n"
                                             "#include \"shapes.inc\"\n"
                                             "\n"
                                             "/*  Modify as needed\n"
                                             "camera {\n"
                                             " location  <       >\n"
                                             " direction <       >\n"
                                             " up        <       >\n"
                                             " right     <       >\n"
                                             " look_at   <       >\n"
                                             "} */\n"
                                             "\n";
    return export_header_start(name, month, day, year) + std::string(rest);
}

// The header of a Polyray export: a blank line after the date, and a
// viewpoint with its values filled in; the lines commented out keep their
// trailing blanks.
inline std::string polyray_header(std::string_view name, int month, int day, int year) {
    static constexpr std::string_view rest = "\n"
                                             "include \"colors.inc\"\n"
                                             "include \"texture.inc\"\n"
                                             "\n"
                                             "viewpoint {\n"
                                             " from      <0.0, 1.0, 0.0>\n"
                                             " at        <0.0, 0.0, 0.0>\n"
                                             " up        <0.0, 1.0, 0.0>\n"
                                             " angle           45\n"
                                             " hither          1.0e-3\n"
                                             " resolution      256,256\n"
                                             " aspect          1.0\n"
                                             " yon             1.0e5\n"
                                             " //dither_rays     \n"
                                             " //dither_objects  \n"
                                             " max_trace_depth 5\n"
                                             " aperture        0.25\n"
                                             " //focal_distance  \n"
                                             "}\n"
                                             "\n";
    return export_header_start(name, month, day, year) + std::string(rest);
}

}  // namespace molvex::testing
