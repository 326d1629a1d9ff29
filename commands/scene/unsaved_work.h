// The question before unsaved work is closed or replaced: File/Exit, the
// window's close, New and Open ask it, and whatever else would end or
// replace a scene that holds changes not saved.
#pragma once

#include <string>

namespace molvex {

struct App;

// The question as the box shows it: "Save changes to NAME?", NAME as the
// window's title names the scene (scene_display_name).
std::string save_changes_question(const App& app);

// True when the scene may be closed or replaced: it holds no changes not
// saved, or the user answered No, or Yes and the save (Save As when the
// scene is untitled) succeeded. False when the save was refused or its name
// left empty: the scene stays. Escape at the question or at Save As's
// prompt throws CommandCancelled (platform/devices.h), which cancels the
// command that asked.
bool settle_unsaved_work(App& app);

// File/New: a new scene once unsaved work is settled.
void new_scene_after_asking(App& app);

}  // namespace molvex
