// The command table: the system's one list of commands, as (menu, item)
// pairs with the labels drawn on their buttons, and the dispatcher that runs
// them. Menus 0 to 10 are the menu-bar titles; menu 20 is the side panel.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace molvex {

struct App;

inline constexpr int side_panel_menu = 20;

extern const std::array<std::string_view, 11> menu_titles;
extern const std::array<int, 11> menu_item_counts;
// Item labels of menu m's pull-down, in item order (empty for a title
// without pull-down).
std::span<const std::string_view> menu_item_labels(int menu);
extern const std::array<std::string_view, 15> side_panel_labels;

void dispatch_command(App& app, int menu, int item);

// The CSG commands, carried out by the dispatcher itself.
void open_csg_group(App& app, std::string_view opener);
void close_csg_group(App& app);

// Appends a record as a new object, or sounds the bell and changes nothing
// when the scene is full or the record does not fit.
bool add_object(App& app, std::string_view record);

}  // namespace molvex
