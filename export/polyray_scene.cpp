// The Polyray group walk: every record in scene order, each complete, with
// the operator of its group on a line between the members that are written.
#include "export/polyray_scene.h"

#include <string>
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

void write_polyray_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed, CalendarDate date) {
    TextWriter w(out);
    write_polyray_header(w, name_as_typed, date);

    // One operator per open group, by depth, and whether a member of the
    // group has been written yet; groups may nest as deep as the scene has
    // records. The walk repairs nothing: unbalanced brackets are written as
    // they come, and a depth below 1 writes no operator.
    struct OpenGroup {
        std::string_view joins = "+";
        bool written = false;
    };
    std::vector<OpenGroup> groups(1);
    auto group_at = [&](int depth) -> OpenGroup* {
        return depth >= 1 && std::size_t(depth) < groups.size() ? &groups[std::size_t(depth)] : nullptr;
    };
    int depth = 0;
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        const RecordType type = record.type;
        const bool opener = is_group_opener(type);
        if (opener) {
            // After surplus closers an opener may leave the depth below 1,
            // where no operator is ever written.
            if (++depth >= 1) {
                const auto at = static_cast<std::size_t>(depth);
                if (groups.size() <= at) groups.resize(at + 1);
                groups[at] = {operator_of(type), false};
            }
        } else if (is_group_closer(type)) {
            // What a nested group wrote counts as written in its parent, so
            // the member after it is joined to it.
            if (OpenGroup* closed = group_at(depth); closed && closed->written)
                if (OpenGroup* parent = group_at(depth - 1)) parent->written = true;
            --depth;
        }
        // A member is joined by its group's operator to the member written
        // before it; a member left out (it writes nothing) takes no operator,
        // so every group stays a readable expression. A nested group is
        // joined to nothing before it: its first member comes bare.
        OpenGroup* group = opener || is_group_closer(type) ? nullptr : group_at(depth);
        std::string lead;
        if (group && group->written) lead = std::string(group->joins) + "\n";
        if (write_polyray_record(w, record, scene.texture(i), depth, scene.outside_reads, lead) && group)
            group->written = true;
    }
}

Outcome write_polyray_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                           CalendarDate date) {
    return write_whole_file(path, [&](std::FILE* out) { write_polyray_scene(out, scene, name_as_typed, date); });
}

}  // namespace molvex
