// Object records and the scene list: splitting a record into words and
// joining them back, the two ways objects are added, texture names, and the
// readers of a record's transform. Numbers live as text in the records and
// are converted only when read.
#include "scene/records.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "scene/geometry.h"
#include "scene/record_type.h"

namespace molvex {

namespace {

// What a record or a texture name never holds: a NUL would end it early, and
// a double quote would be lost on saving, since the scene files put every
// line between double quotes and drop any other they read.
constexpr std::string_view unsaved_chars{"\0\"", 2};

void assert_invariants([[maybe_unused]] const SceneList& scene) { assert(scene_invariants_hold(scene)); }

}  // namespace

bool scene_invariants_hold(const SceneList& scene) {
    return scene.current >= 0 && scene.current <= scene.count && scene.count <= max_objects && scene.csg_depth >= 0;
}

int word_count(const RecordWords& words) {
    const std::string& text = words.slot[0];
    int n = std::atoi(text.c_str());
    if (n < 0) return 0;
    if (n > max_words) return max_words;
    return n;
}

std::string file_object_record(std::string_view type, std::string_view name) {
    std::string record(type);
    record += ' ';
    record += name;
    record += ' ';
    record += identity_transform_words;
    return record;
}

std::string_view record_word(const RecordWords& words, int n) {
    return n >= 1 && n <= std::min(word_count(words), max_words) ? std::string_view(words.slot[n])
                                                                 : std::string_view("");
}

float record_number(const RecordWords& words, int n) { return word_value(record_word(words, n)); }

bool split_record(std::string_view record, RecordWords& words) {
    // Everything after a NUL is not part of the record, as in a C text slot.
    if (auto nul = record.find('\0'); nul != std::string_view::npos) record = record.substr(0, nul);

    bool fits = true;
    int w = 1;
    size_t start = 0;
    // Walking one position past the end stands for the terminating NUL, which
    // ends the last word like a blank does.
    for (size_t i = 0; i <= record.size(); ++i) {
        if (i < record.size() && record[i] != ' ') continue;
        std::string_view word = record.substr(start, i - start);
        if (w <= max_words) {
            words.slot[w] = std::string(word);
            if (word.size() > static_cast<size_t>(word_chars)) fits = false;
        } else {
            fits = false;
        }
        ++w;
        start = i + 1;
    }
    const int stored = w - 1 > max_words ? max_words : w - 1;
    words.slot[0] = std::to_string(stored);
    return fits;
}

bool join_words(const RecordWords& words, ObjectRecord& slot) {
    const int n = word_count(words);
    std::string joined;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) joined += ' ';
        joined += words.slot[i];
    }
    if (!record_fits(joined)) return false;
    slot = std::move(joined);
    return true;
}

bool record_fits(std::string_view record) {
    if (record.size() > static_cast<size_t>(record_chars)) return false;
    if (record.find_first_of(unsaved_chars) != std::string_view::npos) return false;
    int words = 1;
    size_t word_length = 0;
    for (char c : record) {
        if (c == ' ') {
            ++words;
            word_length = 0;
        } else if (++word_length > static_cast<size_t>(word_chars)) {
            return false;
        }
    }
    return words <= max_words;
}

bool can_append(const SceneList& scene, std::string_view record) {
    return scene.count < max_objects && record_fits(record);
}

bool append_record(SceneList& scene, std::string_view record) {
    assert_invariants(scene);
    if (!can_append(scene, record)) return false;
    ++scene.count;
    scene.record(scene.count) = std::string(record);
    scene.current = scene.count;
    assert_invariants(scene);
    return true;
}

bool duplicate_current(SceneList& scene) {
    assert_invariants(scene);
    if (scene.count >= max_objects || scene.current < 1 || scene.current > scene.count) return false;
    const int from = scene.current;
    ++scene.count;
    scene.record(scene.count) = scene.record(from);
    scene.texture(scene.count) = scene.texture(from);
    scene.current = scene.count;
    assert_invariants(scene);
    return true;
}

