// The transform dialog "Xform": the nine transform words of the current
// object beside their buttons, each retyped at will, then OK or Cancel; and
// Edit/Copy, which opens it on a fresh copy of the current object.
#pragma once

namespace molvex {

struct App;

// Works on the current object. With none current, or a CSG bracket current,
// nothing opens.
void transform_dialog(App& app);
// Appends a copy of the current object and opens the dialog on it; the copy
// stays, unchanged, when the dialog is cancelled. Does nothing with no object
// current, and refuses with the bell when the scene is full.
void copy_and_transform(App& app);

}  // namespace molvex
