// A mesh's triangles as the tests expect them in the files that hold them:
// each triangle given once, as the line of a triangle file holds its nine
// numbers ("0.5 1 0 0.5 0 0 0 0 2", the "%g" texts the exports write too),
// and laid out here as a triangle file, as the triangles of a POV-Ray union
// and as Polyray polygons. The texts hold "\n"; with_crlf (files.h) gives
// the file's bytes.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace molvex::testing {

using TriangleLines = std::vector<std::string>;

namespace mesh_text_detail {

inline std::array<std::string, 9> numbers_of(const std::string& line) {
    std::array<std::string, 9> numbers;
    std::istringstream words(line);
    for (std::string& number : numbers) words >> number;
    return numbers;
}

// A corner as "<x, y, z>" with the parting text between its numbers.
inline std::string corner(const std::array<std::string, 9>& n, int first, const std::string& between) {
    return "<" + n[first] + between + n[first + 1] + between + n[first + 2] + ">";
}

}  // namespace mesh_text_detail

// The lines of a triangle file.
inline std::string triangle_file_text(const TriangleLines& triangles) {
    std::string text;
    for (const std::string& line : triangles) text += line + "\n";
    return text;
}

// "    triangle{<x y z> <x y z> <x y z>}" for each triangle.
inline std::string pov_triangle_text(const TriangleLines& triangles) {
    std::string text;
    for (const std::string& line : triangles) {
        const auto n = mesh_text_detail::numbers_of(line);
        text += "    triangle{" + mesh_text_detail::corner(n, 0, " ") + " " + mesh_text_detail::corner(n, 3, " ") +
                " " + mesh_text_detail::corner(n, 6, " ") + "}\n";
    }
    return text;
}

// "    polygon 3," and a corner a line, "<x, y, z>", for each triangle.
inline std::string polyray_polygon_text(const TriangleLines& triangles) {
    std::string text;
    for (const std::string& line : triangles) {
        const auto n = mesh_text_detail::numbers_of(line);
        text += "    polygon 3,\n      " + mesh_text_detail::corner(n, 0, ", ") + ",\n      " +
                mesh_text_detail::corner(n, 3, ", ") + ",\n      " + mesh_text_detail::corner(n, 6, ", ") + "\n";
    }
    return text;
}

// The whole object of a mesh record without a texture name in each export.
inline std::string pov_mesh_object(const TriangleLines& triangles) {
    return "// RAW DATA\nobject{\n  union {\n" + pov_triangle_text(triangles) + "  }\n  texture {}\n}\n\n";
}
inline std::string polyray_mesh_object(const TriangleLines& triangles) {
    return "// RAW DATA\nobject{\n" + polyray_polygon_text(triangles) + "     \n}\n\n";
}

}  // namespace molvex::testing
