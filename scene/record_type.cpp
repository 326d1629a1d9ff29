// The record-type table: type word, type and first rotation word, one row
// per type.
#include "scene/record_type.h"

namespace molvex {

namespace {

struct RecordTypeRow {
    std::string_view word;
    RecordType type;
    int first_rotation_word;  // 0: no transform
};

constexpr RecordTypeRow record_types[] = {
    {"BOX", RecordType::box, 2},
    {"LTS", RecordType::light, 2},
    {"PLN", RecordType::plane, 3},
    {"SPH", RecordType::sphere, 3},
    {"HFL", RecordType::height_field, 3},
    {"SWP", RecordType::sweep_mesh, 3},
    {"RAW", RecordType::raw_mesh, 3},
    {"PTH", RecordType::path, 3},
    {"CSG", RecordType::csg_code, 3},
    {"CYL", RecordType::cylinder, 4},
    {"CON", RecordType::cone, 4},
    {"TOR", RecordType::torus, 4},
    {"ELI", RecordType::ellipsoid, 5},
    {"POL", RecordType::polygon_code, 8},
    {"UNION", RecordType::union_group, 0},
    {"DIFFR", RecordType::difference_group, 0},
    {"INTRS", RecordType::intersection_group, 0},
    {"COMPS", RecordType::composite_group, 0},
    {"END", RecordType::group_end, 0},
    {"ENDF", RecordType::final_group_end, 0},
};

constexpr const RecordTypeRow* row_of(RecordType type) {
    for (const RecordTypeRow& row : record_types)
        if (row.type == type) return &row;
    return nullptr;
}

// Every type but unknown has exactly one row, so the lookups by word and by
// type agree.
constexpr bool table_is_complete() {
    for (int t = static_cast<int>(RecordType::plane); t <= static_cast<int>(RecordType::final_group_end); ++t) {
        int rows = 0;
        for (const RecordTypeRow& row : record_types) rows += row.type == static_cast<RecordType>(t);
        if (rows != 1) return false;
    }
    return row_of(RecordType::unknown) == nullptr;
}
static_assert(table_is_complete(), "every record type needs exactly one row");

}  // namespace

RecordType record_type_of(std::string_view type_word) {
    for (const RecordTypeRow& row : record_types)
        if (row.word == type_word) return row.type;
    return RecordType::unknown;
}

std::string_view type_word_of(RecordType type) {
    const RecordTypeRow* row = row_of(type);
    return row ? row->word : std::string_view();
}

int transform_position(RecordType type) {
    const RecordTypeRow* row = row_of(type);
    return row ? row->first_rotation_word : 0;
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
