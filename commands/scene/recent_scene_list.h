// The scenes opened or saved last: each scene opened or saved goes to the
// top of the list kept in the user's state folder, and Ctrl+R shows the
// list, from which one opens as File/Open opens a scene.
#pragma once

namespace molvex {

struct App;

// Puts the scene's file first in the list, once it is opened or saved. A
// list that cannot be written is said once a session, with the bell.
void remember_scene(App& app);

// Ctrl+R: the recent scenes, newest first; the one pressed opens as
// File/Open opens a scene in another folder (unsaved work asked about
// first, its folder the current one). Scenes no longer there are taken off
// the list, and a notice names them; an empty list is said.
void open_recent_scene(App& app);

}  // namespace molvex
