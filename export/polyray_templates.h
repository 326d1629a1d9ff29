// The Polyray templates: the header with its viewpoint block, and the text of
// each record type as a complete object with its transform lines and
// texture. Written as DOS text through a TextWriter; numbers in the "%g" form
// of the single-precision values.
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

// The lines of a mesh's triangle:
// "    polygon 3,\n      <%g, %g, %g>,\n      <%g, %g, %g>,\n      <%g, %g, %g>\n"
inline constexpr MeshLine polyray_polygon_line{
    {"    polygon 3,\r\n      <", ", ", ", ", ">,\r\n      <", ", ", ", ", ">,\r\n      <", ", ", ", ", ">\r\n"}};

// The header: the file name as typed, the date, the includes and a complete
// viewpoint block for the user to adjust.
void write_polyray_header(TextWriter& w, std::string_view name_as_typed, CalendarDate date);

// One record, complete also inside a CSG group: the group's walk writes the
// operators between members. depth counts the open groups, the one the
// record opens included; only an outermost group opens an object of its own.
// A type without a Polyray form writes nothing, and so does a record left
// out (a number that is not finite, a mesh file that cannot be opened, a
// mesh or height field whose file the scene may not read: reads). The
// texture name is written only when it is an identifier. lead (the operator
// that joins the record to the member before it) is written first when the
// record writes anything; returns whether it did.
bool write_polyray_record(TextWriter& w, const ParsedRecord& record, std::string_view texture, int depth,
                          OutsideReads reads, std::string_view lead = {});

// The transform lines as Polyray takes them, the numbers parted by commas.
inline constexpr TransformLineTemplates polyray_transform_line_templates{
    "    scale <%g, %g, %g>\n", "    rotate <%g, %g, %g>\n", "    translate <%g, %g, %g>\n"};

}  // namespace molvex
