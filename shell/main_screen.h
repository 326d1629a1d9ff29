// The main screen: its fixed controls (menu bar, pull-down columns, side
// panel, object slider), start-up, File/New, the status line, the
// current-object and Filename fields, and the main loop.
#pragma once

#include <array>

#include "platform/devices.h"
#include "ui/buttons.h"

namespace molvex {

struct App;

inline constexpr int menu_count = 11;
inline constexpr int max_pulldown_items = 13;
inline constexpr int side_panel_count = 15;

struct MainScreen {
    std::array<Button, menu_count> menu_bar;
    std::array<std::array<Button, max_pulldown_items>, menu_count> pulldowns;
    std::array<Button, side_panel_count> side_panel;
    ScrollBar slider;
    PointerPosition last_pointer{300, 200};
};

// Start-up: graphics, mouse, the fixed screen, New. Ends the program with
// exit code 1 when graphics or the mouse cannot be had.
void start_up(App& app);
// One pass of the main loop.
void main_loop_pass(App& app);
// Start-up, then the main loop for ever (it ends by ProgramExit).
[[noreturn]] void run_program(App& app);

void new_scene(App& app);
void show_current_object(App& app);
void show_status_line(App& app);
void show_file_name(App& app);

}  // namespace molvex
