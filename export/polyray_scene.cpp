// The Polyray group walk: every record in scene order, each complete, with
// the operator of its group on a line between the members that are written.
#include "export/polyray_scene.h"

#include <optional>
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

// The open groups by depth, each with its operator and whether a member of
// it has been written yet; groups may nest as deep as the scene has
// records. A member that is written is joined by its group's operator to
// the member written before it; a member left out takes no operator, so
// every group stays a readable expression. Nothing is repaired: after
// surplus closers the depth may fall below 1, where there is no group and
// no operator.
class OpenGroups {
public:
    int depth() const { return depth_; }

    void open(RecordType opener) {
        if (++depth_ < 1) return;
        const auto at = static_cast<std::size_t>(depth_);
        if (groups_.size() <= at) groups_.resize(at + 1);
        // A nested group is joined to nothing before it: its first member
        // comes bare.
        groups_[at] = {operator_of(opener), false};
    }

    // What a nested group wrote counts as written in its parent, so the
    // member after it is joined to it.
    void close() {
        if (const Group* closed = at(depth_); closed && closed->written)
            if (Group* parent = at(depth_ - 1)) parent->written = true;
        --depth_;
    }

    // The line that joins a member about to be written to the member
    // written before it ("" for none), and the member counted as written.
    std::string joint_for_member() {
        Group* group = at(depth_);
        if (!group) return "";
        const bool first = !group->written;
        group->written = true;
        return first ? "" : std::string(group->joins) + "\n";
    }

private:
    struct Group {
        std::string_view joins = "+";
        bool written = false;
    };
    Group* at(int depth) {
        return depth >= 1 && std::size_t(depth) < groups_.size() ? &groups_[std::size_t(depth)] : nullptr;
    }

    std::vector<Group> groups_ = std::vector<Group>(1);
    int depth_ = 0;
};

}  // namespace

void write_polyray_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed, CalendarDate date) {
    TextWriter w(out);
    write_polyray_header(w, name_as_typed, date);
    OpenGroups groups;
    for (const int i : scene.objects()) {
        const ParsedRecord record = parse_record(scene.record(i));
        const bool opener = is_group_opener(record.type), closer = is_group_closer(record.type);
        if (opener) groups.open(record.type);
        else if (closer) groups.close();
        // What each record writes is known before it is written, so that the
        // operator goes only between members that are both written.
        std::optional<PolyrayObject> object =
            polyray_object(record, scene.texture(i), groups.depth(), scene.outside_reads);
        if (!object) continue;
        if (!opener && !closer) w.put(groups.joint_for_member());
        write_polyray_object(w, *object);
    }
}

Outcome write_polyray_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                           CalendarDate date) {
    return write_whole_file(path, [&](std::FILE* out) { write_polyray_scene(out, scene, name_as_typed, date); });
}

}  // namespace molvex
