// The CSG menu: Union, Diff, Inter and Compos append the opener of a group
// of their kind, and Close closes the innermost open group (nothing when
// none is open). A scene with no room for the bracket rings the bell.
#pragma once

namespace molvex {

struct App;

void open_union(App& app);
void open_difference(App& app);
void open_intersection(App& app);
void open_composite(App& app);
void close_group(App& app);

}  // namespace molvex
