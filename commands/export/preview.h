// The preview: the scene rendered by the installed POV-Ray through the
// camera of the current view, at the drawing area's size, and shown by the
// devices (a second window, or preview.png in a scripted session).
#pragma once

#include <string>
#include <string_view>

namespace molvex {

struct App;

// Exports the scene and its camera into a private temporary folder, runs
// POV-Ray there while a notice says so (Escape ends the render, and so does
// the end of the program, which then shows and writes nothing), shows the
// picture, says what the export left out, and removes the folder. POV-Ray
// reads the user's folder through its library path but writes only in the
// temporary folder; it is handed no name of the user's, and may take half
// the machine's memory ("POV-Ray ran out of memory" when a scene asks for
// more). When the scene is empty, POV-Ray is not on the PATH or the render
// fails (a picture left by a failed run included), the bell rings and a
// notice says why until the next press or key. Changes nothing of the
// scene, the view or the screen.
void preview_render(App& app);

// Removes the temporary folders of previews whose program was killed
// during the render; run once at start-up.
void remove_abandoned_previews();

// What a failed POV-Ray run reports in its log: the first line that tells
// of an error, from the word before "Error", or "" when none does.
std::string render_error_in_log(std::string_view log);

}  // namespace molvex
