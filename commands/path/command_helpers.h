// What the path and mesh commands share: their answers read as names,
// values and counts, the entered points, and the record they append for a
// new file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"
#include "scene/geometry.h"

namespace molvex {

struct App;

// A name asked in text mode; empty when the user gave none.
std::string ask_file_name(App& app, std::string_view question);

// A value asked in numeric mode. given is false for an empty answer.
struct ValueAnswer {
    bool given = false;
    float value = 0;
};
ValueAnswer ask_value(App& app, std::string_view question);
// A size that must be above the zero threshold: false for an empty answer,
// a negative one or one too small, which ends the command.
[[nodiscard]] bool ask_size(App& app, std::string_view question, float& size);

// A count of segments or steps: the answer's integer value, so that "2.9"
// is 2 and "1e1" is 1. An empty answer, or a count outside 1 to 32767,
// gives 0, which every count check refuses.
int ask_count(App& app, std::string_view question);

// The entered points in entry order.
std::vector<Point3> entered_point_list(const App& app);

// Appends the record of a new path or mesh (the type, the name as typed and
// the identity transform), or rings the bell and changes nothing when the
// scene is full or the record does not fit.
[[nodiscard]] bool add_file_object(App& app, std::string_view type, std::string_view name);

// Writes the file of a new path or mesh, then appends the record that
// names it, so that no record names a file that was not written. A full
// scene or a record that does not fit rings the bell and writes nothing; a
// file that cannot be written rings the bell, says why in a notice naming it
// and appends nothing. True when both are done.
[[nodiscard]] bool add_written_file_object(App& app, std::string_view type, std::string_view name,
                                           const std::function<Outcome()>& write);

}  // namespace molvex
