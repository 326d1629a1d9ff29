// The one owner of all the system's state: the screen and devices, the scene,
// the view and the main screen's controls. Every command takes the App; a
// test starts from a fresh one.
#pragma once

#include "app/main_screen.h"
#include "scene/records.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

struct App {
    Services io;
    SceneList scene;
    ViewState view;
    MainScreen screen;

    explicit App(Devices& devices) { io.devices = &devices; }
};

}  // namespace molvex
