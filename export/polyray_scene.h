// The Polyray export of a whole scene: the walk through the records, with
// the operators that join the members of CSG groups, and the file written
// safely.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "scene/records.h"

namespace molvex {

class MeshCache;

// Writes the whole scene as Polyray source to an open file: the header (with
// the file name as typed and the date), then every record in order.
void write_polyray_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed, CalendarDate date);

// Writes the whole scene into the named file, replacing it only once the
// text is complete (see write_whole_file). A failure, writing nothing
// visible, names the file.
Outcome write_polyray_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                           CalendarDate date);

}  // namespace molvex
