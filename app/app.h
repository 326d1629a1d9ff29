// The one owner of all the system's state: the screen and devices, the scene,
// the mesh files read, the view, the main screen's controls and the scene's
// history (undo, redo), its recovery copy and the list of recent scenes.
// Every command takes the App; a test starts from a fresh one, which keeps
// no recovery copy nor list of recent scenes and has read no mesh file.
#pragma once

#include "app/history.h"
#include "app/main_screen.h"
#include "path/point_files.h"
#include "scene/recent_scenes.h"
#include "scene/records.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

struct App {
    Services io;
    SceneList scene;
    // The mesh files read so far, for the redraws and exports of this session.
    MeshCache meshes;
    ViewState view;
    MainScreen screen;
    History history;
    KeptCopy recovery;
    RecentScenes recent;

    // A fresh scene is as saved: nothing in it is worth a recovery copy.
    explicit App(Devices& devices) {
        io.devices = &devices;
        history.saved = take_snapshot(*this);
    }
};

}  // namespace molvex
