// Texture and colour names reach an export only when they are identifiers
// of the raytracer's language: any other name, which a received .TEX file
// may hold (a directive, a closing brace, a whole texture block), leaves
// its object exported as if it had no name. Each case is checked against
// the export of the same scene with the name left empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "export/export_shared.h"
#include "tests/support/exports.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"

namespace molvex::texture_names_test {
namespace {

using testing::exported;

// One of each kind of record that writes a name: a shape, a light, the
// closer of a bare group and a member of a composite.
testing::Objects named(const std::string& name) {
    return {{"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1", name},
            {"LTS 0.0 0.0 0.0 5 6 7 1 1 1", name},
            {"UNION", ""},
            {"BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
            {"ENDF", name},
            {"COMPS", ""},
            {"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", name},
            {"ENDF", ""}};
}

TEST(TextureNames, OnlyIdentifiersAreWritten) {
    const char* refused[] = {
        "#fopen F \"SCENE.CAD\" write",
        "#write(F,\"x\")",
        "pigment { color red 1 }",
        "Jade}",
        "Jade Gold",
        "1st",
        "-Jade",
        "Jade.2",
        "Gr\xc3\xbcn",
        "//",
    };
    for (const auto& [writer, write] : testing::scene_writers) {
        const std::string unnamed = exported(write, named(""));
        for (const char* name : refused) {
            SCOPED_TRACE(std::string(writer) + ": " + name);
            EXPECT_EQ(exported(write, named(name)), unnamed);
        }
        for (const char* name : {"Jade", "_x", "White_Marble", "T2", "Zinc", "zebra_Z9"}) {
            SCOPED_TRACE(std::string(writer) + ": " + name);
            const std::string text = exported(write, named(name));
            EXPECT_NE(text, unnamed);
            EXPECT_NE(text.find(name), std::string::npos);
        }
    }
}

// Among the cases, the first and last character of each range and the
// characters just outside them.
TEST(TextureNames, IdentifierIsALetterOrUnderscoreThenWordCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"Jade", true}, {"_", true},   {"a1_B", true}, {"", false},    {"1a", false}, {"a b", false},
        {"a-b", false}, {"a}", false}, {"#a", false},  {"a\"", false}, {"A", true},   {"Z", true},
        {"a", true},    {"z", true},   {"Zinc", true}, {"x0", true},   {"x9", true},  {"@", false},
        {"[", false},   {"`", false},  {"{", false},   {"x/", false},  {"x:", false}, {"0", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(is_scene_identifier(name), expected) << name;
}

}  // namespace
}  // namespace molvex::texture_names_test
