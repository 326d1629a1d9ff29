// The command table and the dispatcher. Every menu item, item-less title and
// side-panel button is one entry {menu, item, label, operation}; the labels of
// the pull-downs and the side panel are read from the same entries, so the
// buttons and the commands cannot disagree. Each operation lives in its
// subsystem's command folder; the entries here only bind them.
#include "shell/command_table.h"

#include <algorithm>
#include <cassert>

#include "app/app.h"
#include "app/cancellable.h"
#include "commands/export/raytracer_box.h"
#include "commands/material/picker.h"
#include "commands/model/create.h"
#include "commands/model/csg_commands.h"
#include "commands/model/pick.h"
#include "commands/model/transform_dialog.h"
#include "commands/path/path_commands.h"
#include "commands/program/program_commands.h"
#include "commands/scene/deletion.h"
#include "commands/scene/scene_file_commands.h"
#include "commands/scene/unsaved_work.h"
#include "commands/view/view_commands.h"
#include "scene/records.h"

namespace molvex {

namespace {

// A reference, so that no entry can be a button that does nothing. (A
// check for a null pointer would not be a constant expression where the
// sanitizers let a function's address be null.)
using Operation = void (&)(App&);

struct CommandEntry {
    int menu;
    int item;
    std::string_view label;  // empty for a title without pull-down
    Operation operation;
};

constexpr CommandEntry command_table[] = {
    {0, 0, "  New", new_scene_after_asking},
    {0, 1, "  Open", open_scene},
    {0, 2, " Merge", merge_scene},
    {0, 3, "  Save", save_scene},
    {0, 4, " Save As", save_scene_as},
    {0, 5, " Del All", delete_all},
    {0, 6, " Export", choose_raytracer},
    {0, 7, "  Exit", exit_program},
    {0, 8, " About...", show_about},

    {1, 0, " Select", select_object},
    {1, 1, "  Del", delete_object},
    {1, 2, "  Copy", copy_and_transform},
    {1, 3, "Del Pnts", delete_points},

    {2, 0, " Plane_X", create_plane_x},
    {2, 1, " Plane_Y", create_plane_y},
    {2, 2, " Plane_Z", create_plane_z},
    {2, 3, " Cylinder", create_cylinder},
    {2, 4, "  Cone", create_cone},
    {2, 5, " Sphere", create_sphere},
    {2, 6, " Ellips", create_ellipsoid},
    {2, 7, " Torus", create_torus},
    {2, 8, "  Box", create_box},
    {2, 9, " Hght_Fld", create_height_field},
    {2, 10, "  RAW", create_raw_object},
    {2, 11, " Sweep", sweep_profile},
    {2, 12, " Extrude", extrude_profile},

    {3, 0, " Union", open_union},
    {3, 1, "  Diff", open_difference},
    {3, 2, "  Inter", open_intersection},
    {3, 3, " Compos", open_composite},
    {3, 4, "  Close", close_group},

    {4, 0, "", transform_dialog},
    {5, 0, "", choose_texture},
    {6, 0, "", choose_colour},

    {7, 0, " ClrScrn", clear_screen},
    {7, 1, " Redraw", redraw},
    {7, 2, " World", ask_world_limits},
    {7, 3, "  Iso", view_iso},
    {7, 4, "  YX", view_yx},
    {7, 5, "  YZ", view_yz},
    {7, 6, "  ZX", view_zx},
    {7, 7, " Zoom_In", ask_zoom_in},
    {7, 8, " Zoom_Out", ask_zoom_out},
    {7, 9, " Pan Step", ask_pan_step},
    {7, 10, "Grid Size", ask_grid_size},

    {8, 0, "", select_object},

    {9, 0, "  Load", path_load},
    {9, 1, "  Save", path_save},
    {9, 2, " FreeHand", path_freehand},
    {9, 3, " Linear", path_linear},
    {9, 4, " Circular", path_circular},
    {9, 5, " Parabol", path_parabola},
    {9, 6, " Helix", path_helix},

    {10, 0, "", create_light},

    {side_panel_menu, 0, " Clr Scr", clear_screen},
    {side_panel_menu, 1, " Redraw", redraw},
    {side_panel_menu, 2, " Iso View", view_iso},
    {side_panel_menu, 3, " YX View", view_yx},
    {side_panel_menu, 4, " YZ View", view_yz},
    {side_panel_menu, 5, " ZX View", view_zx},
    {side_panel_menu, 6, " Points", toggle_point_entry},
    {side_panel_menu, 7, " ZoomIn", zoom_in},
    {side_panel_menu, 8, " ZoomOut", zoom_out},
    {side_panel_menu, 9, " Snap", toggle_snap},
    {side_panel_menu, 10, " Grid", toggle_grid},
    {side_panel_menu, 11, " Left", pan_left},
    {side_panel_menu, 12, " Right", pan_right},
    {side_panel_menu, 13, " Up", pan_up},
    {side_panel_menu, 14, " Down", pan_down},
};

constexpr std::array<std::string_view, menu_count> title_table = {
    "  File",  "  Edit", " Object ", "  CSG",  " XForm", " Texture",
    " Colors", "  View", " Session", "  Path", " Light",
};

constexpr std::array<int, menu_count> item_count_table = {9, 4, 13, 5, 0, 0, 0, 11, 0, 7, 0};

constexpr const CommandEntry* find_entry(int menu, int item) {
    for (const auto& entry : command_table)
        if (entry.menu == menu && entry.item == item) return &entry;
    return nullptr;
}

// The item labels of every pull-down, gathered from the table in item order.
using LabelColumns = std::array<std::array<std::string_view, max_pulldown_items>, menu_count>;

constexpr LabelColumns gather_item_labels() {
    LabelColumns columns{};
    for (int menu = 0; menu < menu_count; ++menu)
        for (int item = 0; item < item_count_table[menu]; ++item)
            columns[menu][item] = find_entry(menu, item)->label;
    return columns;
}

constexpr std::array<std::string_view, side_panel_count> gather_panel_labels() {
    std::array<std::string_view, side_panel_count> labels{};
    for (int item = 0; item < side_panel_count; ++item) labels[item] = find_entry(side_panel_menu, item)->label;
    return labels;
}

// A pull-down has exactly one labelled entry for each of its items and no
// more than a column holds; a title without pull-down exactly one
// unlabelled entry, for item 0. No entry of the menu lies beyond them.
constexpr bool menu_matches_table(int menu) {
    const int n = item_count_table[menu];
    if (n > max_pulldown_items) return false;
    for (const auto& entry : command_table)
        if (entry.menu == menu && (entry.item < 0 || entry.item >= std::max(n, 1))) return false;
    if (n == 0) {
        const CommandEntry* title = find_entry(menu, 0);
        return title != nullptr && title->label.empty();
    }
    for (int item = 0; item < n; ++item) {
        const CommandEntry* entry = find_entry(menu, item);
        if (entry == nullptr || entry->label.empty()) return false;
    }
    return true;
}

constexpr bool panel_matches_table() {
    for (const auto& entry : command_table)
        if (entry.menu == side_panel_menu && (entry.item < 0 || entry.item >= side_panel_count)) return false;
    for (int item = 0; item < side_panel_count; ++item) {
        const CommandEntry* entry = find_entry(side_panel_menu, item);
        if (entry == nullptr || entry->label.empty()) return false;
    }
    return true;
}

// No entry lies outside the menus' items and the panel's buttons, and no two
// share a pair.
constexpr bool every_entry_is_a_button() {
    int expected = side_panel_count;
    for (int menu = 0; menu < menu_count; ++menu) expected += std::max(item_count_table[menu], 1);
    int listed = 0;
    for (const auto& entry : command_table) {
        ++listed;
        if (find_entry(entry.menu, entry.item) != &entry) return false;  // duplicate pair
    }
    return listed == expected;
}

// One check a menu, so that the compiler names the menu that is wrong.
static_assert(menu_matches_table(0), "File: the command table disagrees with item_count_table");
static_assert(menu_matches_table(1), "Edit: the command table disagrees with item_count_table");
static_assert(menu_matches_table(2), "Object: the command table disagrees with item_count_table");
static_assert(menu_matches_table(3), "CSG: the command table disagrees with item_count_table");
static_assert(menu_matches_table(4), "XForm: the command table disagrees with item_count_table");
static_assert(menu_matches_table(5), "Texture: the command table disagrees with item_count_table");
static_assert(menu_matches_table(6), "Colors: the command table disagrees with item_count_table");
static_assert(menu_matches_table(7), "View: the command table disagrees with item_count_table");
static_assert(menu_matches_table(8), "Session: the command table disagrees with item_count_table");
static_assert(menu_matches_table(9), "Path: the command table disagrees with item_count_table");
static_assert(menu_matches_table(10), "Light: the command table disagrees with item_count_table");
static_assert(menu_count == 11, "a menu without its check above");
static_assert(panel_matches_table(), "side panel: the command table disagrees with side_panel_count");
static_assert(every_entry_is_a_button(),
              "an entry of the command table is no menu item or panel button, or shares its pair with another");

constexpr LabelColumns item_label_table = gather_item_labels();

}  // namespace

const std::array<std::string_view, menu_count> menu_titles = title_table;
const std::array<int, menu_count> menu_item_counts = item_count_table;
const std::array<std::string_view, side_panel_count> side_panel_labels = gather_panel_labels();

MainScreenLabels main_screen_labels() {
    MainScreenLabels labels;
    labels.titles = menu_titles;
    for (int menu = 0; menu < menu_count; ++menu) labels.items[static_cast<size_t>(menu)] = menu_item_labels(menu);
    labels.panel = side_panel_labels;
    return labels;
}

std::span<const std::string_view> menu_item_labels(int menu) {
    if (menu < 0 || menu >= menu_count) return {};
    return {item_label_table[menu].data(), static_cast<size_t>(item_count_table[menu])};
}

// The snapshot around the command makes it undoable without the command
// knowing; one that changed nothing leaves no step.
void dispatch_command(App& app, int menu, int item) {
    const CommandEntry* entry = find_entry(menu, item);
    if (entry == nullptr) return;
    run_recorded_command(app, [&] { entry->operation(app); });
    assert(scene_invariants_hold(app.scene));
}

}  // namespace molvex
