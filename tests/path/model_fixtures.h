// Small models in the formats of other tools, written by the tests
// themselves: a ZIP archive as a 3MF package holds its files, a tetrahedron
// as ASCII and binary STL and as PLY, an OBJ of a quad and a pentagon, and
// a glTF of two meshes under transformed nodes.
// Each comes with the triangles it must import as.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "path/triangle_list.h"

namespace molvex::testing {

// A ZIP archive of the given files, stored without compression, as a 3MF
// package is (a 3MF is such an archive). With zip64, every size and place
// is written as some modellers write them even in a small archive: all
// ones in the plain fields, the numbers in Zip64 extra fields, and a Zip64
// end record before the plain one (version made by 2.0, needed 4.5).
inline std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& files, bool zip64 = false) {
    auto crc32 = [](const std::string& bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const unsigned char byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto le = [](std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::uint32_t all_ones = 0xFFFFFFFFu;
    const int needed = zip64 ? 45 : 20;
    std::string archive, directory;
    for (const auto& [name, bytes] : files) {
        const std::uint64_t offset = archive.size();
        const std::uint32_t crc = crc32(bytes);
        const std::uint64_t size = bytes.size();
        le(archive, 0x04034b50, 4);
        le(archive, needed, 2), le(archive, 0, 2), le(archive, 0, 2), le(archive, 0, 2), le(archive, 0, 2);
        le(archive, crc, 4), le(archive, zip64 ? all_ones : size, 4), le(archive, zip64 ? all_ones : size, 4);
        le(archive, name.size(), 2), le(archive, zip64 ? 20 : 0, 2);
        archive += name;
        if (zip64) le(archive, 1, 2), le(archive, 16, 2), le(archive, size, 8), le(archive, size, 8);
        archive += bytes;
        le(directory, 0x02014b50, 4);
        le(directory, 20, 2), le(directory, needed, 2), le(directory, 0, 2), le(directory, 0, 2);
        le(directory, 0, 2), le(directory, 0, 2);
        le(directory, crc, 4), le(directory, zip64 ? all_ones : size, 4), le(directory, zip64 ? all_ones : size, 4);
        le(directory, name.size(), 2), le(directory, zip64 ? 28 : 0, 2), le(directory, 0, 2), le(directory, 0, 2);
        le(directory, 0, 2), le(directory, 0, 4), le(directory, zip64 ? all_ones : offset, 4);
        directory += name;
        if (zip64)
            le(directory, 1, 2), le(directory, 24, 2), le(directory, size, 8), le(directory, size, 8),
                le(directory, offset, 8);
    }
    const std::uint64_t count = files.size(), start = archive.size();
    archive += directory;
    if (zip64) {
        const std::uint64_t record = archive.size();
        le(archive, 0x06064b50, 4), le(archive, 44, 8), le(archive, 45, 2), le(archive, 45, 2);
        le(archive, 0, 4), le(archive, 0, 4), le(archive, count, 8), le(archive, count, 8);
        le(archive, directory.size(), 8), le(archive, start, 8);
        le(archive, 0x07064b50, 4), le(archive, 0, 4), le(archive, record, 8), le(archive, 1, 4);
    }
    le(archive, 0x06054b50, 4), le(archive, 0, 2), le(archive, 0, 2);
    le(archive, zip64 ? 0xFFFF : count, 2), le(archive, zip64 ? 0xFFFF : count, 2);
    le(archive, zip64 ? all_ones : directory.size(), 4), le(archive, zip64 ? all_ones : start, 4), le(archive, 0, 2);
    return archive;
}

// Corners that are no round numbers, so that a change of digits shows.
inline std::vector<Triangle> tetrahedron() {
    const Point3 a{0.125f, -2.5f, 0.003f}, b{1.75f, 0, 0.5f}, c{0.25f, 1.5f, -0.75f}, d{0.5f, 0.25f, 2.0625f};
    return {{a, c, b}, {a, b, d}, {b, c, d}, {c, a, d}};
}

inline std::string ascii_stl(const std::vector<Triangle>& triangles) {
    std::string text = "solid tetra\n";
    char line[200];
    for (const Triangle& t : triangles) {
        text += "  facet normal 0 0 0\n    outer loop\n";
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            std::snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\n", double(p.x), double(p.y), double(p.z));
            text += line;
        }
        text += "    endloop\n  endfacet\n";
    }
    return text + "endsolid tetra\n";
}

// An 80-byte header that does not begin with "solid", the count, then per
// triangle a normal, three corners and two bytes of attributes.
inline std::string binary_stl(const std::vector<Triangle>& triangles) {
    std::string bytes(80, ' ');
    bytes.replace(0, 12, "binary tetra");
    auto put_u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put_float = [&](float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        put_u32(v);
    };
    put_u32(static_cast<std::uint32_t>(triangles.size()));
    for (const Triangle& t : triangles) {
        for (int i = 0; i < 3; ++i) put_float(0);
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            put_float(p.x);
            put_float(p.y);
            put_float(p.z);
        }
        bytes += std::string(2, '\0');
    }
    return bytes;
}

// The tetrahedron's four corners once each, its faces as indices.
inline std::string tetrahedron_ply() {
    return "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
           "0.125 -2.5 0.003\n1.75 0 0.5\n0.25 1.5 -0.75\n0.5 0.25 2.0625\n"
           "3 0 2 1\n3 0 1 3\n3 1 2 3\n3 2 0 3\n";
}

