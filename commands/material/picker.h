// The texture and colour picker: names read from a definition file and
// offered in the modal list; the name chosen becomes the current object's
// texture name. The system gives the names no meaning: they go unchanged
// into the exported scene, where the raytracer's include files define them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/definition_names.h"

namespace molvex {

struct App;

// The folders holding the definition files shipped with the program: the
// program's own folder (the build tree), then share/molvex beside the
// folder it is installed in.
std::vector<std::string> shipped_definition_folders();

// The definition file to read: the one in the current folder (its name
// found whatever its case) unless it is a link that leads out of it, else
// the first shipped one; "" when there is none.
std::string find_definition_file(std::string_view file_name, std::span<const std::string> shipped_folders);

// Offers the names of the definition file and returns the one pressed, or
// "" when none was. An empty scene offers nothing; a definition file found
// nowhere rings the bell.
std::string pick_name(App& app, std::string_view file_name,
                      std::span<const std::string> shipped_folders = shipped_definition_folders());

// The " Texture" and " Colors" commands: a name from TEXTURES.DEF or
// COLORS.DEF for the current object.
void choose_texture(App& app);
void choose_colour(App& app);

}  // namespace molvex
