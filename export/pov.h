// Export for raytracers: the choice of raytracer and the POV-Ray writer.
#pragma once

#include <cstdio>
#include <string>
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

// Writes the whole scene into the named file. The text goes to a temporary
// file in the same folder that replaces the target only once it is complete,
// so a failed export leaves an existing file as it was and no partial file
// behind. Returns false, writing nothing visible, when any step fails.
bool write_pov_file(const std::string& path, const SceneList& scene,
                    std::string_view name_as_typed, CalendarDate date);

// The "%g" conversion of a value: writes it at first and returns the end.
// Room for pov_number_chars characters must be there.
inline constexpr int pov_number_chars = 24;
char* format_pov_number(double value, char* first);

}  // namespace molvex
