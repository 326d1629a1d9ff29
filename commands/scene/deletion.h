// Edit/Del and File/Del All: the two commands that remove objects from the
// scene, each after a Yes in the Yes/No box.
#pragma once

namespace molvex {

struct App;

// Asks "Delete object #n ?" for the current object and on Yes removes it;
// with no object current it does nothing at all.
void delete_object(App& app);
// Asks "Delete All?" and on Yes empties the scene; the open-group depth is
// kept.
void delete_all(App& app);

}  // namespace molvex