bool remove_object(SceneList& scene, int index) {
    assert_invariants(scene);
    if (index < 1 || index > scene.count) return false;
    for (int i = index; i < scene.count; ++i) {
        scene.record(i) = std::move(scene.record(i + 1));
        scene.texture(i) = std::move(scene.texture(i + 1));
    }
    scene.record(scene.count).clear();
    scene.texture(scene.count).clear();
    --scene.count;
    scene.current = scene.count == 1 ? 1 : 0;
    scene.scene_file_name.clear();
    scene.scene_file_path.clear();
    // The depth is counted again from the brackets that are left, so that the
    // "CSG" mark and the next closer agree with the scene whichever record
    // went. While the depth agreed with the scene before, removing one record
    // moves it by at most one; it moves further only when Open, Merge or Del
    // All had left it out of step with the brackets, and then it comes back
    // into step.
    scene.csg_depth = static_cast<int16_t>(open_group_count(scene));
    assert_invariants(scene);
    return true;
}

int open_group_count(const SceneList& scene) {
    int open = 0;
    for (const int i : scene.objects()) {
        // Only the type counts: a bracket record is its type word alone.
        const RecordType type = parse_record(scene.record(i)).type;
        if (is_group_opener(type)) ++open;
        else if (is_group_closer(type) && open > 0) --open;
    }
    return open;
}

bool texture_name_fits(std::string_view name) {
    return name.size() <= static_cast<size_t>(texture_chars) &&
           name.find_first_of(unsaved_chars) == std::string_view::npos;
}

bool set_texture_name(SceneList& scene, int index, std::string_view name) {
    if (index < 1 || index > scene.count) return false;
    if (!texture_name_fits(name)) return false;
    scene.texture(index) = std::string(name);
    return true;
}

void clear_scene(SceneList& scene) {
    for (auto& record : scene.records) record.clear();
    for (auto& texture : scene.textures) texture.clear();
    scene.count = 0;
    scene.current = 0;
    scene.scene_file_name.clear();
    scene.scene_file_path.clear();
    scene.outside_reads = OutsideReads::refused;
    assert_invariants(scene);
}

int transform_position(std::string_view type_code) { return transform_position(record_type_of(type_code)); }

namespace {

// The transform words of a split record of the given type, rotation in
// degrees as stored.
Transform read_transform(const RecordWords& words, RecordType type) {
    Transform t;
    const int n = word_count(words);
    const int k = transform_position(type);
    if (k == 0) return t;

    // Words beyond the end of a short record are not read: a missing word
    // reads as 0, like an empty one, so a box without its scale words
    // collapses to a point.
    auto read = [&](int index) { return index <= n ? word_value(words.slot[index]) : 0.0f; };
    auto triple = [&](int first) { return Point3{read(first), read(first + 1), read(first + 2)}; };
    t.rotation = triple(k);
    t.translation = triple(k + 3);
    t.scale = triple(k + 6);
    return t;
}

}  // namespace

Transform in_radians(Transform degrees) {
    Point3& r = degrees.rotation;
    r = {static_cast<float>(deg_to_rad(r.x)), static_cast<float>(deg_to_rad(r.y)),
         static_cast<float>(deg_to_rad(r.z))};
    return degrees;
}

ParsedRecord parse_record(std::string_view record) {
    ParsedRecord parsed;
    // A record too long for a RecordWords (one from a stranger's file) is
    // read as far as its first words go: it is drawn and written as those.
    [[maybe_unused]] const bool fits = split_record(record, parsed.words);
    parsed.type = record_type_of(record_word(parsed.words, 1));
    parsed.transform = read_transform(parsed.words, parsed.type);
    return parsed;
}

float word_value(std::string_view word) {
    // strtod needs a terminated text; a view into a longer string has none.
    const std::string text(word);
    const double value = std::strtod(text.c_str(), nullptr);
    // A number beyond the float range becomes an infinity of its sign rather
    // than an out-of-range conversion.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

int integer_value(std::string_view word) {
    const std::string text(word);
    // strtol gives the nearest long for a number beyond its range.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace molvex
