// The record-type table: for each type its type word and its first rotation
// word, one row per type. The rows are the cases of one switch without a
// default, so the compiler names a type that has no row.
#include "scene/record_type.h"

#include <array>

namespace molvex {

namespace {

struct RecordTypeRow {
    std::string_view word;    // "" for unknown and past the last type
    int first_rotation_word;  // 0: no transform
};

constexpr RecordTypeRow row_of(RecordType type) {
    switch (type) {
    case RecordType::unknown: return {"", 0};
    case RecordType::box: return {"BOX", 2};
    case RecordType::light: return {"LTS", 2};
    case RecordType::plane: return {"PLN", 3};
    case RecordType::sphere: return {"SPH", 3};
    case RecordType::height_field: return {"HFL", 3};
    case RecordType::sweep_mesh: return {"SWP", 3};
    case RecordType::raw_mesh: return {"RAW", 3};
    case RecordType::path: return {"PTH", 3};
    case RecordType::csg_code: return {"CSG", 3};
    case RecordType::cylinder: return {"CYL", 4};
    case RecordType::cone: return {"CON", 4};
    case RecordType::torus: return {"TOR", 4};
    case RecordType::ellipsoid: return {"ELI", 5};
    case RecordType::polygon_code: return {"POL", 8};
    case RecordType::union_group: return {"UNION", 0};
    case RecordType::difference_group: return {"DIFFR", 0};
    case RecordType::intersection_group: return {"INTRS", 0};
    case RecordType::composite_group: return {"COMPS", 0};
    case RecordType::group_end: return {"END", 0};
    case RecordType::final_group_end: return {"ENDF", 0};
    }
    return {"", 0};  // a value past the last type
}

// The types follow unknown without a gap, so the first value without a
// word ends them.
constexpr std::size_t count_listed_types() {
    std::size_t n = 0;
    while (!row_of(static_cast<RecordType>(n + 1)).word.empty()) ++n;
    return n;
}

constexpr std::array<RecordType, count_listed_types()> gather_listed_types() {
    std::array<RecordType, count_listed_types()> types{};
    for (std::size_t i = 0; i < types.size(); ++i) types[i] = static_cast<RecordType>(i + 1);
    return types;
}

constexpr std::array<RecordType, count_listed_types()> listed_types = gather_listed_types();

// No two types share a word, so the lookups by word and by type agree.
constexpr bool words_are_distinct() {
    for (std::size_t i = 0; i < listed_types.size(); ++i)
        for (std::size_t j = i + 1; j < listed_types.size(); ++j)
            if (row_of(listed_types[i]).word == row_of(listed_types[j]).word) return false;
    return true;
}
static_assert(words_are_distinct(), "two record types share a type word");

}  // namespace

std::span<const RecordType> listed_record_types() { return listed_types; }

RecordType record_type_of(std::string_view type_word) {
    for (const RecordType type : listed_types)
        if (row_of(type).word == type_word) return type;
    return RecordType::unknown;
}

std::string_view type_word_of(RecordType type) { return row_of(type).word; }

int transform_position(RecordType type) { return row_of(type).first_rotation_word; }

int record_word_count(RecordType type) {
    if (type == RecordType::unknown) return 0;
    const int first = transform_position(type);
    return first == 0 ? 1 : first + 8;
}

bool is_group_opener(RecordType type) {
    return type == RecordType::union_group || type == RecordType::difference_group ||
           type == RecordType::intersection_group || type == RecordType::composite_group;
}

bool is_group_closer(RecordType type) {
    return type == RecordType::group_end || type == RecordType::final_group_end;
}

bool is_mesh(RecordType type) { return type == RecordType::raw_mesh || type == RecordType::sweep_mesh; }

bool names_file(RecordType type) {
    return is_mesh(type) || type == RecordType::path || type == RecordType::height_field;
}

}  // namespace molvex
