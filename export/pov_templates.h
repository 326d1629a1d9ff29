// The POV-Ray templates: the header of the file and the text of each record
// type, with its transform lines and texture. Written as DOS text through a
// TextWriter; numbers in the "%g" form of the single-precision values.
#pragma once

#include <cstdio>
#include <string_view>

#include "export/export_shared.h"
#include "export/mesh_lines.h"
#include "export/text_writer.h"
#include "platform/devices.h"
#include "scene/records.h"

namespace molvex {

class MeshCache;

// The line of a mesh's triangle:
// "    triangle{<%g %g %g> <%g %g %g> <%g %g %g>}\n"
inline constexpr MeshLine pov_triangle_line{
    {"    triangle{<", " ", " ", "> <", " ", " ", "> <", " ", " ", ">}\r\n"}};

// The header: the file name as typed, the date, the includes and the camera
// block left commented out for the user to fill in.
void write_pov_header(TextWriter& w, std::string_view name_as_typed, CalendarDate date);

// One record. A member of an outermost union, difference or intersection is
// written bare: without its comment line, wrapper, texture and (mostly)
// transform; the group's walk decides. depth counts the open groups, the one
// the record opens included. A type without a POV-Ray form writes nothing.
// The texture name is written only when it is an identifier. A mesh or
// height field whose file the scene may not read (reads) is left out.
void write_pov_record(TextWriter& w, const ParsedRecord& record, std::string_view texture, bool bare, int depth,
                      OutsideReads reads);

// The transform lines as POV-Ray takes them, the numbers parted by two blanks.
inline constexpr TransformLineTemplates pov_transform_line_templates{
    "    scale <%g  %g  %g>\n", "    rotate <%g  %g  %g>\n", "    translate <%g  %g  %g>\n"};

}  // namespace molvex
