// Tests of the scene redraw and the wireframes, by what they draw: the
// segments and markers each record type produces (traced in local pixels of
// the drawing area), where a placed wireframe lands in world coordinates of
// the view, and the pixels of a few whole pictures; a mesh drawn as the
// repaint draws it against the same mesh drawn plainly, triangle by triangle.
#include "view/wireframes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "path/point_files.h"
#include "platform/graphics.h"
#include "scene/records.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::wireframes_test {
namespace {

class WireframesTest : public testing::SessionTest {
protected:
    void SetUp() override { use_view(ViewCode::yx); }

    // The segments and markers of one record drawn alone.
    DrawTrace traced(std::string_view record) {
        trace = {};
        set_drawing_viewport(app.view, app.io.gfx);
        draw_record(app.io, app.view, record, app.meshes, OutsideReads::allowed);
        full_screen_viewport(app.io);
        return trace;
    }

    struct Extent {
        float umin, umax, vmin, vmax;
    };
    // The world rectangle that the traced segment ends cover.
    Extent world_extent(const DrawTrace& drawn) const {
        Extent e{1e30f, -1e30f, 1e30f, -1e30f};
        auto take = [&](int x, int y) {
            float u = 0, v = 0;
            screen_to_world(app.view, x, y, u, v);
            e = {std::min(e.umin, u), std::max(e.umax, u), std::min(e.vmin, v), std::max(e.vmax, v)};
        };
        for (const auto& s : drawn.segments) {
            take(s.x1, s.y1);
            take(s.x2, s.y2);
        }
        return e;
    }

