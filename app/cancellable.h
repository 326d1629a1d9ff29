// A command that the user may cancel with Escape: run so that, when a prompt
// or a dialog throws CommandCancelled, the scene and the view are put back
// as they were before it began and the whole main screen is painted anew.
#pragma once

#include <functional>

namespace molvex {

struct App;

// Runs the work; false when Escape cancelled it, after putting back the
// scene list and the view state (world limits, toggles, entered points) it
// found. Whatever the work wrote to files, it wrote before its last question;
// the commands write only once every answer is in.
bool run_cancellable(App& app, const std::function<void()>& work);

// Runs the work as a command the user gave (a menu item, a key, a drop): one
// step for undo, which Escape cancels as run_cancellable does. False when
// Escape cancelled it.
bool run_recorded_command(App& app, const std::function<void()>& work);

}  // namespace molvex
