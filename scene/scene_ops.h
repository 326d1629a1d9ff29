// Operations on the scene list that answer a refusal with the bell: adding
// an object, and opening and closing CSG groups. The bell is the one thing
// they ask of the devices.
#pragma once

#include <string_view>

#include "scene/records.h"

namespace molvex {

class Devices;

// Appends a record as a new object, or sounds the bell and changes nothing
// when the scene is full or the record does not fit.
bool add_object(SceneList& scene, Devices& devices, std::string_view record);

// Appends the opener ("UNION", "DIFFR", "INTRS" or "COMPS") and counts the
// open group.
void open_csg_group(SceneList& scene, Devices& devices, std::string_view opener);
// Closes the innermost open group with "END", or "ENDF" when it is the
// outermost; does nothing when no group is open.
void close_csg_group(SceneList& scene, Devices& devices);

}  // namespace molvex
