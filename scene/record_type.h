// The record types: the word that starts every object record, the one table
// that turns it into a RecordType, and what each type is (a CSG bracket, a
// mesh, where its transform words begin, how many words it has). The views,
// the exporters and picking ask this table instead of comparing type words
// themselves. What each type draws and exports is a case of a switch without
// a default in the file that does it, so the compiler names a type that one
// of them forgets (CONTRIBUTING.md, "Adding a primitive").
#pragma once

#include <span>
#include <string_view>

namespace molvex {

enum class RecordType {
    unknown,             // any word the table does not list, the empty word included
    plane,               // "PLN"
    cylinder,            // "CYL"
    cone,                // "CON"
    sphere,              // "SPH"
    ellipsoid,           // "ELI"
    torus,               // "TOR"
    box,                 // "BOX"
    height_field,        // "HFL"
    raw_mesh,            // "RAW"
    sweep_mesh,          // "SWP"
    path,                // "PTH"
    light,               // "LTS"
    csg_code,            // "CSG": a type code that no command creates
    polygon_code,        // "POL": a type code that no command creates
    union_group,         // "UNION"
    difference_group,    // "DIFFR"
    intersection_group,  // "INTRS"
    composite_group,     // "COMPS"
    group_end,           // "END": closes a nested group
    final_group_end,     // "ENDF": closes an outermost group
};

// Every type of the table, unknown aside, in the order of the enumeration.
std::span<const RecordType> listed_record_types();

// The type named by a record's first word. Type words compare exactly:
// "sph" is no sphere.
RecordType record_type_of(std::string_view type_word);
// The type word of a type; "" for unknown.
std::string_view type_word_of(RecordType type);

// Index of a record's first rotation word for its type, or 0 when the type
// has no transform (the CSG brackets and unknown types).
int transform_position(RecordType type);
// The number of words of a whole record of the type: the type word, its own
// words and the nine transform words, or the type word alone for a CSG
// bracket; 0 for unknown.
int record_word_count(RecordType type);

// The CSG brackets: the four openers and the two closers.
bool is_group_opener(RecordType type);
bool is_group_closer(RecordType type);
// The two types whose wireframe and export come from a mesh file.
bool is_mesh(RecordType type);
// The types whose second word names a file: the meshes, the path and the
// height field.
bool names_file(RecordType type);

}  // namespace molvex
