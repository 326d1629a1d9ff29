// Models of other tools read into triangles: the numbers as the file has
// them, polygons cut into triangles, node transforms applied, which names
// are models at all, the bounds of what one import may take, and the name
// of the triangle file made for it.
#include "path/model_import.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/child_process.h"
#include "tests/path/model_fixtures.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::model_import_test {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// What an import says: "" when the model was read, else why not.
std::string failure_of(const Result<ImportedMesh, ImportFailure>& model) { return model ? "" : model.failure().why; }

void expect_same_triangles(std::span<const Triangle> got, const std::vector<Triangle>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const float g[9] = {got[i].v1.x, got[i].v1.y, got[i].v1.z, got[i].v2.x, got[i].v2.y,
                            got[i].v2.z, got[i].v3.x, got[i].v3.y, got[i].v3.z};
        const float w[9] = {want[i].v1.x, want[i].v1.y, want[i].v1.z, want[i].v2.x, want[i].v2.y,
                            want[i].v2.z, want[i].v3.x, want[i].v3.y, want[i].v3.z};
        for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(g[k], w[k]) << "triangle " << i << ", number " << k;
    }
}

// The same triangles whatever the order the model lists its meshes in.
std::vector<Triangle> sorted(std::span<const Triangle> given) {
    std::vector<Triangle> triangles(given.begin(), given.end());
    auto key = [](const Triangle& t) {
        return std::vector<float>{t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z};
    };
    std::sort(triangles.begin(), triangles.end(),
              [&](const Triangle& a, const Triangle& b) { return key(a) < key(b); });
    return triangles;
}

