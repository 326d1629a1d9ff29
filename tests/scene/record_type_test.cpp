// The record-type table: every type word names one type and back, type words
// compare exactly, and the CSG brackets and meshes are told apart.
#include "scene/record_type.h"

#include <gtest/gtest.h>

namespace molvex::record_type_test {
namespace {

// Each listed type must have a non-empty word that maps back to the same type; words that differ
// in case, length or blanks map to unknown, whose own word is empty.
TEST(RecordType, EveryTypeWordRoundTripsAndOtherWordsAreUnknown) {
    for (const RecordType type : listed_record_types()) {
        const std::string_view word = type_word_of(type);
        EXPECT_FALSE(word.empty()) << static_cast<int>(type);
        EXPECT_EQ(record_type_of(word), type) << word;
    }
    for (std::string_view word : {"", "sph", "SPHX", "SP", "union", " BOX", "END "})
        EXPECT_EQ(record_type_of(word), RecordType::unknown) << "'" << word << "'";
    EXPECT_EQ(type_word_of(RecordType::unknown), "");
}

TEST(RecordType, BracketsAndMeshesAreToldApart) {
    struct Case {
        std::string_view word;
        bool opener, closer, mesh, transform;
    };
    // The empty word maps to unknown, so its row checks that unknown is no bracket, no mesh and
    // has no transform; RAW and SWP are the only meshes here, and both also carry a transform.
    const Case cases[] = {
        {"UNION", true, false, false, false}, {"DIFFR", true, false, false, false},
        {"INTRS", true, false, false, false}, {"COMPS", true, false, false, false},
        {"END", false, true, false, false},   {"ENDF", false, true, false, false},
        {"RAW", false, false, true, true},    {"SWP", false, false, true, true},
        {"PTH", false, false, false, true},   {"SPH", false, false, false, true},
        {"CSG", false, false, false, true},   {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        const RecordType type = record_type_of(c.word);
        EXPECT_EQ(is_group_opener(type), c.opener) << c.word;
        EXPECT_EQ(is_group_closer(type), c.closer) << c.word;
        EXPECT_EQ(is_mesh(type), c.mesh) << c.word;
        // A transform position above 0 marks a record type whose words hold a rotation,
        // translation and scale.
        EXPECT_EQ(transform_position(type) > 0, c.transform) << c.word;
    }
}

}  // namespace
}  // namespace molvex::record_type_test
