// The question whether a scene may read files outside its folder (see
// OutsideReads in platform/files/reading.h), asked in the Yes/No box whenever files
// outside the folder come into the scene: at Open and Merge, and when a name
// typed for a new object leads out of the folder.
#pragma once

#include <string_view>

namespace molvex {

struct App;

// Asks "READER reads files outside its folder, such as FIRST. Read them?"
// and redraws the drawing area that the box covered. True for Yes; the
// caller gives the scene the answer (SceneList::outside_reads).
bool ask_to_read_outside(App& app, std::string_view reader, std::string_view first);

// For a name the user typed for a new object (a mesh, a path, a height
// field's picture): when it leads out of the folder and the scene may not
// read there yet, asks as above with the scene as the reader; Yes lets the
// scene read outside, No leaves it as it was.
void ask_about_typed_name(App& app, std::string_view name);

}  // namespace molvex
