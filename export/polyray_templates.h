// The Polyray templates: the header with its viewpoint block, and the text of
// each record type as a complete object with its transform lines and
// texture. Written as DOS text through a TextWriter; numbers in the "%g" form
// of the single-precision values.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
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

// A record as the Polyray export writes it, once what it needs is found: a
// mesh's file opened, a height field's picture named.
struct PolyrayObject {
    const ParsedRecord* record = nullptr;
    std::string_view texture;  // the name as written: "" for one that is not an identifier
    InputFile mesh;
    std::string picture;
};

// The object a record writes, or none when it writes nothing: a type without
// a Polyray form, a CSG opener inside another group (depth counts the open
// groups, the one the record opens included: only an outermost group opens
// an object of its own), a record left out (a number that is not finite, a
// mesh file that cannot be opened, a mesh or height field whose file the
// scene may not read: reads). The object keeps a pointer to the record.
std::optional<PolyrayObject> polyray_object(const ParsedRecord& record, std::string_view name, int depth,
                                            OutsideReads reads);
// Writes the object, complete also inside a CSG group: the group's walk
// puts the operators between the members written.
void write_polyray_object(TextWriter& w, PolyrayObject& object);

// The transform lines as Polyray takes them, the numbers parted by commas.
inline constexpr TransformLineTemplates polyray_transform_line_templates{
    "    scale <%g, %g, %g>\n", "    rotate <%g, %g, %g>\n", "    translate <%g, %g, %g>\n"};

}  // namespace molvex
