// Tests of the triangle list of the mesh cache: triangles read back in the
// order given and bit for bit (0 and -0, infinities and NaNs included),
// corners that triangles share held once, and the plain form a mesh falls
// back to when its triangles share little. World coordinates.
#include "path/triangle_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace molvex::triangle_list_test {
namespace {

using Bits = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

Bits bits_of(Point3 p) {
    return {std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z)};
}

// Every corner of every triangle, in order, compared by its bits.
void expect_same_triangles(const TriangleList& list, const std::vector<Triangle>& given, const char* what) {
    ASSERT_EQ(list.size(), given.size()) << what;
    std::size_t i = 0;
    for (const Triangle& t : list) {
        const Triangle& g = given[i];
        ASSERT_EQ(bits_of(t.v1), bits_of(g.v1)) << what << ", triangle " << i;
        ASSERT_EQ(bits_of(t.v2), bits_of(g.v2)) << what << ", triangle " << i;
        ASSERT_EQ(bits_of(t.v3), bits_of(g.v3)) << what << ", triangle " << i;
        ASSERT_EQ(bits_of(list.at(i).v3), bits_of(g.v3)) << what << ", triangle " << i;
        ++i;
    }
    EXPECT_EQ(i, given.size()) << what;
    EXPECT_THROW(list.at(given.size()), std::out_of_range) << what;
}

TriangleList built(const std::vector<Triangle>& triangles, std::size_t reserve = 0) {
    TriangleListBuilder builder;
    if (reserve > 0) builder.reserve(reserve);
    for (const Triangle& t : triangles) builder.add(t);
    return builder.finish();
}

// A surface of across × deep quads, two triangles each, row by row as a
// sweep writes them: inner corners are shared by six triangles.
std::vector<Triangle> surface(int across, int deep) {
    auto corner = [](int i, int j) {
        return Point3{0.37f * static_cast<float>(i), 0.1f * static_cast<float>(i * j % 7),
                      -0.21f * static_cast<float>(j)};
    };
    std::vector<Triangle> triangles;
    for (int j = 0; j < deep; ++j) {
        for (int i = 0; i < across; ++i) {
            triangles.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
            triangles.push_back({corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
        }
    }
    return triangles;
}

// Unrelated triangles: no corner is shared.
std::vector<Triangle> soup(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::vector<Triangle> triangles(static_cast<std::size_t>(count));
    for (Triangle& t : triangles)
        for (Point3* p : {&t.v1, &t.v2, &t.v3}) *p = {coordinate(random), coordinate(random), coordinate(random)};
    return triangles;
}

TEST(TriangleListTest, TrianglesReadBackInOrderBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float other_nan = std::bit_cast<float>(0xFFC00123u);
    const std::vector<Triangle> odd = {
        {{0, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}},
        {{nan, 1, 2}, {other_nan, 1, 2}, {nan, 1, 2}},
        {{inf, -inf, 0}, {1e-45f, -1e-45f, 3.4028235e38f}, {inf, -inf, 0}},
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    };
    std::vector<Triangle> shared_then_soup = surface(20, 10);
    for (const Triangle& t : soup(6000, 3)) shared_then_soup.push_back(t);
    std::vector<Triangle> soup_then_shared = soup(6000, 4);
    for (const Triangle& t : surface(20, 10)) soup_then_shared.push_back(t);

    struct Case {
        const char* name;
        std::vector<Triangle> triangles;
        bool keeps_indices;
    };
    const Case cases[] = {
        {"no triangles: nothing to index", {}, false},
        {"zeros of both signs, NaNs, infinities, extremes", odd, true},
        {"a surface", surface(60, 40), true},
        {"a soup", soup(6000, 1), false},
        {"a surface, then a soup", shared_then_soup, false},
        {"a soup, then a surface", soup_then_shared, false},
    };
    for (const Case& c : cases) {
        for (const std::size_t reserve : {std::size_t{0}, c.triangles.size() * 2}) {
            const TriangleList list = built(c.triangles, reserve);
            expect_same_triangles(list, c.triangles, c.name);
            EXPECT_EQ(list.corner_indices().empty(), !c.keeps_indices) << c.name;
            if (c.keeps_indices) {
                EXPECT_EQ(list.corner_indices().size(), 3 * c.triangles.size()) << c.name;
            } else {
                EXPECT_EQ(list.vertices().size(), 3 * c.triangles.size()) << c.name;
            }
        }
    }
}

TEST(TriangleListTest, SharedCornersAreHeldOnceAndOnlyEqualBitsAreShared) {
    const std::vector<Triangle> triangles = surface(60, 40);
    const TriangleList list = built(triangles);
    std::set<Bits> distinct;
    for (const Triangle& t : triangles)
        for (const Point3& p : {t.v1, t.v2, t.v3}) distinct.insert(bits_of(p));
    // 61 × 41 distinct corners among 14,400: the bounded table of recent
    // corners finds nearly every repeat.
    EXPECT_GE(list.vertices().size(), distinct.size());
    EXPECT_LT(list.vertices().size(), distinct.size() + distinct.size() / 10);

    // 0 and -0, or two NaNs of different bits, are different corners; the
    // same bits are one corner.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float other_nan = std::bit_cast<float>(0xFFC00123u);
    const TriangleList odd =
        built({{{0, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}}, {{nan, 1, 2}, {other_nan, 1, 2}, {nan, 1, 2}}});
    const std::vector<std::uint32_t>& corners = odd.corner_indices();
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_EQ(corners[0], corners[2]);
    EXPECT_NE(corners[0], corners[1]);
    EXPECT_EQ(corners[3], corners[5]);
    EXPECT_NE(corners[3], corners[4]);
    EXPECT_EQ(odd.vertices().size(), 4u);
}

}  // namespace
}  // namespace molvex::triangle_list_test
