// The command table: the system's one list of commands, as (menu, item)
// pairs with the labels drawn on their buttons, and the dispatcher that runs
// them. Menus 0 to 10 are the menu-bar titles; menu 20 is the side panel.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "app/main_screen.h"
#include "ui/screen_layout.h"

namespace molvex {

struct App;

inline constexpr int side_panel_menu = 20;
// The File menu and the items that its shortcuts and the window's close run.
inline constexpr int file_menu = 0;
inline constexpr int new_item = 0, open_item = 1, save_item = 3, save_as_item = 4, export_item = 6, exit_item = 7;

extern const std::array<std::string_view, menu_count> menu_titles;
extern const std::array<int, menu_count> menu_item_counts;
// Item labels of menu m's pull-down, in item order (empty for a title
// without pull-down).
std::span<const std::string_view> menu_item_labels(int menu);
extern const std::array<std::string_view, side_panel_count> side_panel_labels;
// Every label of the table, for building the main screen's controls.
MainScreenLabels main_screen_labels();

// Runs the command of (menu, item) and records it for undo when it changed
// the scene.
void dispatch_command(App& app, int menu, int item);

}  // namespace molvex
