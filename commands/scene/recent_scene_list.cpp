// The list of recent scenes on the screen: kept current as scenes are opened
// and saved, shown by Ctrl+R in the object list's place.
#include "commands/scene/recent_scene_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_screen.h"
#include "commands/scene/scene_file_commands.h"
#include "scene/recent_scenes.h"
#include "ui/list_panel.h"
#include "ui/notice.h"

namespace molvex {

namespace {

namespace fs = std::filesystem;

constexpr int recent_list_x = 100, recent_list_chars = 40;
// The file's name takes this many characters of a row, its folder the rest.
constexpr std::size_t recent_name_chars = 13;

// Writes the list; the first failure of a session is said, later ones are
// not (the list then stays as it was).
void keep_list(App& app, const std::vector<std::string>& list) {
    RecentScenes& recent = app.recent;
    if (recent.not_written) return;
    if (const Outcome written = write_recent_scenes(recent.file, list); !written) {
        recent.not_written = true;
        refuse_with_notice(app.io, written.why() + ": recent scenes are not kept this session");
    }
}

// The folder as a row shows it: the home folder as "~", and a folder too
// long for the row cut at its start.
std::string shown_folder(const fs::path& folder, std::size_t room) {
    std::string text = folder.string();
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        const std::string prefix = fs::path(home).lexically_normal().string();
        if (text == prefix) text = "~";
        else if (text.starts_with(prefix + "/")) text = "~" + text.substr(prefix.size());
    }
    if (text.size() > room && room > 3) text = "..." + text.substr(text.size() - (room - 3));
    return text;
}

std::string recent_row(const std::string& path) {
    const fs::path scene(path);
    std::string row = scene.filename().string();
    row.resize(std::max(row.size() + 1, recent_name_chars), ' ');
    const std::size_t room = static_cast<std::size_t>(recent_list_chars) > row.size()
                                 ? static_cast<std::size_t>(recent_list_chars) - row.size()
                                 : 0;
    return row + shown_folder(scene.parent_path(), room);
}

bool still_there(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void remember_scene(App& app) {
    const std::string& file = app.scene.scene_file_path;
    if (app.recent.file.empty() || file.empty()) return;
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (error) return;
    const std::string path = (here / file).lexically_normal().string();
    // A name that would break the list's lines is not kept.
    if (path.find_first_of("\r\n") != std::string::npos) return;
    const std::vector<std::string> list = read_recent_scenes(app.recent.file);
    if (!list.empty() && list.front() == path) return;
    keep_list(app, with_recent_scene(list, path));
}

void open_recent_scene(App& app) {
    std::vector<std::string> list = read_recent_scenes(app.recent.file);
    std::vector<std::string> gone;
    for (const std::string& path : list)
        if (!still_there(path)) gone.push_back(path);
    for (const std::string& path : gone) list = without_recent_scene(list, path);
    if (!gone.empty()) {
        keep_list(app, list);
        const std::string first = fs::path(gone.front()).filename().string();
        show_notice(app.io, gone.size() == 1 ? first + " is gone: taken off the recent scenes"
                                             : first + " and " + std::to_string(gone.size() - 1) +
                                                   " more are gone: taken off the recent scenes");
    }
    if (list.empty()) return refuse_with_notice(app.io, "No recent scenes: a scene opened or saved is kept here");
    std::vector<std::string> rows;
    for (const std::string& path : list) rows.push_back(recent_row(path));
    const std::optional<int> chosen =
        choose_from_list(app.io, rows, recent_list_x, recent_list_chars, [&app] { redraw_drawing_area(app); });
    if (chosen && *chosen >= 1 && *chosen <= static_cast<int>(list.size()))
        (void)open_scene_at(app, list[static_cast<std::size_t>(*chosen - 1)]);
}

}  // namespace molvex