    testing::TempDir folder;
};

TEST_F(WireframesTest, EachRecordTypeDrawsItsSegments) {
    const std::string mesh = folder.write("two.raw", "0 0 0 1 0 0 0 1 0\r\n0 0 0 0 1 0 0 0 1\r\n");
    const std::string path = folder.write("three.pth", "0 0 0\r\n0.5 0.5 0\r\n1 0 0");
    struct Case {
        std::string record;
        size_t segments, markers;
    };
    const Case cases[] = {
        {"PLN Z 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 4, 0},
        {"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 3 * 24, 0},
        {"CON 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 2 * 24, 0},
        // 6 parallels of 14 points, 13 meridians of 7 points.
        {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 6 * 13 + 13 * 6, 0},
        {"ELI 1 2 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 6 * 13 + 13 * 6, 0},
        {"TOR 1 0.25 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 13 * 12 + 13 * 12, 0},
        {"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 12, 0},
        {"HFL image.tga 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 8, 0},
        {"LTS 0.0 0.0 0.0 1 1 1 1 1 1", 3, 0},
        {"RAW " + mesh + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 6, 0},
        {"SWP " + mesh + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 6, 0},
        {"RAW " + folder.file("none.raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 0, 0},
        {"PTH " + path + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 2, 3},
        {"PTH " + folder.file("none.pth") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 0, 0},
        {"UNION", 0, 0},
        {"ENDF", 0, 0},
        {"CSG 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 0, 0},
        {"POL 1 2 3 4 5 6 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 0, 0},
        {"sph 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", 0, 0},  // type codes compare exactly
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const DrawTrace drawn = traced(c.record);
        EXPECT_EQ(drawn.segments.size(), c.segments) << c.record;
        EXPECT_EQ(drawn.markers.size(), c.markers) << c.record;
    }
}

TEST_F(WireframesTest, WireframesArePlacedByTheirTransform) {
    ASSERT_TRUE(set_world_window(app.view, {-4, -4, 4, 4}));
    struct Case {
        const char* record;
        Extent expected;  // in the YX view: x across, y up
    };
    const Case cases[] = {
        {"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {-1, 1, -1, 1}},
        // Each axis turns by its own angle, before the scale: 45 degrees about
        // y widens the cube to ±√2 across, about x to ±√2 up.
        {"BOX 0.0 45 0.0 0.0 0.0 0.0 1 1 1", {-1.4142f, 1.4142f, -1, 1}},
        {"BOX 45 0.0 0.0 0.0 0.0 0.0 1 1 1", {-1, 1, -1.4142f, 1.4142f}},
        {"BOX 0.0 45 0.0 0.0 0.0 0.0 2 1 1", {-2.8284f, 2.8284f, -1, 1}},
        {"BOX 0.0 0.0 0.0 1 -1 0.0 0.5 0.5 0.5", {0.5f, 1.5f, -1.5f, -0.5f}},
        {"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {-1, 1, -1, 1}},
        // Apex at the translation, base 2 below it.
        {"CON 1 2 0.0 0.0 0.0 0.5 1 0.0 1 1 1", {-0.5f, 1.5f, -1, 1}},
        {"TOR 1 0.25 0.0 0.0 0.0 1 0.0 0.0 2 2 2", {-1.5f, 3.5f, -0.5f, 0.5f}},
        // The poles of an ellipsoid lie on x; it is scaled before it is turned.
        {"ELI 1 2 0.5 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {-1, 1, -2, 2}},
        {"ELI 1 2 0.5 0.0 0.0 90 0.0 0.0 0.0 2 1 1", {-2, 2, -2, 2}},
        {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 2 1 1", {-2, 2, -2, 2}},
        {"SPH 1 45.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {-1, 1, -1, 1}},
        {"SPH 0.5 0.0 0.0 0.0 1 2 0.0 1 5 5", {0.5f, 1.5f, 1.5f, 2.5f}},
        {"HFL image.tga 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {0, 1, 0, 1}},
        {"LTS 0.0 0.0 45 1 1 1 0.5 0.5 0.5", {0.5f, 1.5f, 0.5f, 1.5f}},  // no rotation
        {"PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", {0, 0, -1, 1}},          // edge-on
    };
    const float tolerance = 8.0f / 476 + 0.001f;  // about one pixel
    for (const Case& c : cases) {
        const Extent e = world_extent(traced(c.record));
        EXPECT_NEAR(e.umin, c.expected.umin, tolerance) << c.record;
        EXPECT_NEAR(e.umax, c.expected.umax, tolerance) << c.record;
        EXPECT_NEAR(e.vmin, c.expected.vmin, tolerance) << c.record;
        EXPECT_NEAR(e.vmax, c.expected.vmax, tolerance) << c.record;
    }
}

using SegmentSet = std::set<std::tuple<int, int, int, int>>;

// The segments of a trace that are more than a point, each with its ends in
// a fixed order, so that pictures can be compared as sets of strokes.
SegmentSet strokes(const DrawTrace& drawn) {
    SegmentSet out;
    for (const auto& s : drawn.segments) {
        if (s.x1 == s.x2 && s.y1 == s.y2) continue;
        auto a = std::make_pair(s.x1, s.y1), b = std::make_pair(s.x2, s.y2);
        if (b < a) std::swap(a, b);
        out.insert({a.first, a.second, b.first, b.second});
    }
    return out;
}

TEST_F(WireframesTest, BoxIsASquareTwoUnitsWideInYX) {
    ASSERT_TRUE(set_world_window(app.view, {-2, -2, 2, 2}));
    // u = ±1 at pixels 119 and 357, v = 1 and −1 at rows 115 and 346.
    const SegmentSet square = {
        {119, 115, 357, 115}, {119, 346, 357, 346}, {119, 115, 119, 346}, {357, 115, 357, 346}};
    EXPECT_EQ(strokes(traced("BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1")), square);
}

TEST_F(WireframesTest, PlaneXIsEdgeOnInYXAndASquareInYZ) {
    ASSERT_TRUE(set_world_window(app.view, {-2, -2, 2, 2}));
    const char* record = "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    EXPECT_EQ(strokes(traced(record)), (SegmentSet{{238, 115, 238, 346}}));
    use_view(ViewCode::yz);
    EXPECT_EQ(strokes(traced(record)),
              (SegmentSet{{119, 115, 357, 115}, {119, 346, 357, 346}, {119, 115, 119, 346}, {357, 115, 357, 346}}));
}

TEST_F(WireframesTest, SphereInYXIsOutlinedByTheUnitCircle) {
    app.scene.count = 1;
    app.scene.records[1] = "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    clear_drawing_area(app.io, app.view);
    redraw_scene(app.io, app.view, app.scene, app.meshes);

    // Every white pixel lies within the unit disc. The meridians at 0 and 180
    // degrees outline it as a twelve-sided polygon: its corners every 30
    // degrees lie on the unit circle, the middles of its sides at cos 15°.
    for (int y = 0; y <= 461; ++y) {
        for (int x = 0; x <= 476; ++x) {
            if (area_pixel(x, y) != white) continue;
            float u = 0, v = 0;
            screen_to_world(app.view, x, y, u, v);
            ASSERT_LT(std::hypot(u, v), 1.01f) << "white pixel outside the sphere at " << x << "," << y;
        }
    }
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double a = degrees * pi / 180;
        const double r = degrees % 30 == 0 ? 1.0 : std::cos(15 * pi / 180);
        const int x = static_cast<int>(std::lround(238 + 238 * r * std::cos(a)));
        const int y = static_cast<int>(std::lround(231 - 230.5 * r * std::sin(a)));
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) found = area_pixel(x + dx, y + dy) == white;
        EXPECT_TRUE(found) << "no outline near " << degrees << " degrees";
    }

    // The parallels are horizontal chords at heights 0, ±0.5 and ±0.866.
    std::set<int> chord_rows;
    for (const auto& s : trace.segments)
        if (s.y1 == s.y2 && s.x1 != s.x2) chord_rows.insert(s.y1);
    std::set<int> expected_rows;
    for (double h : {-0.866, -0.5, 0.0, 0.5, 0.866}) expected_rows.insert(static_cast<int>(231 - 230.5 * h + 0.5));
    for (int row : expected_rows) {
        const bool near = chord_rows.count(row) || chord_rows.count(row - 1) || chord_rows.count(row + 1);
        EXPECT_TRUE(near) << "no chord near row " << row;
    }
}

TEST_F(WireframesTest, RecordsAfterAPathAreDrawnInTheDrawingArea) {
    ASSERT_TRUE(set_world_window(app.view, {-2, -2, 2, 2}));
    const std::string path = folder.write("p.pth", "0 0 0\r\n0.5 0 0\r\n");
    app.scene.count = 3;
    app.scene.records[1] = "PTH " + path + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    app.scene.records[2] = "RAW " + folder.file("missing.raw") + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    app.scene.records[3] = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const int level_before = app.io.cursor_level;
    clear_drawing_area(app.io, app.view);
    redraw_scene(app.io, app.view, app.scene, app.meshes);

    // The box's left edge at local column 119, rows 115 to 346.
    for (int y : {120, 200, 340}) {
        EXPECT_EQ(area_pixel(119, y), white) << "row " << y;
        EXPECT_EQ(app.io.gfx.pixel(119, y), black) << "drawn in whole-screen pixels at row " << y;
    }
    EXPECT_EQ(app.io.cursor_level, level_before);
    const ViewportSettings viewport = app.io.gfx.getviewsettings();
    EXPECT_EQ(std::tie(viewport.left, viewport.top, viewport.right, viewport.bottom),
              std::make_tuple(0, 0, 639, 479));
}

TEST_F(WireframesTest, PathFileKeepsTheCursorBalancedAndTheAreaViewport) {
    struct Case {
        std::string file;
        size_t markers;
    };
    const Case cases[] = {{folder.write("two.pth", "1 1 1  2 2 2"), 2}, {folder.file("absent.pth"), 0}};
    for (const Case& c : cases) {
        trace = {};
        const int level_before = app.io.cursor_level;
        draw_path_file(app.io, app.view, c.file, OutsideReads::allowed, {0, 0, 0}, {1, 1, 1}, Point3{0, 0, 0});
        EXPECT_EQ(trace.markers.size(), c.markers) << c.file;
        EXPECT_EQ(app.io.cursor_level, level_before) << c.file;
        const ViewportSettings viewport = app.io.gfx.getviewsettings();
        EXPECT_EQ(std::tie(viewport.left, viewport.top, viewport.right, viewport.bottom),
                  std::make_tuple(2, 17, 478, 478))
            << c.file;
        full_screen_viewport(app.io);
    }
}

TEST_F(WireframesTest, RedrawDrawsGridAxesRecordsAndEnteredPoints) {
    app.scene.count = 2;
    app.scene.records[1] = "UNION";
    app.scene.records[2] = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 0.5 0.5 0.5";
    app.view.entered_points[0] = {0.1f, 0.1f, 0};
    app.view.entered_points[1] = {0.2f, 0.3f, 0};
    app.view.entered_points[2] = {0.4f, 0.1f, 0};
    app.view.entered_count = 3;
    app.view.grid_count = 4;

    struct Case {
        bool grid_flag;
        size_t grid_segments;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 10}}) {
        app.view.grid_flag = c.grid_flag;
        trace = {};
        clear_drawing_area(app.io, app.view);
        trace = {};
        redraw_scene(app.io, app.view, app.scene, app.meshes);
        // Grid, 3 axes, 12 box edges, 2 segments between the entered points.
        EXPECT_EQ(trace.segments.size(), c.grid_segments + 3 + 12 + 2) << "grid flag " << c.grid_flag;
        EXPECT_EQ(trace.markers.size(), 3u);
        // The lattice line at u = 0.5 (column 357) shows in light grey only with the grid on.
        EXPECT_EQ(area_pixel(357, 20) == light_grey, c.grid_segments > 0) << "grid flag " << c.grid_flag;
        // The box's right edge lies on that lattice line and is drawn over it in white.
        EXPECT_EQ(area_pixel(357, 200), white) << "grid flag " << c.grid_flag;
    }
}

// Random meshes for the comparison below: corners drawn from a small pool
// (so that triangles share them) or each triangle with corners of its own,
// with degenerate triangles, 0 and -0, points far outside the window and,
// where asked, corners that are no finite number.
struct RandomMesh {
    std::vector<Triangle> triangles;
    std::string text;  // the mesh file, every float written so that it reads back exactly
};

RandomMesh random_mesh(std::mt19937& random, bool shared, bool non_finite, int count) {
    std::uniform_real_distribution<float> near(-2.5f, 2.5f);
    std::uniform_int_distribution<int> kind(0, 99);
    auto corner = [&]() -> Point3 {
        const int k = kind(random);
        if (k < 3) return {near(random) * 1e6f, near(random), near(random) * 1e9f};
        if (k < 5) return {0.0f, -0.0f, near(random)};
        if (non_finite && k < 7) {
            const float odd[3] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
            return {odd[k % 3], near(random), near(random)};
        }
        return {near(random), near(random), near(random)};
    };
    std::vector<Point3> pool(40);
    for (Point3& p : pool) p = corner();
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    RandomMesh mesh;
    for (int i = 0; i < count; ++i) {
        Triangle t;
        if (shared) t = {pool[pick(random)], pool[pick(random)], pool[pick(random)]};
        else t = {corner(), corner(), corner()};
        // Some triangles are a segment or a single point.
        if (kind(random) < 10) t.v2 = t.v1;
        if (kind(random) < 5) t.v3 = t.v1;
        mesh.triangles.push_back(t);
    }
    for (const Triangle& t : mesh.triangles) {
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            for (const float value : {p.x, p.y, p.z}) {
                char number[32];
                std::snprintf(number, sizeof number, "%.9g ", static_cast<double>(value));
                mesh.text += number;
            }
        }
        mesh.text += "\r\n";
    }
    return mesh;
}

// The plain way: each triangle's corners placed by the placing rule
// (rotations about x, y and z when not 0, then scale and move), mapped to
// pixels and joined by lines of the drawing layer.
void draw_triangles_plainly(const ViewState& view, Graphics& gfx, const std::vector<Triangle>& triangles,
                            std::string_view record) {
    const Transform transform = in_radians(parse_record(record).transform);
    const Point3 r = transform.rotation;
    const Point3 t = transform.translation;
    const Point3 s = transform.scale;
    auto pixel_of = [&](Point3 p) {
        if (r.x != 0) p = rotate_about_x(p, r.x);
        if (r.y != 0) p = rotate_about_y(p, r.y);
        if (r.z != 0) p = rotate_about_z(p, r.z);
        p = {static_cast<float>(static_cast<long double>(p.x) * s.x + t.x),
             static_cast<float>(static_cast<long double>(p.y) * s.y + t.y),
             static_cast<float>(static_cast<long double>(p.z) * s.z + t.z)};
        return point_to_pixel(view, p);
    };
    for (const Triangle& triangle : triangles) {
        const LocalPixel a = pixel_of(triangle.v1), b = pixel_of(triangle.v2), c = pixel_of(triangle.v3);
        gfx.line(a.x, a.y, b.x, b.y);
        gfx.line(b.x, b.y, c.x, c.y);
        gfx.line(c.x, c.y, a.x, a.y);
    }
}

TEST_F(WireframesTest, MeshRepaintLightsExactlyThePixelsOfThePlainDrawing) {
    std::mt19937 random(20261212);
    const ViewCode views[] = {ViewCode::iso, ViewCode::yx, ViewCode::yz, ViewCode::zx};
    const char* transforms[] = {
        " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
        " 30 -45 120 0.25 -0.5 0.75 1.5 0.5 2",
        " 0.0 90 0.0 -1 0 1 -1 3 0.01",
        " 17.5 0.0 -200 1e-3 2 -2 1 1 -1",
    };
    struct Case {
        const char* name;
        bool shared, non_finite;
        int triangles;
        float half_width;  // of the world window: from sub-pixel triangles to long edges
    };
    const Case cases[] = {
        {"shared corners, fine", true, false, 300, 40},
        {"shared corners", true, false, 300, 3},
        {"shared corners, infinities and NaN", true, true, 300, 3},
        // Enough triangles that the cache gives up sharing and keeps plain corners.
        {"corners of their own", false, false, 3000, 3},
        // More corners than the drawing places and maps in one block.
        {"corners of their own, several blocks", false, false, 9000, 20},
        {"corners of their own, infinities and NaN", false, true, 3000, 0.5f},
    };
    app.view.trace = nullptr;
    int round = 0;
    for (const Case& c : cases) {
        const RandomMesh mesh = random_mesh(random, c.shared, c.non_finite, c.triangles);
        const std::string file = folder.write("mesh" + std::to_string(round++) + ".raw", mesh.text);
        // Both forms of the cached mesh are drawn.
        ASSERT_EQ(read_mesh_file(app.meshes, file, OutsideReads::allowed)->triangles.corner_indices().empty(),
                  !c.shared)
            << c.name;
        ASSERT_TRUE(set_world_window(app.view, {-c.half_width, -c.half_width, c.half_width, c.half_width}));
        for (const ViewCode view : views) {
            use_view(view);
            for (const char* transform : transforms) {
                const std::string record = "RAW " + file + transform;
                // White over the axes, then black over that: the erasing of
                // a picked object finds most pixels already in its colour.
                for (const int colour : {white, black}) {
                    Graphics& gfx = app.io.gfx;
                    if (colour == white) clear_drawing_area(app.io, app.view);
                    Graphics plain = gfx;
                    const Graphics before = gfx;
                    gfx.take_changes();
                    for (Graphics* g : {&gfx, &plain}) {
                        set_drawing_viewport(app.view, *g);
                        g->setcolor(colour);
                    }
                    draw_record(app.io, app.view, record, app.meshes, OutsideReads::allowed);
                    draw_triangles_plainly(app.view, plain, mesh.triangles, record);
                    full_screen_viewport(app.io);

                    const std::string where = std::string(c.name) + ", view " +
                                              std::to_string(static_cast<int>(view)) + ", transform" + transform +
                                              ", colour " + std::to_string(colour);
                    int changed = 0, uncovered = 0, different = 0;
                    for (int y = 0; y < screen_height; ++y) {
                        for (int x = 0; x < screen_width; ++x) {
                            if (gfx.pixel(x, y) != plain.pixel(x, y)) ++different;
                            if (gfx.pixel(x, y) == before.pixel(x, y)) continue;
                            ++changed;
                            const ChangedRegion& region = gfx.changes();
                            if (std::none_of(region.begin(), region.end(), [&](const ScreenRect& rect) {
                                    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
                                }))
                                ++uncovered;
                        }
                    }
                    EXPECT_EQ(different, 0) << where;
                    EXPECT_EQ(uncovered, 0) << where;
                    // The mesh shows: the comparison is of a picture, not of two empty areas.
                    if (colour == white) {
                        EXPECT_GT(changed, 0) << where;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace molvex::wireframes_test
