// The POV-Ray group walk: every record in scene order, written bare or
// complete as the outermost open CSG group decides.
#include "export/pov_scene.h"

#include <string>

#include "export/pov_templates.h"
#include "export/text_writer.h"
#include "scene/record_type.h"

namespace molvex {

void write_pov_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed, CalendarDate date) {
    TextWriter w(out);
    write_pov_header(w, name_as_typed, date);

    // The outermost open group decides how everything inside it is written,
    // nested groups included: the members of a union, difference or
    // intersection are bare, those of a composite complete. The walk repairs
    // nothing: unbalanced brackets are written as they come.
    RecordType group_kind = RecordType::unknown;
    bool bare = false;
    int depth = 0;
    RecordType previous_type = RecordType::unknown;
    for (const int i : scene.objects()) {
        // The reset waits until the closer has been written, so the closer
        // still sees the flag of its group.
        if (previous_type == RecordType::final_group_end) {
            group_kind = RecordType::unknown;
            bare = false;
        }
        const ParsedRecord record = parse_record(scene.record(i));
        const RecordType type = record.type;
        previous_type = type;
        if (is_group_opener(type)) {
            if (group_kind == RecordType::unknown) {
                group_kind = type;
                bare = type != RecordType::composite_group;
            }
            ++depth;
        } else if (is_group_closer(type)) {
            --depth;
        }
        write_pov_record(w, record, scene.texture(i), bare, depth, scene.outside_reads);
    }
}

Outcome write_pov_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                       CalendarDate date) {
    return write_whole_file(path, [&](std::FILE* out) { write_pov_scene(out, scene, name_as_typed, date); });
}

}  // namespace molvex
