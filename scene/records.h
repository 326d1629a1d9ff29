// Object records and the scene list. A scene is a numbered list of objects,
// each one line of text (its record) with a texture name beside it. Nothing
// here knows about pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/reading.h"
#include "scene/geometry.h"
#include "scene/record_type.h"

namespace molvex {

inline constexpr int max_objects = 100;
inline constexpr int record_chars = 99;   // longest record text
inline constexpr int word_chars = 19;     // longest word of a record
inline constexpr int max_words = 19;      // most words in a record
inline constexpr int texture_chars = 49;  // longest texture name
inline constexpr int file_name_chars = 81;

using ObjectRecord = std::string;  // at most record_chars characters
using TextureName = std::string;   // at most texture_chars characters

// The object numbers 1 to last, to walk with a range-for. (A range of
// the standard library would do, but the fuzz build's compiler cannot read
// that part of the library's headers.)
class ObjectNumbers {
public:
    class iterator {
    public:
        explicit iterator(int n) : n_(n) {}
        int operator*() const { return n_; }
        iterator& operator++() {
            ++n_;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        int n_;
    };

    explicit ObjectNumbers(int last) : last_(last) {}
    iterator begin() const { return iterator(1); }
    iterator end() const { return iterator(last_ + 1); }
    bool empty() const { return last_ < 1; }
    int back() const { return last_; }

private:
    int last_;
};

// The one scene. Slots 1 to count hold the objects; slot 0 is never an object
// and every slot above count is empty. Objects are reached by their number
// through record(n) and texture(n), and walked with objects().
struct SceneList {
    std::array<ObjectRecord, max_objects + 1> records;
    std::array<TextureName, max_objects + 1> textures;
    int16_t count = 0;
    int16_t current = 0;    // 0: no object is current
    int16_t csg_depth = 0;  // CSG groups opened and not yet closed
    std::string scene_file_name;
    // The .CAD file the scene came from or was saved into, as the folder
    // names it (scene_file_name is shown in capitals, and another scene's
    // file may bear that name); empty when that is not known.
    std::string scene_file_path;
    // Whether the files the records name may be read where they lie outside
    // the scene's folder: only once the user has said yes for this scene
    // (platform/files/reading.h). Undo brings it back with the records it was given
    // for; a cleared scene has none.
    OutsideReads outside_reads = OutsideReads::refused;

    // The record and texture name in slot n, 1 to max_objects: object n
    // while n <= count, an empty slot above it.
    ObjectRecord& record(int n) { return records[slot(n)]; }
    const ObjectRecord& record(int n) const { return records[slot(n)]; }
    TextureName& texture(int n) { return textures[slot(n)]; }
    const TextureName& texture(int n) const { return textures[slot(n)]; }
    // The numbers of the objects, 1 to count, in scene order. A count out of
    // its range walks only the slots there are.
    ObjectNumbers objects() const { return ObjectNumbers(used_slots()); }
    // The records of the objects, object 1 first.
    std::span<const ObjectRecord> used_records() const {
        return std::span<const ObjectRecord>(records).subspan(1, static_cast<std::size_t>(used_slots()));
    }
    // Makes object n current, or none for 0.
    void set_current(int n) {
        assert(n >= 0 && n <= count);
        current = static_cast<int16_t>(n);
    }

private:
    int used_slots() const { return std::clamp<int>(count, 0, max_objects); }
    static std::size_t slot(int n) {
        assert(n >= 1 && n <= max_objects);
        return static_cast<std::size_t>(n);
    }
};

// A record split into words: slot 0 holds the number of words as decimal
// text, slots 1 to 19 the words. Slots above the word count keep old values.
struct RecordWords {
    std::array<std::string, max_words + 1> slot;

