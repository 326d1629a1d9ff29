// The POV-Ray templates: the header of the file and the text of each record
// type, with its transform lines and texture. Written as DOS text through a
// TextWriter; numbers in the "%g" form of the single-precision values.
#pragma once

#include <cstdio>
#include <string_view>

#include "export/text_writer.h"
#include "platform/devices.h"
#include "scene/records.h"

namespace molvex {

class MeshCache;

// The header: the file name as typed, the date, the includes and the camera
// block left commented out for the user to fill in.
void write_pov_header(TextWriter& w, std::string_view name_as_typed, CalendarDate date);

// One record. A member of an outermost union, difference or intersection is
// written bare: without its comment line, wrapper, texture and (mostly)
// transform; the group's walk decides. depth counts the open groups, the one
// the record opens included. A type without a POV-Ray form writes nothing.
// The texture name is written only when it is an identifier.
void write_pov_record(TextWriter& w, const ParsedRecord& record, std::string_view texture,
                      bool bare, int depth);

// The transform lines, each written only when it changes something.
void write_pov_scale(std::FILE* out, const float scale[3]);
void write_pov_rotate(std::FILE* out, const float rotation[3]);
void write_pov_translate(std::FILE* out, const float translation[3]);

}  // namespace molvex
