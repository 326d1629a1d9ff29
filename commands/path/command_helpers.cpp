// Answers of the path and mesh commands, the entered points they use, and
// the record each appends.
#include "commands/path/command_helpers.h"

#include <algorithm>

#include "app/app.h"
#include "scene/records.h"
#include "scene/scene_ops.h"
#include "ui/notice.h"
#include "ui/prompt.h"
#include "view/view_state.h"

namespace molvex {

std::string ask_file_name(App& app, std::string_view question) { return prompt_text(app.io, question, text_mode); }

ValueAnswer ask_value(App& app, std::string_view question) {
    const std::string text = prompt_text(app.io, question, numeric_mode);
    // The value is filled in even for an empty answer, so callers that need a real answer must
    // check given, not the value.
    return {!text.empty(), word_value(text)};
}

bool ask_size(App& app, std::string_view question, float& size) {
    const ValueAnswer answer = ask_value(app, question);
    // The test is a negated greater-than, so a value that fails every comparison, such as NaN, is
    // refused along with zero, negatives and values at or below the threshold.
    if (!answer.given || !(answer.value > zero_threshold)) return false;
    size = answer.value;
    return true;
}

int ask_count(App& app, std::string_view question) {
    const int count = integer_value(prompt_text(app.io, question, numeric_mode));
    // Counts are 16-bit: a larger answer would otherwise ask for billions of
    // points and a file to match.
    return count >= 1 && count < 32768 ? count : 0;
}

std::vector<Point3> entered_point_list(const App& app) {
    const ViewState& view = app.view;
    // Clamped to 0 through max_entered_points, so a negative entered_count gives an empty list,
    // and a count above the maximum takes only the first max_entered_points points.
    const auto count = static_cast<std::ptrdiff_t>(std::clamp<int>(view.entered_count, 0, max_entered_points));
    return {view.entered_points.begin(), view.entered_points.begin() + count};
}

bool add_file_object(App& app, std::string_view type, std::string_view name) {
    return add_object(app.scene, *app.io.devices, file_object_record(type, name));
}

bool add_written_file_object(App& app, std::string_view type, std::string_view name,
                             const std::function<Outcome()>& write) {
    // Built once, so the record checked for room is the same record appended after the write.
    const std::string record = file_object_record(type, name);
    if (!can_append(app.scene, record)) {
        app.io.devices->bell();
        return false;
    }
    if (const Outcome written = write(); !written) {
        refuse_with_notice(app.io, written.why());
        return false;
    }
    return add_object(app.scene, *app.io.devices, record);
}

}  // namespace molvex