    // Word n, 1 to 19, as stored, to be read or changed in place; the count
    // in slot 0 stays as it is. record_word reads a word within the count.
    std::string& word(int n) {
        assert(n >= 1 && n <= max_words);
        return slot[static_cast<std::size_t>(n)];
    }
    const std::string& word(int n) const {
        assert(n >= 1 && n <= max_words);
        return slot[static_cast<std::size_t>(n)];
    }
};

// Number of words held, read from slot 0.
int word_count(const RecordWords& words);

// The transform words of an object just made: no turn, no move, scale 1.
inline constexpr std::string_view identity_transform_words = "0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
// The record of a new object that names a file (a path, a mesh, a height
// field): its type, the name as typed and the identity transform.
std::string file_object_record(std::string_view type, std::string_view name);
// Word n, or the empty word when the record is shorter. Either way a text
// that may be copied: never a null pointer.
std::string_view record_word(const RecordWords& words, int n);
// Word n read as a number, 0 for a missing word or one that is no number.
float record_number(const RecordWords& words, int n);

// Splits at every blank: two blanks give an empty word, an empty record one
// empty word. A NUL character ends the record. Returns false, keeping the
// first 19 words (slot 0 then says 19), when the record has more words than a
// RecordWords holds, and false when a word is longer than 19 characters (the
// word is kept whole).
[[nodiscard]] bool split_record(std::string_view record, RecordWords& words);
// Joins words 1 to n with single blanks into the slot. Returns false, leaving
// the slot unchanged, when the result would not fit a record.
[[nodiscard]] bool join_words(const RecordWords& words, ObjectRecord& slot);

// True when the text may be stored as a record: at most 99 characters, at
// most 19 words, no word over 19 characters, and no NUL or double quote
// (the scene files could not give the record back).
bool record_fits(std::string_view record);

// True when append_record would take the record: the list has a free slot
// and the record fits.
bool can_append(const SceneList& scene, std::string_view record);
// Appends the record as a new object and makes it current. Returns false and
// changes nothing when the list is full or the record does not fit.
bool append_record(SceneList& scene, std::string_view record);
// Appends a copy of the current object, record and texture name, and makes
// the copy current. Returns false and changes nothing when the list is full
// or no object is current.
bool duplicate_current(SceneList& scene);
// Removes object `index`: the objects after it move down one slot with their
// texture names and the freed last slot is emptied. Afterwards object 1 is
// current when it is the only one left, else none; the file name is emptied,
// since the scene no longer matches any file; and csg_depth becomes
// open_group_count of what is left. Returns false and changes nothing when
// the index is no object.
[[nodiscard]] bool remove_object(SceneList& scene, int index);
// The number of CSG groups that the records leave open at the end of the
// list, walking them in order: an opener opens a group, a closer closes the
// innermost open one, and a closer with no group open closes nothing.
int open_group_count(const SceneList& scene);
// True when the text may be stored as a texture name: at most 49
// characters, no NUL or double quote.
bool texture_name_fits(std::string_view name);
// Sets the texture name of an object. Returns false and changes nothing when
// the name does not fit or the index is no object.
[[nodiscard]] bool set_texture_name(SceneList& scene, int index, std::string_view name);

// Empties every slot; count and current become 0, the file name empty, and
// no file outside the folder may be read. csg_depth is left as it is.
void clear_scene(SceneList& scene);

// True when 0 <= current <= count <= 100 and csg_depth >= 0.
bool scene_invariants_hold(const SceneList& scene);

// Index of the first rotation word for a type code, or 0 when the type has no
// transform.
int transform_position(std::string_view type_code);

// An object's transform: the turns about x, y and z, the move and the
// scale, each as single-precision floats in the order x, y, z.
struct Transform {
    Point3 rotation{0, 0, 0};
    Point3 translation{0, 0, 0};
    Point3 scale{1, 1, 1};
};

// The same transform with the rotation turned into radians, each angle
// rounded once to a float, as the drawing and the path baking take it.
Transform in_radians(Transform degrees);

// A record as its readers take it, read once: the type named by its first
// word, its words and its transform (rotation in degrees as stored). The
// scene keeps the record as text; this is what the views, picking, the
// edit operations, the path commands and the exporters work from.
struct ParsedRecord {
    RecordType type = RecordType::unknown;
    RecordWords words;
    Transform transform;
};
// The one reader of a record: splits it (a record with too many words keeps
// the words it holds), names its type and reads its transform. A type
// without a transform position gives the identity; a transform word missing
// from a short record reads as 0, like an empty word. No word outside the
// record is read.
ParsedRecord parse_record(std::string_view record);

// The standard text-to-number conversion: the longest leading number, 0 for
// an empty word or one that is no number.
float word_value(std::string_view word);
// The standard text-to-integer conversion, with which counts are read: an
// optional sign and the digits that follow, the rest ignored ("2.5" and
// "2e3" give 2, an empty word 0), held within the int range.
int integer_value(std::string_view word);

}  // namespace molvex
