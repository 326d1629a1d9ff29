// The POV-Ray export of a whole scene: the walk through the records and
// their CSG groups, and the file written safely.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "scene/records.h"

namespace molvex {

class MeshCache;

// Writes the whole scene as POV-Ray source to an open file: the header (with
// the file name as typed and the date), then every record in order.
void write_pov_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed, CalendarDate date);

// Writes the whole scene into the named file (found whatever its case)
// through the system's one file writer, which replaces it only once the
// text is complete and never replaces a read-only file (see write_files).
// A failure, writing nothing visible, names the file.
Outcome write_pov_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                       CalendarDate date);

}  // namespace molvex
