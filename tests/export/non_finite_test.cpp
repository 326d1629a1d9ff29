// Numbers that are not finite never reach an exported file: both writers
// leave out a record when a number its type writes is not finite, and a
// triangle of a mesh file when one of its coordinates is not. Each case is
// checked against the export of the same scene without the bad record or
// triangle.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/exports.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"
#include "tests/support/temp_dir.h"

namespace molvex::non_finite_test {
namespace {

using testing::SceneWriter;

// What the writer makes of the records, each with the texture Jade.
std::string exported(const SceneWriter& write, const std::vector<std::string>& records) {
    testing::Objects objects;
    for (const std::string& record : records) objects.emplace_back(record, "Jade");
    return testing::exported(write, objects);
}

TEST(NonFiniteNumbers, RecordsWithThemAreLeftOut) {
    const std::string before = "SPH 1 0.0 0.0 0.0 1 2 3 1 1 1";
    const std::string after = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3";
    // An answer of 1e39 reads as a float infinity; "inf" and "nan" can come
    // from a scene file written by hand.
    const char* left_out[] = {
        "SPH 1e39 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",   "SPH 1 0.0 0.0 0.0 nan 0.0 0.0 1 1 1",
        "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 inf 1 1",    "CYL 1 -1e39 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
        "CON 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 -inf 1", "ELI 1 2 nan 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
        "TOR 1e39 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 inf 1",
        "PLN Y 1e39 0.0 0.0 0.0 0.0 0.0 1 1 1",     "HFL x.gif 0.0 nan 0.0 0.0 0.0 0.0 1 1 1",
        "LTS 0.0 0.0 0.0 1e40 0.0 0.0 1 1 1",
    };
    for (const auto& [name, write] : testing::scene_writers) {
        const std::string expected = exported(write, {before, after});
        for (const char* record : left_out) {
            SCOPED_TRACE(std::string(name) + ": " + record);
            EXPECT_EQ(exported(write, {before, record, after}), expected);
        }
    }

    // Numbers a type does not write do not matter: a sphere's rotation and
    // its y scale, a light's rotation.
    const std::pair<std::string, std::string> kept[] = {
        {"SPH 2 1e39 0.0 0.0 0.0 0.0 0.0 1 nan 1", "SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"},
        {"LTS inf 0.0 0.0 1 2 3 1 1 1", "LTS 0.0 0.0 0.0 1 2 3 1 1 1"},
    };
    for (const auto& [name, write] : testing::scene_writers) {
        for (const auto& [record, same_as] : kept) {
            SCOPED_TRACE(std::string(name) + ": " + record);
            EXPECT_EQ(exported(write, {record}), exported(write, {same_as}));
        }
    }
}

TEST(NonFiniteNumbers, TrianglesWithThemAreLeftOut) {
    testing::TempDir folder;
    const std::string good = "0 0 0 1 0 0 0 1 0\r\n";
    const std::string other = "1 1 1 2 2 2 3 3 3\r\n";
    const std::string with_bad =
        folder.write("bad.raw", good + "nan 0 0 1 0 0 0 1 0\r\n" + "0 0 0 1 inf 0 0 1 0\r\n" +
                                    "0 0 0 1 0 0 0 1 -1e39\r\n" + other);
    const std::string without = folder.write("good.raw", good + other);
    for (const auto& [name, write] : testing::scene_writers) {
        SCOPED_TRACE(name);
        const std::string text = exported(write, {"RAW " + with_bad + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"});
        EXPECT_EQ(text, exported(write, {"RAW " + without + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"}));
        EXPECT_EQ(text.find("inf"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos);
    }
}

}  // namespace
}  // namespace molvex::non_finite_test
