// Tests of the path and mesh files: the one reading rule on a table of file
// texts, text read in blocks, what is no file, memory that stays bounded on
// a huge file, names found whatever their case and separators, the mesh
// cache's freshness and the exact bytes the writers produce. Coordinates are
// world coordinates.
#include "path/point_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::point_files_test {
namespace {

using TempFolder = testing::TempDir;

std::vector<float> numbers_of(const std::vector<Point3>& points) {
    std::vector<float> out;
    for (const Point3& p : points) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

std::vector<float> numbers_of(const TriangleList& triangles) {
    std::vector<float> out;
    for (const Triangle& t : triangles)
        out.insert(out.end(), {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z});
    return out;
}

std::string file_bytes(const std::string& path) { return testing::read_file(path); }

TEST(PointFilesTest, PathFilesReadThreeNumbersToAPoint) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* text;
        std::vector<float> numbers;
    };
    const Case cases[] = {
        {"generator layout, no final line end", "1  2  3\r\n4  5  6", {1, 2, 3, 4, 5, 6}},
        {"path-save layout, final line end", "1  2  3\r\n4  5  6\r\n", {1, 2, 3, 4, 5, 6}},
        {"LF line ends and tabs", "1\t2\n3\n\n4 5 6\n", {1, 2, 3, 4, 5, 6}},
        {"seven numbers", "1 2 3 4 5 6 7", {1, 2, 3, 4, 5, 6}},
        {"empty file", "", {}},
        {"only blanks", " \r\n\t ", {}},
        {"stops at text", "1 2 3 4 5 six 7 8 9", {1, 2, 3}},
        {"stops at text glued to a number", "1 2 3 4 5 6x 7 8 9", {1, 2, 3, 4, 5, 6}},
        {"number forms of %f", "1. .5 1e3 -0 +2 -7.25E-1", {1, 0.5f, 1000, -0.0f, 2, -0.725f}},
        {"a second sign is no number", "1 2 3 +-4 5 6", {1, 2, 3}},
        {"a lone sign is no number", "1 2 3 - 4 5", {1, 2, 3}},
        {"hexadecimal", "0x1p3 0X.8 -0x10", {8, 0.5f, -16}},
        {"beyond the float range", "1e50 -1e50 1e-50", {INFINITY, -INFINITY, 0}},
        {"a byte-order mark first",
         "\xEF\xBB\xBF"
         "1 2 3\r\n",
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("path.pth", c.text);
        const PathFile read = read_path_file(path, OutsideReads::allowed);
        EXPECT_TRUE(read.opened) << c.name;
        const std::vector<float> got = numbers_of(read.points);
        EXPECT_EQ(got, c.numbers) << c.name;
    }
    const PathFile negative_zero = read_path_file(folder.write("zero.pth", "-0 0 0"), OutsideReads::allowed);
    ASSERT_EQ(negative_zero.points.size(), 1u);
    EXPECT_TRUE(std::signbit(negative_zero.points[0].x)) << "-0 keeps its sign";
    EXPECT_FALSE(read_path_file(folder.file("missing.pth"), OutsideReads::allowed).opened);
}

TEST(PointFilesTest, MeshFilesReadNineNumbersToATriangle) {
    TempFolder folder;
    MeshCache meshes;
    struct Case {
        const char* name;
        const char* text;
        size_t triangles;
    };
    const Case cases[] = {
        {"final line end", "0 0 0 1 0 0 0 1 0\r\n1 1 1 2 2 2 3 3 3\r\n", 2},
        {"no final line end", "0 0 0 1 0 0 0 1 0\r\n1 1 1 2 2 2 3 3 3", 2},
        {"two triangles on one line", "0 0 0 1 0 0 0 1 0 1 1 1 2 2 2 3 3 3\n", 2},
        {"incomplete last triangle", "0 0 0 1 0 0 0 1 0 1 1 1 2 2 2 3 3\n", 1},
        {"text after the first triangle", "0 0 0 1 0 0 0 1 0\nsolid 1 1 1 2 2 2 3 3 3\n", 1},
        {"empty", "", 0},
        {"a byte-order mark first",
         "\xEF\xBB\xBF"
         "0 0 0 1 0 0 0 1 0\r\n",
         1},
    };
    for (const Case& c : cases) {
        // A fresh name for each case, so that no cached mesh stands in for it.
        const std::string path = folder.write(std::string(c.name) + ".raw", c.text);
        const auto mesh = read_mesh_file(meshes, path, OutsideReads::allowed);
        EXPECT_TRUE(mesh->opened) << c.name;
        EXPECT_EQ(mesh->triangles.size(), c.triangles) << c.name;
    }
    const auto two = read_mesh_file(meshes, folder.file("two triangles on one line.raw"), OutsideReads::allowed);
    EXPECT_EQ(numbers_of(two->triangles),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_FALSE(read_mesh_file(meshes, folder.file("missing.raw"), OutsideReads::allowed)->opened);
}

TEST(PointFilesTest, NamesAreFoundWhateverTheirCase) {
    TempFolder folder;
    MeshCache meshes;
    folder.write("mesh.raw", "0 0 0 1 0 0 0 1 0\n");
    folder.write("Path.PTH", "1 2 3\n");
    EXPECT_EQ(find_file_ignoring_case(folder.file("MESH.RAW")), folder.file("mesh.raw"));
    EXPECT_EQ(find_file_ignoring_case(folder.file("path.pth")), folder.file("Path.PTH"));
    EXPECT_EQ(read_mesh_file(meshes, folder.file("Mesh.Raw"), OutsideReads::allowed)->triangles.size(), 1u);
    EXPECT_EQ(read_path_file(folder.file("PATH.PTH"), OutsideReads::allowed).points.size(), 1u);

    // The name as given wins when it exists; a name that matches nothing stays as given.
    folder.write("MESH.RAW", "");
    EXPECT_EQ(find_file_ignoring_case(folder.file("MESH.RAW")), folder.file("MESH.RAW"));
    EXPECT_EQ(find_file_ignoring_case(folder.file("other.raw")), folder.file("other.raw"));
    EXPECT_FALSE(read_path_file(folder.file("nothing.pth"), OutsideReads::allowed).opened);
}

// Names in records may come from DOS: folders in another case, and "\" between
// the parts. Both the readers and the writers of those names find the same
// file, so a mesh written under a name is read back under it.
TEST(PointFilesTest, EveryPartOfANameIsFoundWhateverItsCaseAndSeparator) {
    TempFolder folder;
    MeshCache meshes;
    std::filesystem::create_directories(folder.path() / "Sub" / "Deeper");
    folder.write("Sub/Deeper/Tri.raw", "0 0 0 1 0 0 0 1 0\n");
    folder.write("Sub/Line.PTH", "1 2 3 4 5 6\n");
    folder.enter();
    for (const char* name : {"Sub/Deeper/Tri.raw", "sub/deeper/tri.raw", "SUB\\DEEPER\\TRI.RAW",
                             "sub\\Deeper/tri.RAW", "./sub/../SUB/deeper/tri.raw"}) {
        EXPECT_EQ(read_mesh_file(meshes, name, OutsideReads::allowed)->triangles.size(), 1u) << name;
    }
    for (const char* name : {"sub/line.pth", "Sub\\LINE.pth"})
        EXPECT_EQ(read_path_file(name, OutsideReads::allowed).points.size(), 2u) << name;
    const std::string absolute = folder.file("sub/deeper/TRI.RAW");
    EXPECT_EQ(read_mesh_file(meshes, absolute, OutsideReads::allowed)->triangles.size(), 1u) << absolute;
    EXPECT_FALSE(read_mesh_file(meshes, "sub/other/tri.raw", OutsideReads::allowed)->opened);

    // A new file named with DOS separators and another case goes into the folder that is there.
    ASSERT_TRUE(
        write_mesh_file(meshes, "SUB\\deeper\\new.raw", std::vector<Triangle>{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}));
    ASSERT_TRUE(write_path_file(meshes, "sub\\new.pth", {{1, 2, 3}}));
    EXPECT_EQ(file_bytes("Sub/Deeper/new.raw"), "1 2 3 4 5 6 7 8 9\r\n");
    EXPECT_EQ(file_bytes("Sub/new.pth"), "1  2  3");
    EXPECT_EQ(read_mesh_file(meshes, "sub\\DEEPER\\NEW.RAW", OutsideReads::allowed)->triangles.size(), 1u);
}

// Numbers of every length, parted by every kind of white space, over many
// blocks of the reader: each reads back as the float it was printed from.
TEST(PointFilesTest, LongFilesReadBackEveryNumberAcrossBlocks) {
    TempFolder folder;
    MeshCache meshes;
    std::mt19937 random(12);
    std::uniform_real_distribution<float> magnitude(-40, 40);
    const char* blanks[] = {" ", "\t", "\r\n", "\n", "   ", " \r\n\t "};
    std::vector<float> numbers;
    std::string text;
    for (int i = 0; i < 9 * 30'000; ++i) {
        const float value = std::ldexp(magnitude(random) / 40, static_cast<int>(magnitude(random)));
        char printed[64];
        std::snprintf(printed, sizeof printed, i % 3 == 0 ? "%.9g" : (i % 3 == 1 ? "%g" : "%.9e"), value);
        numbers.push_back(std::strtof(printed, nullptr));
        text += printed;
        text += blanks[random() % std::size(blanks)];
    }
    // A run of blanks longer than a block before the last triangle.
    text += std::string(300'000, ' ');
    for (int i = 0; i < 9; ++i) {
        text += "7 ";
        numbers.push_back(7);
    }
    text += "end 1 2 3";
    ASSERT_GT(text.size(), 2'000'000u);

    EXPECT_EQ(numbers_of(read_mesh_file(meshes, folder.write("long.raw", text), OutsideReads::allowed)->triangles),
              numbers);
    EXPECT_EQ(numbers_of(read_path_file(folder.write("long.pth", text), OutsideReads::allowed).points), numbers);

    // A number may be written with up to 1024 characters; a longer run ends
    // the reading like any text that is no number, so no buffer need hold it.
    const std::string longest = "-0." + std::string(1019, '0') + "25";
    ASSERT_EQ(longest.size(), max_number_chars);
    EXPECT_EQ(
        numbers_of(read_path_file(folder.write("n.pth", "1 2 " + longest + " 4 5 6"), OutsideReads::allowed).points),
        (std::vector<float>{1, 2, -0.0f, 4, 5, 6}));
    EXPECT_EQ(
        numbers_of(
            read_path_file(folder.write("n.pth", "1 2 3 4 5 " + longest + "0 7 8 9"), OutsideReads::allowed).points),
        (std::vector<float>{1, 2, 3}));
}

// A text read in two parts at once gives the triangles of one reading,
// bit for bit, wherever it is cut: no number parted or joined at the cut,
// the groups of nine going on across it, and text that is no number in
// the first part ending the reading there as it would in one.
TEST(PointFilesTest, MeshTextReadInTwoPartsGivesTheTrianglesOfOneReadingWhereverItIsCut) {
    const std::string nine = "1 2 3 4 5 6 7 8 9\r\n";
    const std::string texts[] = {
        nine + "-1.5 .25\t3e2 4. +5 -0 0x1p3 inf 9\n" + nine,
        "1-2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",  // numbers without a blank between
        nine + "1 2 3 4 5 oops 7 8 9 " + nine,           // text that is no number in the middle
        nine + "1 2 3 4 " + nine + "5 6 7",              // groups of nine across the cut
        nine + "   \r\n\r\n      " + nine + "   ",       // runs of blanks at the cut
        nine + "12345678901234567890.5 2 3 4 5 6 7 8 9 " + nine,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        NumberStream whole(text);
        const std::vector<float> expected = numbers_of(read_triangles(whole));
        const ReadAt read_at = [&text](char* into, std::size_t room, std::uint64_t offset) -> std::size_t {
            if (offset >= text.size()) return 0;
            const std::size_t n = std::min<std::size_t>(room, text.size() - offset);
            std::memcpy(into, text.data() + offset, n);
            return n;
        };
        // With the second part's numbers held apart, and with only four of
        // them, the rest read after the first part.
        for (const std::size_t held_apart : {max_numbers_held_apart, std::size_t{4}}) {
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                const std::vector<float> parts =
                    numbers_of(read_triangles_in_two_parts(read_at, 0, text.size(), cut, held_apart));
                ASSERT_EQ(parts.size(), expected.size()) << "cut at " << cut << ", " << held_apart << " held apart";
                EXPECT_EQ(std::memcmp(parts.data(), expected.data(), parts.size() * sizeof(float)), 0)
                    << "cut at " << cut << ", " << held_apart << " held apart";
            }
        }
    }

    // A mesh file large enough to be read in two parts, behind a byte-order
    // mark, gives what a reading in one part gives.
    TempFolder folder;
    MeshCache meshes;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::string text;
    while (text.size() < (std::size_t{5} << 20)) {
        char printed[32];
        std::snprintf(printed, sizeof printed, "%g ", double(coordinate(random)));
        text += printed;
    }
    text += "1 2";
    NumberStream whole(text);
    const std::vector<float> expected = numbers_of(read_triangles(whole));
    const std::vector<float> read = numbers_of(
        read_mesh_file(meshes, folder.write("big.raw", "\xEF\xBB\xBF" + text), OutsideReads::allowed)->triangles);
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(std::memcmp(read.data(), expected.data(), read.size() * sizeof(float)), 0);
}

// A folder, a named pipe, a device or a socket is no file: a reader takes
// it as missing at once, never blocks on it and never reads it for ever.
TEST(PointFilesTest, WhatIsNoOrdinaryFileCountsAsMissing) {
    TempFolder folder;
    MeshCache meshes;
    std::filesystem::create_directory(folder.path() / "folder.raw");
    ASSERT_EQ(::mkfifo(folder.file("pipe.raw").c_str(), 0666), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_name = folder.file("socket.raw");
    ASSERT_LT(socket_name.size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_name.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    for (const std::string& name : {folder.file("FOLDER.RAW"), folder.file("pipe.raw"), socket_name,
                                    std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        const testing::ChildResult result = testing::run_in_child(20, [&] {
            return !read_mesh_file(meshes, name, OutsideReads::allowed)->opened &&
                   !read_path_file(name, OutsideReads::allowed).opened;
        });
        EXPECT_TRUE(result.finished) << "the reader blocked or read for ever";
        EXPECT_EQ(result.code, 0) << "the reader took it as a file";
    }
    ::close(sock);
}

// A file far larger than memory should hold costs only a bounded buffer
// beside what it holds: here a gigabyte that is empty space (a sparse
// file, NUL bytes, so no number) after one triangle or none.
TEST(PointFilesTest, AHugeFileIsReadWithBoundedMemory) {
    TempFolder folder;
    MeshCache meshes;
    constexpr off_t gigabyte = off_t{1} << 30;
    const struct {
        const char* name;
        const char* start;
        std::size_t triangles, points;
    } cases[] = {
        {"empty.raw", "", 0, 0},
        {"one.raw", "0 0 0 1 0 0 0 1 0\r\n", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.start);
        ASSERT_EQ(::truncate(path.c_str(), gigabyte), 0);
        const testing::ChildResult result = testing::run_in_child(60, [&] {
            return read_mesh_file(meshes, path, OutsideReads::allowed)->triangles.size() == c.triangles &&
                   read_path_file(path, OutsideReads::allowed).points.size() == c.points;
        });
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.code, 0);
        EXPECT_LT(result.memory_growth_kb, 32 * 1024) << "a gigabyte of no numbers took that much memory";
    }
}

TEST(PointFilesTest, MeshCacheGivesFreshTrianglesAfterTheFileChanges) {
    TempFolder folder;
    MeshCache meshes;
    const std::string path = folder.write("m.raw", "0 0 0 1 0 0 0 1 0\r\n");
    const auto first = read_mesh_file(meshes, path, OutsideReads::allowed);
    EXPECT_EQ(read_mesh_file(meshes, path, OutsideReads::allowed), first) << "an unchanged file is parsed once";

    // Changed size.
    folder.write("m.raw", "0 0 0 1 0 0 0 1 0\r\n5 5 5 6 6 6 7 7 7\r\n");
    EXPECT_EQ(read_mesh_file(meshes, path, OutsideReads::allowed)->triangles.size(), 2u);

    // Same size, new contents, a modification time of its own.
    folder.write("m.raw", "0 0 0 1 0 0 0 1 0\r\n8 8 8 6 6 6 7 7 7\r\n");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(read_mesh_file(meshes, path, OutsideReads::allowed)->triangles.at(1).v1.x, 8.0f);

    // Written by the system: read anew even within one tick of the clock.
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(write_mesh_file(
        meshes, path, std::vector<Triangle>{{{9, 9, 9}, {6, 6, 6}, {7, 7, 7}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}));
    std::filesystem::last_write_time(path, before);
    EXPECT_EQ(read_mesh_file(meshes, path, OutsideReads::allowed)->triangles.at(0).v1.x, 9.0f);

    std::filesystem::remove(path);
    EXPECT_FALSE(read_mesh_file(meshes, path, OutsideReads::allowed)->opened);
}

// The bits of every number, so that NaNs and the sign of a zero compare too.
std::vector<std::uint32_t> bits_of(const TriangleList& triangles) {
    std::vector<std::uint32_t> out;
    for (const float number : numbers_of(triangles)) out.push_back(std::bit_cast<std::uint32_t>(number));
    return out;
}

// A mesh written is kept as its file reads back, so that it is drawn at
// once: the same triangles, bit for bit, as a reader of the file finds (one
// that reads it in two parts, as it reads a file this large), for numbers
// of every kind, and corners shared as a surface shares them. The kept mesh
// serves while the file keeps the status it was written with.
TEST(PointFilesTest, AWrittenMeshIsKeptAsItsFileReadsBack) {
    TempFolder folder;
    std::mt19937 random(34);
    std::vector<Triangle> triangles;
    const auto any_bits = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random())); };
    for (int i = 0; i < 20'000; ++i)
        triangles.push_back(
            {{any_bits(), any_bits(), any_bits()}, {any_bits(), 0.0f, -0.0f}, {1e-4f, 1e5f, 1e-40f}});
    std::uniform_real_distribution<float> height(-0.3f, 0.3f);
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 500; ++column) {
            const auto corner = [&](int r, int c) {
                return Point3{c * 0.004f - 2, r * 0.008f - 2, std::sin(r + c * 0.5f)};
            };
            triangles.push_back({corner(row, column), corner(row, column + 1), corner(row + 1, column + 1)});
            triangles.push_back({corner(row, column), corner(row + 1, column + 1), corner(row + 1, column)});
        }
    }
    MeshCache meshes;
    const std::string path = folder.file("kept.raw");
    ASSERT_TRUE(write_mesh_file(meshes, path, triangles));
    ASSERT_GT(std::filesystem::file_size(path), 8u << 20) << "large enough to be read in two parts";

    const auto kept = read_mesh_file(meshes, path, OutsideReads::allowed);
    MeshCache fresh;
    const auto read = read_mesh_file(fresh, path, OutsideReads::allowed);
    ASSERT_TRUE(kept->opened);
    EXPECT_EQ(kept->triangles.size(), triangles.size());
    EXPECT_TRUE(bits_of(kept->triangles) == bits_of(read->triangles));

    // Other text of the same length under the same status: the kept mesh
    // still serves, unread.
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    std::string text = file_bytes(path);
    text.replace(0, 1, text[0] == '9' ? "8" : "9");
    folder.write("kept.raw", text);
    const struct timespec times[2] = {written.st_atim, written.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(read_mesh_file(meshes, path, OutsideReads::allowed), kept);
}

// A large mesh is written in parts, on two threads: its text is still
// printf's "%g" of each number, the triangles in order, one to a line.
TEST(PointFilesTest, ALargeMeshIsWrittenAsPrintfWritesIt) {
    TempFolder folder;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-2000, 2000);
    std::vector<Triangle> triangles(50'001);
    std::string expected;
    for (Triangle& t : triangles) {
        for (Point3* p : {&t.v1, &t.v2, &t.v3}) *p = {coordinate(random), coordinate(random) * 1e-6f, -0.0f};
        char line[400];
        std::snprintf(line, sizeof line, "%g %g %g %g %g %g %g %g %g\r\n", double(t.v1.x), double(t.v1.y),
                      double(t.v1.z), double(t.v2.x), double(t.v2.y), double(t.v2.z), double(t.v3.x), double(t.v3.y),
                      double(t.v3.z));
        expected += line;
    }
    MeshCache meshes;
    ASSERT_TRUE(write_mesh_file(meshes, folder.file("large.raw"), triangles));
    EXPECT_TRUE(file_bytes(folder.file("large.raw")) == expected);
}

TEST(PointFilesTest, WritersPrintFloatsWithCrLfLineEnds) {
    TempFolder folder;
    MeshCache meshes;
    const std::vector<Point3> points = {{1, 2.5f, -3}, {0.1f, 1e-7f, 1234567}};
    const std::string generated = folder.file("gen.pth");
    const std::string saved = folder.file("save.pth");
    const std::string mesh = folder.file("m.raw");
    ASSERT_TRUE(write_path_file(meshes, generated, points));
    ASSERT_TRUE(write_path_file_terminated(meshes, saved, points));
    ASSERT_TRUE(write_mesh_file(meshes, mesh, std::vector<Triangle>{{{1, 2, 3}, {4, 5, 6}, {0.1f, -0.5f, 1e10f}}}));

    EXPECT_EQ(file_bytes(generated), "1  2.5  -3\r\n0.1  1e-07  1.23457e+06");
    EXPECT_EQ(file_bytes(saved), "1  2.5  -3\r\n0.1  1e-07  1.23457e+06\r\n");
    EXPECT_EQ(file_bytes(mesh), "1 2 3 4 5 6 0.1 -0.5 1e+10\r\n");

    // Both path layouts read back as the same points.
    EXPECT_EQ(numbers_of(read_path_file(generated, OutsideReads::allowed).points),
              numbers_of(read_path_file(saved, OutsideReads::allowed).points));
    EXPECT_EQ(read_path_file(generated, OutsideReads::allowed).points.size(), 2u);

    // Writing under another case replaces the file a reader would find.
    ASSERT_TRUE(write_path_file(meshes, folder.file("GEN.PTH"), {{7, 8, 9}}));
    EXPECT_EQ(file_bytes(generated), "7  8  9");
    EXPECT_FALSE(std::filesystem::exists(folder.file("GEN.PTH")));

    EXPECT_FALSE(write_mesh_file(meshes, folder.file("no/such/folder/m.raw"), std::vector<Triangle>{}));
}

}  // namespace
}  // namespace molvex::point_files_test
