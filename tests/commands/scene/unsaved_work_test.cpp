// The question before unsaved work is closed or replaced: File/Exit, New
// and Open ask "Save changes to NAME?" while the scene holds changes not
// saved; Yes saves (Save As when untitled) and goes on, No goes on, and
// Escape, a refused save or an empty name stays.
#include "commands/scene/unsaved_work.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::unsaved_work_test {
namespace {

using testing::Session;

// The three pointer presses on the "Save changes" question: yes and no land on its two buttons on
// row 207, and outside lands between them on neither, so the question stays open for the next
// answer.
const std::string yes = "click 207 207\n", no = "click 322 207\n", outside = "click 270 180\n";
// A change: the sphere of radius 2.
const std::string sphere = "menu 2 5\nanswer 2\nanswer\nanswer\nanswer\n";
// After the command, a box that shows whether the session went on.
const std::string then_box = "menu 2 8\nanswer 1\nanswer 1\nanswer 1\n";

// What a played session leaves behind: the folder's entries, the scene's records in order, and
// whether the closing box was made.
struct Ended {
    std::vector<std::string> files;
    std::vector<std::string> records;
    bool went_on = false;  // the box after the command was made
};

// OTHER.CAD is written before the folder is entered, so the browser's first entry (click 270 141)
// is that cylinder scene and Open has something to load; entering the folder makes the saves land
// beside it.
Ended play(const std::string& script) {
    testing::TempDir dir;
    dir.write("OTHER.CAD", "\"CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    dir.enter();
    Session s(script);
    s.run();
    // The entries include OTHER.CAD, so a case that saves nothing expects that file alone.
    Ended ended{dir.entries(), {}, false};
    // Records are numbered from 1 to count, so the walk starts at 1 and includes count.
    for (int i = 1; i <= s.app.scene.count; ++i) {
        const std::string& record = s.app.scene.records[static_cast<std::size_t>(i)];
        ended.records.push_back(record);
        // Only then_box makes a box, so a record starting with "BOX " proves the session ran on
        // past the command; rfind at position 0 is a prefix test.
        ended.went_on = ended.went_on || record.rfind("BOX ", 0) == 0;
    }
    return ended;
}

// Each script has then_box appended: when Exit really ends, the box is never made and went_on
// stays false; when the question keeps the session open, the box appears.
TEST(UnsavedWork, ExitAsksAndEndsOnlyAfterNoOrASave) {
    const std::vector<std::string> only_other = {"OTHER.CAD"};
    const std::vector<std::string> saved = {"BALL.CAD", "BALL.TEX", "BALL.WRL", "OTHER.CAD"};
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> files;
        bool went_on;
    } cases[] = {
        {"nothing to save ends at once", "menu 0 7\n", only_other, false},
        {"saved work ends at once", sphere + "menu 0 4\nanswer BALL\nmenu 0 7\n", saved, false},
        {"No ends without saving", sphere + "menu 0 7\n" + no, only_other, false},
        {"Yes on an untitled scene saves as, then ends", sphere + "menu 0 7\n" + yes + "answer BALL\n", saved,
         false},
        {"Yes on a named scene saves, then ends", sphere + "menu 0 4\nanswer BALL\n" + sphere + "menu 0 7\n" + yes,
         saved, false},
        {"a press beside the buttons answers nothing", sphere + "menu 0 7\n" + outside + no, only_other, false},
        {"Escape stays", sphere + "menu 0 7\nkey escape\n", only_other, true},
        {"Escape at Save As stays", sphere + "menu 0 7\n" + yes + "key escape\n", only_other, true},
        {"an empty name at Save As stays", sphere + "menu 0 7\n" + yes + "answer\n", only_other, true},
        {"Ctrl+Q asks as Exit does", sphere + "key ctrl+q\nkey escape\n", only_other, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ended ended = play(c.script + then_box);
        EXPECT_EQ(ended.files, c.files);
        EXPECT_EQ(ended.went_on, c.went_on);
    }
}

// No lets the command replace the scene, so New leaves only the box and Open leaves OTHER.CAD's
// cylinder before it; Escape keeps the sphere.
TEST(UnsavedWork, NewAndOpenAskBeforeTheyReplaceTheScene) {
    const std::string sph = "SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string cyl = "CYL 1 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string box = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    const std::string open = "menu 0 1\nclick 270 141\n";
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> records;
    } cases[] = {
        {"New, No", sphere + "menu 0 0\n" + no, {box}},
        {"New, Escape", sphere + "menu 0 0\nkey escape\n", {sph, box}},
        {"Open, No", sphere + open + no, {cyl, box}},
        {"Open, Escape", sphere + open + "key escape\n", {sph, box}},
        {"Ctrl+N, No", sphere + "key ctrl+n\n" + no, {box}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(play(c.script + then_box).records, c.records);
    }
}

// A fresh session has no scene file and reads as untitled; with a name, only the last path part is
// shown, upper-cased, so "scenes/ball.cad" becomes "BALL.CAD".
TEST(UnsavedWork, TheQuestionNamesTheSceneAsTheTitleDoes) {
    Session s;
    EXPECT_EQ(save_changes_question(s.app), "Save changes to untitled?");
    s.app.scene.scene_file_name = "scenes/ball.cad";
    EXPECT_EQ(save_changes_question(s.app), "Save changes to BALL.CAD?");
}

}  // namespace
}  // namespace molvex::unsaved_work_test