// The names of the files opened in a folder since the watch began (or the
// last look), as the kernel reports them.
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OpenedFiles() { ::close(fd_); }
    std::vector<std::string> take() {
        std::vector<std::string> names;
        alignas(inotify_event) char events[4096];
        ssize_t size = 0;
        while ((size = ::read(fd_, events, sizeof events)) > 0) {
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

// A PLY header the library reads for ever.
constexpr const char* endless_ply = "ply\nformat ascii 1.0\nend_headr\n";

// A line "Name:   1234 kB" of /proc/self/status, in kilobytes.
long status_kb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return 0;
}

// The soft limits of the importer's child, read from outside while it
// reads the model: those it sets, or those it started with when it sets no
// memory limit before the import ends. The child is stopped once read.
struct ChildLimits {
    rlim_t memory = RLIM_INFINITY, core = RLIM_INFINITY;
};
ChildLimits importers_limits(const std::string& model) {
    struct rlimit own {};
    ::getrlimit(RLIMIT_AS, &own);
    std::atomic<bool> imported{false};
    ChildLimits seen;
    std::thread watcher([&] {
        while (!imported) {
            for (const pid_t child : testing::children_of(::getpid())) {
                struct rlimit memory {};
                struct rlimit core {};
                if (::prlimit(child, RLIMIT_AS, nullptr, &memory) != 0 || memory.rlim_cur == own.rlim_cur ||
                    ::prlimit(child, RLIMIT_CORE, nullptr, &core) != 0)
                    continue;
                seen = {memory.rlim_cur, core.rlim_cur};
                ::kill(child, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    [[maybe_unused]] const auto ended = import_model(model, {.time = std::chrono::seconds(5)});
    imported = true;
    watcher.join();
    if (seen.memory == RLIM_INFINITY) seen.memory = own.rlim_cur;
    return seen;
}

// A 3MF package of the tetrahedron, as a CAD tool writes one: the content
// types, the relationship to the model, and the model in millimetres.
std::string tetrahedron_3mf(bool zip64 = false) {
    std::string model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<model unit=\"millimeter\" xml:lang=\"en-US\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
        " <resources>\n  <object id=\"1\" name=\"Model\" type=\"model\">\n   <mesh>\n    <vertices>\n";
    const std::vector<Triangle> tetra = testing::tetrahedron();
    std::vector<Point3> corners;
    std::string triangles;
    for (const Triangle& t : tetra) {
        triangles += "     <triangle";
        int k = 1;
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            std::size_t index = 0;
            while (index < corners.size() &&
                   !(corners[index].x == p.x && corners[index].y == p.y && corners[index].z == p.z))
                ++index;
            if (index == corners.size()) corners.push_back(p);
            triangles += " v" + std::to_string(k++) + "=\"" + std::to_string(index) + "\"";
        }
        triangles += " />\n";
    }
    for (const Point3& p : corners) {
        char line[160];
        std::snprintf(line, sizeof line, "     <vertex x=\"%.9g\" y=\"%.9g\" z=\"%.9g\" />\n", double(p.x),
                      double(p.y), double(p.z));
        model += line;
    }
    model += "    </vertices>\n    <triangles>\n" + triangles +
             "    </triangles>\n   </mesh>\n  </object>\n </resources>\n"
             " <build>\n  <item objectid=\"1\" />\n </build>\n</model>\n";
    return testing::stored_zip(
        {
            {"[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
             "</Types>"},
            {"_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
             "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>"},
            {"3D/3dmodel.model", model},
        },
        zip64);
}

struct FormatCase {
    const char* name;
    std::string bytes;
    std::vector<Triangle> triangles;
};

TEST(ModelImport, TrianglesAreTheModelsOwnNumbers) {
    const testing::GltfFixture gltf = testing::two_mesh_gltf();
    const std::vector<FormatCase> cases = {
        {"part.stl", testing::ascii_stl(testing::tetrahedron()), testing::tetrahedron()},
        {"binary.STL", testing::binary_stl(testing::tetrahedron()), testing::tetrahedron()},
        {"scan.ply", testing::tetrahedron_ply(), testing::tetrahedron()},
        {"nodes.gltf", gltf.text, gltf.world},
        {"part.3mf", tetrahedron_3mf(), testing::tetrahedron()},
    };
    TempDir folder;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = import_model(folder.write(c.name, c.bytes));
        ASSERT_EQ(failure_of(model), "");
        expect_same_triangles(sorted(model->triangles), sorted(c.triangles));
    }
}

// An FBX file as a modeller writes it in ASCII: its unit in centimetres,
// its axes, one triangle, and a scaling on the triangle's node (a modeller
// that works in metres writes 100 there for a file in centimetres).
std::string fbx_triangle(const char* unit_cm, const char* axes, const char* node_scale, const char* corners) {
    return std::string("; FBX 7.4.0 project file\n"
                       "FBXHeaderExtension:  {\n FBXHeaderVersion: 1003\n FBXVersion: 7400\n}\n"
                       "GlobalSettings:  {\n Version: 1000\n Properties70:  {\n") +
           axes + "  P: \"UnitScaleFactor\", \"double\", \"Number\", \"\"," + unit_cm +
           "\n }\n}\n"
           "Objects:  {\n"
           " Geometry: 1000, \"Geometry::Tri\", \"Mesh\" {\n  Vertices: *9 {\n   a: " +
           corners +
           "\n  }\n  PolygonVertexIndex: *3 {\n   a: 0,1,-3\n  }\n }\n"
           " Model: 2000, \"Model::Tri\", \"Mesh\" {\n  Version: 232\n  Properties70:  {\n"
           "   P: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\"," +
           node_scale + "," + node_scale + "," + node_scale +
           "\n  }\n }\n}\n"
           "Connections:  {\n C: \"OO\",2000,0\n C: \"OO\",1000,2000\n}\n";
}

std::string fbx_axes(int coord, int coord_sign, int up, int up_sign, int front, int front_sign) {
    auto p = [](const char* key, int value) {
        return "  P: \"" + std::string(key) + "\", \"int\", \"Integer\", \"\"," + std::to_string(value) + "\n";
    };
    return p("UpAxis", up) + p("UpAxisSign", up_sign) + p("FrontAxis", front) + p("FrontAxisSign", front_sign) +
           p("CoordAxis", coord) + p("CoordAxisSign", coord_sign);
}

// A COLLADA file of one triangle with its unit and up axis.
std::string collada_triangle(const char* unit, const char* up, const char* corners) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                       "<asset><unit meter=\"") +
           unit + "\"/><up_axis>" + up +
           "</up_axis></asset>\n"
           "<library_geometries><geometry id=\"g\"><mesh>\n"
           "<source id=\"p\"><float_array id=\"pa\" count=\"9\">" +
           corners +
           "</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\">"
           "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
           "</accessor></technique_common></source>\n"
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>\n"
           "</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_geometry url=\"#g\"/></node>"
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
}

// One rule for sizes and axes: the units a file declares are honoured
// (sizes in metres) and so are its axes (up is +Y); a file that declares
// neither keeps its numbers. Every case is one triangle 1 m along x and
// 2 m up, written in its file's own terms.
TEST(ModelImport, DeclaredUnitsAndAxesGiveMetresWithYUp) {
    const std::string y_up = fbx_axes(0, 1, 1, 1, 2, 1);
    const std::string z_up = fbx_axes(0, 1, 2, 1, 1, -1);
    const struct {
        const char* name;
        std::string bytes;
        Point3 high;
    } cases[] = {
        // Centimetres, with the node scaled by 100 as a modeller in metres
        // writes it: the 200-unit model it used to give is 2 m.
        {"cm.fbx", fbx_triangle("1", y_up.c_str(), "100", "0,0,0,1,0,0,0,2,0"), {1, 2, 0}},
        {"plain_cm.fbx", fbx_triangle("1", y_up.c_str(), "1", "0,0,0,100,0,0,0,200,0"), {1, 2, 0}},
        {"metres.fbx", fbx_triangle("100", y_up.c_str(), "1", "0,0,0,1,0,0,0,2,0"), {1, 2, 0}},
        {"z_up.fbx", fbx_triangle("100", z_up.c_str(), "1", "0,0,0,1,0,0,0,0,2"), {1, 2, 0}},
        // Axes that are no three axes are no declaration.
        {"bad_axes.fbx",
         fbx_triangle("100", fbx_axes(0, 1, 0, 1, 2, 1).c_str(), "1", "0,0,0,1,0,0,0,2,0"),
         {1, 2, 0}},
        {"z_up.dae", collada_triangle("0.01", "Z_UP", "0 0 0 100 0 0 0 0 200"), {1, 2, 0}},
        {"y_up.dae", collada_triangle("1", "Y_UP", "0 0 0 1 0 0 0 2 0"), {1, 2, 0}},
        // An STL declares nothing: a model written with z up stays so.
        {"z_up.stl", testing::ascii_stl({{{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}}), {1, 0, 2}},
    };
    TempDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = import_model(folder.write(c.name, c.bytes));
        ASSERT_EQ(failure_of(model), "");
        ASSERT_EQ(model->triangles.size(), 1u);
        EXPECT_NEAR(model->low.x, 0, 1e-6);
        EXPECT_NEAR(model->high.x, c.high.x, 1e-6);
        EXPECT_NEAR(model->low.y, 0, 1e-6);
        EXPECT_NEAR(model->high.y, c.high.y, 1e-6);
        EXPECT_NEAR(model->low.z, 0, 1e-6);
        EXPECT_NEAR(model->high.z, c.high.z, 1e-6);
    }
}

// A binary STL is read by the program itself, in blocks, rather than held
// whole by the library: the triangles must be those the library gives for
// the same corners (here from a binary PLY), bit for bit and in order, for
// numbers of every kind: a zero's sign, subnormals, the largest floats,
// infinities and NaNs, and triangles with no area, which both drop.
TEST(ModelImport, BinaryStlGivesTheLibrarysTrianglesBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Triangle> triangles = {{{-0.0f, 0, -0.0f}, {1, -0.0f, 0}, {0, 1, -0.0f}},
                                       {{1e-45f, 0, 0}, {0, 1e-40f, 0}, {0, 0, 1.17549435e-38f}},
                                       {{3.4e38f, -3.4e38f, 1}, {-1, 2, 3}, {0.1f, -0.5f, 12345.25f}},
                                       {{inf, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                       {{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                       {{1, 1, 1}, {1, 1, 1}, {2, 3, 4}},
                                       {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}};
    std::mt19937 random(34);
    for (int i = 0; i < 10'000; ++i) {
        Triangle t;
        for (Point3* p : {&t.v1, &t.v2, &t.v3})
            *p = {std::bit_cast<float>(static_cast<std::uint32_t>(random())),
                  std::bit_cast<float>(static_cast<std::uint32_t>(random())),
                  std::bit_cast<float>(static_cast<std::uint32_t>(random()))};
        triangles.push_back(t);
    }
    TempDir folder;
    const auto stl = import_model(folder.write("scan.stl", testing::binary_stl(triangles)));
    const auto ply = import_model(folder.write("scan.ply", testing::binary_ply(triangles)));
    ASSERT_EQ(failure_of(stl), "");
    ASSERT_EQ(failure_of(ply), "");
    ASSERT_LT(ply->triangles.size(), triangles.size()) << "triangles with no area are dropped";
    ASSERT_EQ(stl->triangles.size(), ply->triangles.size());
    EXPECT_EQ(std::memcmp(stl->triangles.begin(), ply->triangles.begin(), stl->triangles.size() * sizeof(Triangle)),
              0);
    EXPECT_EQ(std::memcmp(&stl->low, &ply->low, sizeof stl->low), 0);
    EXPECT_EQ(std::memcmp(&stl->high, &ply->high, sizeof stl->high), 0);
}

// An ASCII STL in the form CAD tools write is read by the program itself,
// each number by the library's own reader: the triangles must be those the
// library gives for the same text, bit for bit and in order. The library
// reads the same text with a line after its end, which it passes over and
// the program leaves to it. Numbers of many forms ("%e", "%.9g", "%.3f",
// "1.", "-.5", "+3", "1E-3", "1e39", "-0", ...), blanks and line ends of
// both kinds, and a text longer than the blocks it is read in.
TEST(ModelImport, AsciiStlGivesTheLibrarysTrianglesBitForBit) {
    const char* const words[] = {"1.",   "-.5",   "+3", "1E-3", "00012",        ".5e1",  "5.e-1",
                                 "1e39", "1e-50", "-0", "-0.0", "3.4028235e38", "1e-45", "0.1234567890123456789"};
    std::mt19937 random(34);
    std::uniform_real_distribution<float> size(-30, 30);
    const auto number = [&](int form) {
        const double v = std::ldexp(size(random) / 30, static_cast<int>(size(random)));
        char text[64];
        switch (form % 5) {
        case 0: std::snprintf(text, sizeof text, "%e", v); break;
        case 1: std::snprintf(text, sizeof text, "%.9g", v); break;
        case 2: std::snprintf(text, sizeof text, "%.3f", v); break;
        case 3: std::snprintf(text, sizeof text, "%.17g", v); break;
        default: return std::string(words[random() % std::size(words)]);
        }
        return std::string(text);
    };
    std::string text = "solid part\r\n";
    for (int facet = 0; facet < 12000; ++facet) {
        const char* end = facet % 2 ? "\r\n" : "\n";
        text += "  facet normal " + number(facet) + " " + number(facet + 1) + "\t" + number(facet + 2) + end;
        text += std::string("    outer loop") + end;
        for (int corner = 0; corner < 3; ++corner)
            text += "\tvertex  " + number(facet + corner) + " " + number(facet + 2 * corner) + " " +
                    number(facet + 3 * corner) + " " + end;
        text += std::string("    endloop") + end + "  endfacet" + end;
    }
    text += "endsolid part\n";
    TempDir folder;
    const std::string own_name = folder.write("part.stl", text);
    const std::string library_name = folder.write("library.stl", text + "a line after the end\n");
    OpenedFiles opened(folder.path());
    const auto own = import_model(own_name);
    const std::vector<std::string> own_opened = opened.take();
    const auto library = import_model(library_name);
    const std::vector<std::string> library_opened = opened.take();
    // The library opens the file itself, besides the program's looks at it.
    EXPECT_LT(std::count(own_opened.begin(), own_opened.end(), "part.stl"),
              std::count(library_opened.begin(), library_opened.end(), "library.stl"));
    ASSERT_EQ(failure_of(own), "");
    ASSERT_EQ(failure_of(library), "");
    ASSERT_GT(text.size(), 2u << 20) << "lines parted between the blocks the text is read in";
    ASSERT_GT(own->triangles.size(), 8000u);
    ASSERT_EQ(own->triangles.size(), library->triangles.size());
    EXPECT_EQ(
        std::memcmp(own->triangles.begin(), library->triangles.begin(), own->triangles.size() * sizeof(Triangle)),
        0);
}

// A 3MF package as OpenSCAD writes one (see models/README.md): its archive
// in the Zip64 form, which the library does not read by itself.
TEST(ModelImport, A3mfPackageAsOpenScadWritesItImportsWhole) {
    TempDir folder;
    const std::string package =
        testing::read_file((fs::path(MOLVEX_SOURCE_DIR) / "tests/path/models/openscad_cube.3mf").string());
    const auto imported = import_model(folder.write("cube.3mf", package));
    ASSERT_EQ(failure_of(imported), "");
    EXPECT_EQ(imported->triangles.size(), 12u);
    // Millimetres, as written.
    for (const auto& [low, high, size] :
         {std::tuple{imported->low.x, imported->high.x, 10.0f}, std::tuple{imported->low.y, imported->high.y, 20.0f},
          std::tuple{imported->low.z, imported->high.z, 30.0f}}) {
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, size);
    }

    // The same model in the hand-made Zip64 form.
    const auto tetrahedron = import_model(folder.write("tetra.3mf", tetrahedron_3mf(true)));
    ASSERT_EQ(failure_of(tetrahedron), "");
    expect_same_triangles(sorted(tetrahedron->triangles), sorted(testing::tetrahedron()));
}

TEST(ModelImport, BoxIsTheExtentOfEveryCorner) {
    TempDir folder;
    const auto imported = import_model(folder.write("nodes.gltf", testing::two_mesh_gltf().text));
    ASSERT_EQ(failure_of(imported), "");
    const ImportedMesh& model = *imported;
    // The first triangle spans x 10..11, y 0..1 at z 0; the second stands
    // at x 1, y 2..4, z 8..11.
    EXPECT_FLOAT_EQ(model.low.x, 1);
    EXPECT_FLOAT_EQ(model.high.x, 11);
    EXPECT_FLOAT_EQ(model.low.y, 0);
    EXPECT_FLOAT_EQ(model.high.y, 4);
    EXPECT_FLOAT_EQ(model.low.z, 0);
    EXPECT_FLOAT_EQ(model.high.z, 11);
}

double area(const Triangle& t) {
    const double ax = t.v2.x - t.v1.x, ay = t.v2.y - t.v1.y, az = t.v2.z - t.v1.z;
    const double bx = t.v3.x - t.v1.x, by = t.v3.y - t.v1.y, bz = t.v3.z - t.v1.z;
    return 0.5 * std::sqrt(std::pow(ay * bz - az * by, 2) + std::pow(az * bx - ax * bz, 2) +
                           std::pow(ax * by - ay * bx, 2));
}

// Shoelace area of a flat polygon at constant z.
double polygon_area(const testing::Polygon& polygon) {
    double twice = 0;
    const auto& c = polygon.corners;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point3 a = c[i], b = c[(i + 1) % c.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

bool is_corner_of(Point3 p, const testing::Polygon& polygon) {
    return std::any_of(polygon.corners.begin(), polygon.corners.end(),
                       [&](Point3 c) { return c.x == p.x && c.y == p.y && c.z == p.z; });
}

TEST(ModelImport, PolygonsBecomeTrianglesThatCoverThemAndTurnTheSameWay) {
    TempDir folder;
    const auto imported = import_model(folder.write("model.obj", testing::quad_and_pentagon_obj()));
    ASSERT_EQ(failure_of(imported), "");
    const ImportedMesh& model = *imported;
    // n - 2 triangles for n corners; the triangle with no area is gone.
    ASSERT_EQ(model.triangles.size(), 2u + 3u);
    for (const testing::Polygon& polygon : testing::obj_polygons()) {
        double covered = 0;
        int found = 0;
        for (const Triangle& t : model.triangles) {
            if (!is_corner_of(t.v1, polygon)) continue;
            ++found;
            EXPECT_TRUE(is_corner_of(t.v2, polygon) && is_corner_of(t.v3, polygon));
            // Counter-clockwise from +z, as the polygon was.
            const double turn =
                double(t.v2.x - t.v1.x) * (t.v3.y - t.v1.y) - double(t.v2.y - t.v1.y) * (t.v3.x - t.v1.x);
            EXPECT_GT(turn, 0);
            covered += area(t);
        }
        EXPECT_EQ(found, static_cast<int>(polygon.corners.size()) - 2);
        EXPECT_NEAR(covered, polygon_area(polygon), 1e-9);
    }
}

TEST(ModelImport, ModelsAreTheLibrarysFormatsExceptTriangleFiles) {
    TempDir folder;
    folder.enter();
    folder.write("part.stl", testing::ascii_stl(testing::tetrahedron()));
    folder.write("numbers.obj", "0 0 0 1 0 0 0 1 0\r\n");
    folder.write("mesh.raw", "0 0 0 1 0 0 0 1 0\r\n");
    folder.write("scan.ply", testing::tetrahedron_ply());
    folder.write("few.off", "1 2 3\n");
    const struct {
        const char* name;
        bool model;
    } cases[] = {
        {"part.stl", true},     {"PART.STL", true},  // found whatever its case
        {"missing.obj", true},                       // a model's name: its absence is told
        {"scan.ply", true},     {"few.off", true},   // too few numbers for a triangle
        {"numbers.obj", false},                      // already a triangle file
        {"mesh.raw", false},    {"MESH.RAW", false},     {"missing.raw", false}, {"cup", false},
        {"notes.txt", false},   {"part.stl.bak", false}, {".stl", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_model_to_import(c.name), c.model) << c.name;
}

// Broken headers of the kinds a fuzzer's corpus holds, and files that are
// no models at all: each is refused with a reason, none crashes.
TEST(ModelImport, BadFilesAreRefusedWithAReason) {
    TempDir folder;
    folder.enter();
    std::string short_binary = testing::binary_stl(testing::tetrahedron());
    short_binary.resize(84 + 50 + 10);
    std::string huge_count = testing::binary_stl(testing::tetrahedron());
    huge_count[80] = huge_count[81] = huge_count[82] = huge_count[83] = '\xFF';
    fs::create_directory(folder.path() / "folder.stl");
    ASSERT_EQ(::mkfifo(folder.file("pipe.stl").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.path() / "zero.obj");
    const struct {
        const char* name;
        std::string bytes;  // written unless the name is made above
        bool write;
    } cases[] = {
        {"empty.stl", "", true},
        {"header.stl", std::string(80, '\0'), true},
        {"short.stl", short_binary, true},
        {"count.stl", huge_count, true},
        {"cut.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2", true},
        {"flat.stl", testing::ascii_stl({{{1, 1, 1}, {1, 1, 1}, {2, 2, 2}}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}),
         true},
        {"words.obj", "hello world\n", true},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", true},
        {"far.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n", true},
        {"nothing.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n", true},
        // Faces promised and none given: the library stops on an assertion.
        {"cut.off", "OFF\n4 4 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n", true},
        {"broken.gltf", "{\"asset\":{\"version\":\"2.0\"},\"meshes\":[{", true},
        {"binary.bin.glb", "glTF\x02\0\0\0", true},
        {"folder.stl", "", false},
        {"pipe.stl", "", false},
        {"zero.obj", "", false},
        {"missing.stl", "", false},
    };
    for (const auto& c : cases) {
        if (c.write) folder.write(c.name, c.bytes);
        const std::string failure = failure_of(import_model(c.name));
        EXPECT_NE(failure, "") << c.name;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << c.name;
        EXPECT_LE(failure.size(), 72u) << c.name;
    }
}

TEST(ModelImport, ModelsOverTheBoundsAreRefused) {
    TempDir folder;
    folder.enter();
    const std::string stl = testing::binary_stl(testing::tetrahedron());
    folder.write("part.stl", stl);
    folder.write("ascii.stl", testing::ascii_stl(testing::tetrahedron()));
    // The OBJ's material file is read as well, and counts.
    folder.write("lit.obj", "mtllib lit.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    folder.write("lit.mtl", "newmtl a\n" + std::string(4000, '#') + "\n");

    const struct {
        const char* name;
        ImportLimits limits;
        const char* failure;
    } cases[] = {
        {"part.stl", {.triangles = 4}, ""},
        {"part.stl", {.triangles = 3}, "part.stl: more than 3 triangles"},
        {"ascii.stl", {.triangles = 4}, ""},
        {"ascii.stl", {.triangles = 3}, "ascii.stl: more than 3 triangles"},
        {"part.stl", {.bytes = stl.size()}, ""},
        {"part.stl", {.bytes = stl.size() - 1}, "part.stl: too large to import"},
        {"lit.obj", {.bytes = 1000}, "lit.obj: too large to import"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(import_model(c.name, c.limits)), c.failure);
}

// The triangles come back through memory the child shares with the
// program, which counts as a file: a limit on the size of files (which
// makes the triangle file's writing fail in any case) is raised in the
// child as far as it goes, and where it cannot be, the import is refused
// with a reason that says so, never ended by the limit's signal.
TEST(ModelImport, AFileSizeLimitIsRaisedForTheTrianglesOrRefusesTheModel) {
    TempDir folder;
    std::vector<Triangle> triangles;
    for (int i = 0; i < 200; ++i) triangles.push_back({{0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)}});
    const std::string binary = folder.write("part.stl", testing::binary_stl(triangles));
    const std::string ascii = folder.write("ascii.stl", testing::ascii_stl(triangles));
    const struct {
        rlim_t hard;
        const char* binary_failure;
        const char* ascii_failure;
    } cases[] = {
        {RLIM_INFINITY, "", ""},
        {1024, "part.stl: larger than the limit on file sizes", "ascii.stl: larger than the limit on file sizes"},
    };
    for (const auto& c : cases) {
        const testing::ChildResult result = testing::run_in_child(60, [&] {
            const struct rlimit small { 1024, c.hard };
            ::setrlimit(RLIMIT_FSIZE, &small);
            const auto from_binary = import_model(binary), from_ascii = import_model(ascii);
            return failure_of(from_binary) == c.binary_failure && failure_of(from_ascii) == c.ascii_failure &&
                   (*c.binary_failure || from_binary->triangles.size() == triangles.size()) &&
                   (*c.ascii_failure || from_ascii->triangles.size() == triangles.size());
        });
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.code, 0) << "a hard limit of " << c.hard;
    }
}

// A header the library reads for ever: the import ends at its time limit
// and its child with it. Ending it takes a moment past the limit, never a
// multiple of it: the bound is a third of sixty times the limit.
TEST(ModelImport, ImportThatDoesNotEndIsStoppedInTime) {
    TempDir folder;
    folder.enter();
    folder.write("endless.ply", endless_ply);
    const auto limit = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    const auto model = import_model("endless.ply", {.time = limit});
    const auto taken = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(failure_of(model), "endless.ply: the importer took too long");
    EXPECT_LT(taken, 20 * limit);
    EXPECT_TRUE(testing::children_of(::getpid()).empty()) << "the importer's child is gone";
}

// The memory the importer's child may take is bounded whatever the hard
// limit: unlimited, as it usually is, or above what the child asks for; and
// a library that stops leaves no core. The limits are read from the child
// while it reads a model that never ends.
TEST(ModelImport, TheImportersChildHasLimits) {
    TempDir folder;
    folder.enter();
    folder.write("endless.ply", endless_ply);
    const rlim_t own_size = static_cast<rlim_t>(status_kb("VmPeak")) << 10;
    const rlim_t child_memory = rlim_t{6} << 30;
    for (const rlim_t hard : {own_size + (rlim_t{64} << 30), RLIM_INFINITY}) {
        SCOPED_TRACE(hard == RLIM_INFINITY ? "the hard limit unlimited" : "a hard limit above the need");
        const std::string report = folder.file("limits");
        const testing::ChildResult result = testing::run_in_child(60, [&] {
            const struct rlimit start { hard, hard };
            // Cores allowed as far as they may be, as after "ulimit -c
            // unlimited", so that the child's own limit shows.
            struct rlimit cores {};
            ::getrlimit(RLIMIT_CORE, &cores);
            cores.rlim_cur = cores.rlim_max;
            ::setrlimit(RLIMIT_CORE, &cores);
            std::ofstream out(report);
            if (::setrlimit(RLIMIT_AS, &start) != 0) {
                out << "cannot";
                return true;
            }
            const ChildLimits limits = importers_limits("endless.ply");
            out << (limits.memory == RLIM_INFINITY ? "unlimited" : std::to_string(limits.memory)) << ' '
                << limits.core;
            return true;
        });
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.code, 0);
        const std::string seen = testing::read_file(report);
        if (seen == "cannot") GTEST_SKIP() << "the hard limit cannot be raised here";
        ASSERT_FALSE(seen.starts_with("unlimited")) << "no memory limit";
        std::istringstream read(seen);
        rlim_t memory = 0, core = 1;
        read >> memory >> core;
        // What the child held when it set the limit, and what it may take.
        EXPECT_GT(memory, child_memory);
        EXPECT_LT(memory, own_size + child_memory + (rlim_t{256} << 20));
        EXPECT_EQ(core, 0u);
    }
}

// A program killed while it imports leaves no importer behind: the child
// ends with it, whatever ends it.
TEST(ModelImport, TheImportersChildEndsWithTheProgram) {
    TempDir folder;
    folder.enter();
    folder.write("endless.ply", endless_ply);
    struct rlimit own {};
    ::getrlimit(RLIMIT_AS, &own);
    std::fflush(nullptr);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        [[maybe_unused]] const auto ended = import_model("endless.ply", {.time = std::chrono::seconds(60)});
        ::_exit(0);
    }
    // The importer, once it has set its limits: it is set up by then.
    pid_t importer = 0;
    for (int tries = 0; tries < 1000 && importer == 0; ++tries) {
        for (const pid_t child : testing::children_of(program)) {
            struct rlimit memory {};
            if (::prlimit(child, RLIMIT_AS, nullptr, &memory) == 0 && memory.rlim_cur != own.rlim_cur)
                importer = child;
        }
        if (importer == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    ASSERT_NE(importer, 0) << "no importer seen";
    // Gone, or ended and waiting to be reaped by whoever took it over.
    bool ended = false;
    for (int tries = 0; tries < 1000 && !ended; ++tries) {
        ended = !testing::process_runs(importer);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) ::kill(importer, SIGKILL);
    EXPECT_TRUE(ended) << "the importer still ran when the program was gone";
}

// A model in a folder of its own names files beside it (or holds them
// whole, as a data: URI), above it, by absolute name and through a link
// that leads out: only the one beside it is read. A model that needs what
// is refused is refused with a reason that names it; one that can do
// without it is imported without it.
TEST(ModelImport, FilesOutsideTheModelsFolderAreNotRead) {
    TempDir root;
    fs::create_directories(root.path() / "model");
    fs::create_directories(root.path() / "outside");
    const Triangle inside{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, secret{{7, 7, 7}, {8, 7, 7}, {7, 9, 7}};
    root.write("model/inside.bin", testing::triangle_buffer(inside));
    const std::string secret_bin = root.write("outside/secret.bin", testing::triangle_buffer(secret));
    const std::string secret_mtl = root.write("outside/secret.mtl", "newmtl secret\nKd 1 0 0\n");
    fs::create_symlink(secret_bin, root.path() / "model" / "link.bin");
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl secret\nf 1 2 3\n";
    const struct {
        const char* model;  // in the folder "model", the current one
        std::string text;
        const char* failure;         // "" for a model imported as the inside triangle
        const char* name = nullptr;  // the name it is imported by, when not its own
    } cases[] = {
        {"beside.gltf", testing::one_triangle_gltf("inside.bin"), ""},
        {"embedded.gltf",
         testing::one_triangle_gltf("data:application/octet-stream;base64," +
                                    testing::base64(testing::triangle_buffer(inside))),
         ""},
        {"named.gltf", testing::one_triangle_gltf("../outside/secret.bin"),
         "named.gltf: names a file outside its folder: ../outside/secret.bin", "../model/named.gltf"},
        {"up.gltf", testing::one_triangle_gltf("../outside/secret.bin"),
         "up.gltf: names a file outside its folder: ../outside/secret.bin"},
        {"absolute.gltf", testing::one_triangle_gltf(secret_bin),
         "absolute.gltf: names a file outside its folder: "},
        {"link.gltf", testing::one_triangle_gltf("link.bin"),
         "link.gltf: names a file outside its folder: link.bin"},
        {"up.obj", "mtllib ../outside/secret.mtl\n" + obj, ""},
        {"absolute.obj", "mtllib " + secret_mtl + "\n" + obj, ""},
    };
    OpenedFiles opened(root.path() / "outside");
    // Named as a user names it, in the current folder.
    root.enter();
    fs::current_path(root.path() / "model");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        root.write(std::string("model/") + c.model, c.text);
        const auto model = import_model(c.name ? c.name : c.model);
        if (*c.failure == 0) {
            ASSERT_EQ(failure_of(model), "");
            expect_same_triangles(model->triangles, {inside});
        } else {
            EXPECT_EQ(failure_of(model).rfind(c.failure, 0), 0u) << failure_of(model);
        }
        EXPECT_EQ(opened.take(), std::vector<std::string>{}) << "files outside the model's folder were opened";
    }
    // A model that is itself a link out of its folder is not read either.
    root.write("outside/away.gltf", testing::one_triangle_gltf("secret.bin"));
    fs::create_symlink(root.file("outside/away.gltf"), root.path() / "model" / "away.gltf");
    opened.take();
    EXPECT_EQ(failure_of(import_model("away.gltf")), "away.gltf: a link to a file outside its folder");
    EXPECT_EQ(opened.take(), std::vector<std::string>{});
}

// A link in the model's folder whose real path is longer than a path may be
// (the system cannot tell where it leads, though it opens) is refused like
// any link that leads out: where the kernel offers no confinement, nothing
// else would keep the library from reading what it leads to.
TEST(ModelImport, AReferenceWhoseRealPathCannotBeToldIsRefused) {
    TempDir root;
    // The model's folder a thousand characters deep, and beside it a file
    // deep enough that its real path passes the limit while the link's
    // text, from the model's folder, stays within it.
    const std::string part(250, 'd');
    const fs::path base = root.path() / part / part / part / part;
    fs::create_directories(base / "model");
    root.enter();
    fs::current_path(base);
    std::string deep;
    while (base.string().size() + deep.size() < PATH_MAX) {
        fs::create_directory(part);
        fs::current_path(part);
        deep += part + "/";
    }
    const Triangle secret{{7, 7, 7}, {8, 7, 7}, {7, 9, 7}};
    std::ofstream("secret.bin", std::ios::binary) << testing::triangle_buffer(secret);
    fs::current_path(base / "model");
    ASSERT_LT(deep.size() + 20, std::size_t{PATH_MAX});
    fs::create_symlink("../" + deep + "secret.bin", "link.bin");
    std::ofstream("long.gltf", std::ios::binary) << testing::one_triangle_gltf("link.bin");
    EXPECT_EQ(failure_of(import_model("long.gltf")), "long.gltf: names a file outside its folder: link.bin");
}

// The importer's child is held by the kernel to the model's folder: it does
// not even list a folder outside it. A reference in another case of letters
// than its file's is found only by listing the folders on its way, which a
// child not confined does in the folder above and in "outside"; the
// confined one cannot, and the model is refused, its buffer not found.
TEST(ModelImport, TheImportersChildDoesNotEvenListAFolderOutside) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child";
    TempDir root;
    fs::create_directories(root.path() / "model");
    fs::create_directories(root.path() / "outside");
    root.write("outside/secret.bin", testing::triangle_buffer({{7, 7, 7}, {8, 7, 7}, {7, 9, 7}}));
    root.write("model/case.gltf", testing::one_triangle_gltf("../OUTSIDE/Secret.bin"));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int above = ::inotify_add_watch(watch, root.path().c_str(), IN_OPEN | IN_ACCESS);
    ASSERT_GE(above, 0);
    ASSERT_GE(::inotify_add_watch(watch, (root.path() / "outside").c_str(), IN_OPEN | IN_ACCESS), 0);
    root.enter();
    fs::current_path(root.path() / "model");
    EXPECT_NE(failure_of(import_model("case.gltf")), "");
    // What was opened or read outside the model's folder, which is itself
    // an entry of the folder above.
    std::set<std::string> outside;
    alignas(inotify_event) char events[4096];
    for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            const std::string name = event->len > 0 ? event->name : "";
            if (event->wd == above && name == "model") continue;
            outside.insert(!name.empty() ? name : event->wd == above ? "the folder above" : "outside");
        }
    }
    ::close(watch);
    EXPECT_EQ(outside, std::set<std::string>{});
}

TEST(ModelImport, TriangleFileNameIsFreeAndInTheCurrentFolder) {
    TempDir folder;
    folder.enter();
    fs::create_directory(folder.path() / "models");
    folder.write("taken.raw", "");
    folder.write("TWICE.RAW", "");
    folder.write("twice_2.RAW", "");
    fs::create_symlink("/nowhere/at/all", folder.path() / "link.RAW");
    const struct {
        const char* model;
        const char* file;
        bool shortened;
    } cases[] = {
        {"part.stl", "part.RAW", false},
        {"models/part.stl", "part.RAW", false},
        {"..\\up\\part.stl", "part.RAW", false},
        {"/elsewhere/scan.ply", "scan.RAW", false},
        {"taken.obj", "taken_2.RAW", false},
        {"twice.obj", "twice_3.RAW", false},
        {"link.stl", "link_2.RAW", false},
        {"a.b.obj", "a.b.RAW", false},
        {"noextension", "noextension.RAW", false},
        {"models/", "model.RAW", false},
        // A blank would part the record's word in two; a double quote would
        // be lost when the scene is saved.
        {"my part.stl", "my_part.RAW", false},
        {"the \"best\" part.stl", "the__best__part.RAW", false},
        // The base is whole up to 15 characters, the 19 of a word less
        // ".RAW"; a cut leaves no separator at its end.
        {"rotate_extrude.stl", "rotate_extrude.RAW", false},
        {"fifteen_chars_x.stl", "fifteen_chars_x.RAW", false},
        {"a_very_long_model_name.stl", "a_very_long_mod.RAW", true},
        {"rotate_extrude_demo.stl", "rotate_extrude.RAW", true},
        {"rotate-extrude--demo.stl", "rotate-extrude.RAW", true},
    };
    for (const auto& c : cases) {
        const TriangleFileName chosen = free_triangle_file_name(c.model, 19);
        EXPECT_EQ(chosen.name, c.file) << c.model;
        EXPECT_EQ(chosen.shortened, c.shortened) << c.model;
    }
}

}  // namespace
}  // namespace molvex::model_import_test
