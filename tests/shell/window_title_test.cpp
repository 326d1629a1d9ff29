// The window's title: the scene's file name, or "untitled" before the first
// save, with a star while the scene holds changes not saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/main_loop.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::window_title_test {
namespace {

// Script devices that keep every title the program gives the window.
class TitleSpy : public ScriptDevices {
public:
    explicit TitleSpy(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    void set_title(const std::string& title) override {
        if (titles.empty() || titles.back() != title) titles.push_back(title);
    }
    std::vector<std::string> titles;
};

TEST(WindowTitle, NamesTheSceneAndStarsChangesNotSaved) {
    testing::TempDir dir;
    dir.enter();
    testing::BasicSession<TitleSpy> session("panel 7\n"                  // ZoomIn: a change
                                            "menu 0 4\nanswer ball\n"    // Save As
                                            "panel 7\n"                  // another change
                                            "key ctrl+z\n"               // undone: as saved again
                                            "key ctrl+y\n"               // redone
                                            "menu 0 3\n"                 // Save
                                            "menu 0 0\n"                 // New
                                            "menu 0 1\nclick 270 141\n"  // Open BALL.CAD
                                            "move 300 300\n");
    session.run();
    const std::vector<std::string> expected = {
        "untitled \u2014 MOLVEX",  "*untitled \u2014 MOLVEX", "BALL.CAD \u2014 MOLVEX",
        "*BALL.CAD \u2014 MOLVEX", "BALL.CAD \u2014 MOLVEX",  "*BALL.CAD \u2014 MOLVEX",
        "BALL.CAD \u2014 MOLVEX",  "untitled \u2014 MOLVEX",  "BALL.CAD \u2014 MOLVEX",
    };
    EXPECT_EQ(session.devices.titles, expected);
}

}  // namespace
}  // namespace molvex::window_title_test
