// The Polyray group walk: every record in scene order, each complete, with
// the operator of its group on a line before every member but the first.
#include "export/polyray_scene.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "export/polyray_templates.h"
#include "export/text_writer.h"
#include "scene/record_type.h"

namespace molvex {

namespace {

// "+" joins the members of a union or a composite, "-" those of a
// difference, "*" those of an intersection.
std::string_view operator_of(RecordType opener) {
    if (opener == RecordType::difference_group) return "-";
    if (opener == RecordType::intersection_group) return "*";
    return "+";
}

}  // namespace

void write_polyray_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed,
                         CalendarDate date) {
    TextWriter w(out);
    write_polyray_header(w, name_as_typed, date);

    // One operator per open group, by depth; groups may nest as deep as the
    // scene has records. The walk repairs nothing: unbalanced brackets are
    // written as they come, and a depth below 1 writes no operator.
    std::vector<std::string_view> operators(1);
    int depth = 0;
    RecordType previous_type = RecordType::unknown;
    const int count = std::clamp<int>(scene.count, 0, max_objects);
    for (int i = 1; i <= count; ++i) {
        RecordWords words;
        split_record(scene.records[i], words);
        const RecordType type = record_type_of(record_word(words, 1));
        const bool opener = is_group_opener(type);
        if (opener) {
            // After surplus closers an opener may leave the depth below 1,
            // where no operator is ever written.
            if (++depth >= 1) {
                const auto at = static_cast<std::size_t>(depth);
                if (operators.size() <= at) operators.resize(at + 1);
                operators[at] = operator_of(type);
            }
        } else if (is_group_closer(type)) {
            --depth;
        }
        // Every member of a group but the first after an opener is joined to
        // the one before it; a record that writes nothing is joined all the same.
        if (depth >= 1 && !opener && !is_group_closer(type) && !is_group_opener(previous_type)) {
            w.put("%s\n", {operators[static_cast<std::size_t>(depth)]});
        }
        write_polyray_record(w, scene.records[i], scene.textures[i], depth);
        previous_type = type;
    }
}

bool write_polyray_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                        CalendarDate date) {
    return write_whole_file(path, [&](std::FILE* out) { write_polyray_scene(out, scene, name_as_typed, date); });
}

}  // namespace molvex
