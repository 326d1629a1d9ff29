// Export for raytracers: the choice of raytracer and the POV-Ray writer.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/devices.h"
#include "scene/records.h"

namespace molvex {

struct App;

// File/Export: the box with "  Pov", " Polyray" and " Cancel".
void choose_raytracer(App& app);
// Asks for the file name and writes the whole scene.
void export_pov(App& app);

// Writes the whole scene as POV-Ray source to an open file: the header (with
// the file name as typed and the date), then every record in order.
void write_pov_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed,
                     CalendarDate date);
void write_pov_object(std::FILE* out, std::string_view record, std::string_view texture,
                      bool bare, int depth);
void write_pov_scale(std::FILE* out, const float scale[3]);
void write_pov_rotate(std::FILE* out, const float rotation[3]);
void write_pov_translate(std::FILE* out, const float translation[3]);

}  // namespace molvex
