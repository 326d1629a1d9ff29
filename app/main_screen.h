// The main screen: its controls (menu bar, pull-down columns, side panel,
// object slider), built by a pure function from their labels, and the
// drawing of the screen that commands need: the fixed screen, the status
// line, the current-object and Filename fields, and the repaint of the whole
// screen. Whole-screen pixels.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "platform/script.h"
#include "ui/buttons.h"
#include "ui/screen_layout.h"

namespace molvex {

struct App;

struct MainScreen {
    std::array<Button, menu_count> menu_bar;
    // Every column is laid out in full; a title shows as many items as it has.
    std::array<std::array<Button, max_pulldown_items>, menu_count> pulldowns;
    std::array<Button, side_panel_count> side_panel;
    ScrollBar slider;
    PointerPosition last_pointer{300, 200};
    // Whether the coordinate readout has been drawn since start-up.
    bool readout_shown = false;
    // The title the window was last given.
    std::string title;
};

// The labels of the controls, as the command table gives them.
struct MainScreenLabels {
    std::span<const std::string_view> titles;
    std::array<std::span<const std::string_view>, menu_count> items;
    std::span<const std::string_view> panel;
};

// Places every control of the main screen; draws nothing.
MainScreen build_main_controls(const MainScreenLabels& labels);
// The middles of the controls that build_main_controls places, for the
// script's menu and panel lines.
ScriptMiddles main_screen_middles();

// Draws the slider, the buttons, the captions and the drawing area's frame.
void draw_fixed_screen(App& app);
void show_current_object(App& app);
void show_status_line(App& app);
// Whether a whole-screen point lies on the name of the current view in the
// status line.
bool on_current_view_name(const App& app, PointerPosition at);
// Shows the scene's file name, turned to capitals.
void show_file_name(App& app);
// Shows the world-limits readout, the cursor hidden.
void show_limits_readout(App& app);
// Clears the drawing area and draws the scene again: what a dialog over the
// drawing area passes as its repaint.
void redraw_drawing_area(App& app);
// Paints the whole main screen anew from the state: ground, fixed screen,
// fields, world limits, status line, coordinate readout, drawing area and scene.
void repaint_main_screen(App& app);

// The scene's file name in capitals without its folder, or "untitled"
// before the first save.
std::string scene_display_name(const App& app);
// The window's title: the scene's file name (capitals, without its folder)
// or "untitled" before the first save, a star in front while the scene holds
// changes not saved, then the program's name.
std::string window_title(const App& app);
// Gives the window that title when it has changed.
void show_window_title(App& app);

}  // namespace molvex