// The same triangles as a binary PLY, which the library reads: three
// corners of their own to each, little-endian floats as a binary STL holds
// them.
inline std::string binary_ply(const std::vector<Triangle>& triangles) {
    const std::string count = std::to_string(triangles.size());
    std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                        std::to_string(3 * triangles.size()) +
                        "\nproperty float x\nproperty float y\nproperty float z\nelement face " + count +
                        "\nproperty list uchar int vertex_indices\nend_header\n";
    auto put = [&](const void* value, std::size_t size) { bytes.append(static_cast<const char*>(value), size); };
    for (const Triangle& t : triangles)
        for (const Point3& p : {t.v1, t.v2, t.v3}) put(&p, sizeof p);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(triangles.size()); ++i) {
        const unsigned char corners = 3;
        const std::int32_t indices[3] = {3 * i, 3 * i + 1, 3 * i + 2};
        put(&corners, 1);
        put(indices, sizeof indices);
    }
    return bytes;
}

// Two flat polygons, counter-clockwise seen from +z, and a triangle with no
// area between them, which is dropped.
struct Polygon {
    std::vector<Point3> corners;
};
inline std::vector<Polygon> obj_polygons() {
    return {{{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}},
            {{{0, 0, 1}, {2, 0, 1}, {3, 1, 1}, {1, 2, 1}, {-1, 1, 1}}}};
}
inline std::string quad_and_pentagon_obj() {
    return "# a quad and a pentagon\n"
           "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\n"
           "v 0 0 1\nv 2 0 1\nv 3 1 1\nv 1 2 1\nv -1 1 1\n"
           "f 1 2 3 4\nf 1 1 2\nf 5 6 7 8 9\n";
}

inline std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// Two meshes of one triangle each. The first hangs under a node moved by
// (10, 0, 0); the second under a node moved by (0, 0, 5) whose parent turns
// a quarter about z and moves by (1, 2, 3) (a matrix, column by column).
struct GltfFixture {
    std::string text;
    std::vector<Triangle> world;  // the triangles where the nodes put them
};
inline GltfFixture two_mesh_gltf() {
    const Triangle first{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Triangle second{{0, 0, 0}, {2, 0, 0}, {0, 0, 3}};
    std::string buffer;
    for (const Triangle& t : {first, second})
        for (const Point3& p : {t.v1, t.v2, t.v3})
            for (float f : {p.x, p.y, p.z}) buffer.append(reinterpret_cast<const char*>(&f), 4);

    auto moved_first = [](Point3 p) { return Point3{p.x + 10, p.y, p.z}; };
    // Inner move first, then the parent's quarter turn (x, y) -> (-y, x) and move.
    auto moved_second = [](Point3 p) {
        const Point3 q{p.x, p.y, p.z + 5};
        return Point3{-q.y + 1, q.x + 2, q.z + 3};
    };
    GltfFixture fixture;
    fixture.world = {{moved_first(first.v1), moved_first(first.v2), moved_first(first.v3)},
                     {moved_second(second.v1), moved_second(second.v2), moved_second(second.v3)}};
    fixture.text = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"mesh":0,"translation":[10,0,0]},
 {"children":[2],"matrix":[0,1,0,0, -1,0,0,0, 0,0,1,0, 1,2,3,1]},
 {"mesh":1,"translation":[0,0,5]}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]},{"primitives":[{"attributes":{"POSITION":1}}]}],
"buffers":[{"byteLength":72,"uri":"data:application/octet-stream;base64,)" +
                   base64(buffer) + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[2,0,3]}]}
)";
    return fixture;
}

// One triangle's corners as a glTF buffer holds them: nine floats.
inline std::string triangle_buffer(const Triangle& t) {
    std::string buffer;
    for (const Point3& p : {t.v1, t.v2, t.v3})
        for (float f : {p.x, p.y, p.z}) buffer.append(reinterpret_cast<const char*>(&f), 4);
    return buffer;
}

// A glTF of one triangle whose corners lie in the buffer at the uri, a
// file's name (or a data: URI).
inline std::string one_triangle_gltf(const std::string& uri) {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"byteLength":36,"uri":")" +
           uri + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-1000,-1000,-1000],"max":[1000,1000,1000]}]}
)";
}

// An OBJ of one face with the given number of corners, a star of short
// and long points: cutting it into triangles takes the library minutes.
inline std::string one_face_obj(int corners) {
    std::string text;
    char line[80];
    for (int i = 0; i < corners; ++i) {
        const double turn = 2 * 3.14159265358979 * i / corners, radius = i % 2 ? 1.0 : 0.5;
        std::snprintf(line, sizeof line, "v %.7f %.7f 0\n", radius * std::cos(turn), radius * std::sin(turn));
        text += line;
    }
    text += "f";
    for (int i = 1; i <= corners; ++i) text += " " + std::to_string(i);
    return text + "\n";
}

// A triangle file's line for a triangle, as the mesh writer prints it.
inline std::string mesh_line(const Triangle& t) {
    std::string line;
    char number[32];
    for (float f : {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z}) {
        std::snprintf(number, sizeof number, "%g", double(f));
        if (!line.empty()) line += ' ';
        line += number;
    }
    return line + "\r\n";
}

}  // namespace molvex::testing
