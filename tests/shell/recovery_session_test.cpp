// The recovery copy through whole sessions: current after every change and
// gone whenever the scene equals its files; left by File/Exit and by the
// end of a script only when changes were not saved; left by SIGTERM and
// SIGHUP as by Exit; left with its marker by a killed process, and then
// named at the next start; never written by a script without
// XDG_STATE_HOME.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/history.h"
#include "scene/recent_scenes.h"
#include "scene/recovery_copy.h"
#include "shell/end_signals.h"
#include "shell/main_loop.h"
#include "shell/recovery_offer.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::recovery_session_test {
namespace {

namespace fs = std::filesystem;
using testing::text_of;

constexpr const char* stamp = "20250101-000000-1";
const std::string sphere_a = "menu 2 5\nanswer 0.2\nanswer 0.5\nanswer\nanswer\n";
// The .CAD text of a scene holding sphere A alone.
const std::string sphere_a_file = "\"SPH 0.2 0.0 0.0 0.0 0.5 0.0 0.0 1 1 1\"\r\n";
const std::string sphere_b = "menu 2 5\nanswer 0.1\nanswer\nanswer\nanswer\n";

// The three files that Save would write for the scene now, as one text.
std::string saved_text(const App& app) {
    const WorldRect limits = app.view.requested;
    return text_of([&](std::FILE* out) { write_cad_text(out, app.scene); }) + "|" +
           text_of([&](std::FILE* out) { write_tex_text(out, app.scene); }) + "|" +
           text_of([&](std::FILE* out) { write_wrl_text(out, limits); });
}

// The copy in the folder, as the same text; "" when there is none.
std::string copy_text(const fs::path& folder, const std::string& name) {
    const fs::path cad = folder / (name + ".CAD");
    if (!fs::exists(cad)) return "";
    return testing::read_file(cad.string()) + "|" + testing::read_file((folder / (name + ".TEX")).string()) + "|" +
           testing::read_file((folder / (name + ".WRL")).string());
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RecoverySession, TheCopyIsCurrentAfterEveryChangeAndGoneWhenTheSceneIsSaved) {
    const struct {
        const char* what;
        const char* script;
        bool copy;
    } steps[] = {
        {"a sphere made", "menu 2 5\nanswer 0.2\nanswer 0.5\nanswer\nanswer\n", true},
        {"its texture picked", "menu 5\nclick 200 141\n", true},
        {"zoomed in: the limits are saved too", "panel 7\n", true},
        {"the zoom undone", "key ctrl+z\n", true},
        {"saved as KEPT", "menu 0 4\nanswer kept\n", false},
        {"the limits panned", "panel 12\n", true},
        {"the pan undone: as saved again", "key ctrl+z\n", false},
        {"the pan redone", "key ctrl+y\n", true},
        {"saved under its name", "menu 0 3\n", false},
        {"a box made and saved, then the slider moved: the current object is no part of the files",
         "menu 2 8\nanswer 1\nanswer 2\nanswer 3\nmenu 0 3\nclick 489 397\n", false},
        {"everything deleted", "menu 0 5\nclick 207 207\n", true},
        {"File/New, not saving the changes", "menu 0 0\nclick 322 207\n", false},
        {"File/New undone", "key ctrl+z\n", true},
        {"KEPT opened, not saving the changes", "menu 0 1\nclick 270 141\nclick 322 207\n", false},
        {"KEPT merged into itself", "menu 0 2\nclick 270 141\n", true},
    };
    std::string script;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        script += step.script;
        testing::TempDir work, state;
        work.enter();
        testing::Session s(script);
        s.app.recovery.files = RecoveryCopy(state.path().string(), stamp);
        s.run();
        // The session's copy now: New and Open go on in a new one.
        const std::string current = fs::path(s.app.recovery.files.cad_path()).stem().string();
        const std::string copy = copy_text(state.path(), current);
        EXPECT_EQ(!copy.empty(), step.copy);
        if (step.copy) {
            EXPECT_EQ(copy, saved_text(s.app));
        }
        EXPECT_EQ(fs::exists(state.path() / (current + ".RUN")), step.copy) << "the marker";
    }
}

// New and Open over changes not saved leave the copy of the scene they
// replace, which an undo could still bring back, and go on in a new copy.
TEST(RecoverySession, NewAndOpenLeaveTheCopyOfTheSceneTheyReplace) {
    // Sphere B saved as KEPT, then a new scene, so that Open finds KEPT.
    const std::string kept = sphere_b + "menu 0 4\nanswer kept\nmenu 0 0\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"File/New", sphere_a + "menu 0 0\nclick 322 207\n"},
        {"File/Open", kept + sphere_a + "menu 0 1\nclick 270 141\nclick 322 207\n"},
    };
    for (const auto& c : cases) {
        for (const bool undone : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (undone ? ", then undone" : ""));
            testing::TempDir work, state;
            work.enter();
            testing::Session s(c.script + (undone ? "key ctrl+z\n" : ""));
            s.app.recovery.files = RecoveryCopy(state.path().string(), stamp);
            s.run();
            EXPECT_EQ(testing::read_file(state.file(std::string(stamp) + ".CAD")), sphere_a_file)
                << "the replaced scene's copy";
            // The undone replacement brings sphere A back, in a copy of its own.
            std::vector<std::string> copies;
            for (const std::string& name : names_in(state.path()))
                if (name.ends_with(".CAD") && name != std::string(stamp) + ".CAD") copies.push_back(name);
            EXPECT_EQ(copies.size(), undone ? 1u : 0u);
            if (undone && copies.size() == 1) {
                EXPECT_EQ(testing::read_file(state.file(copies[0])), sphere_a_file);
                EXPECT_EQ(copy_text(state.path(), copies[0].substr(0, copies[0].size() - 4)), saved_text(s.app));
            }
        }
    }
}

// Runs the program headless on the script, in the current folder, with the
// environment changes given ("NAME=value", or a bare name to remove it).
// The variables the program reads are removed first, so that the test
// runner's own settings take no part; the run is ended if it hangs.
testing::ChildResult run_script(const std::vector<std::string>& environment, const std::string& script) {
    std::vector<std::string> changes = {"XDG_STATE_HOME", "HOME", "SOURCE_DATE_EPOCH", "MOLVEX_RENDERER",
                                        "SDL_VIDEODRIVER"};
    changes.insert(changes.end(), environment.begin(), environment.end());
    return testing::run_program({"--headless", "--script", script}, changes, "", 60);
}

TEST(RecoverySession, EndingKeepsTheCopyOnlyWhenChangesWereNotSaved) {
    const struct {
        const char* what;
        std::string script;
        bool copy;
    } cases[] = {
        {"File/Exit with a sphere not saved", sphere_a + "menu 0 7\n", true},
        {"the script's end with a sphere not saved", sphere_a, true},
        {"saved, then File/Exit", sphere_a + "menu 0 4\nanswer kept\nmenu 0 7\n", false},
        {"changed, then undone", sphere_a + "key ctrl+z\n", false},
        {"nothing changed", "panel 1\nmenu 0 7\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work, state;
        work.enter();
        const std::string script = work.write("s.txt", c.script);
        const testing::ChildResult run = run_script({"XDG_STATE_HOME=" + state.path().string()}, script);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
        const fs::path folder = state.path() / "molvex";
        std::vector<std::string> left = names_in(folder);
        // The list of recent scenes a save updates is no part of a copy.
        std::erase(left, std::string(recent_scenes_file_name));
        if (!c.copy) {
            EXPECT_TRUE(left.empty()) << left.front();
            continue;
        }
        ASSERT_EQ(left.size(), 3u) << "the copy without its marker";
        const std::string name = left[0].substr(0, left[0].size() - 4);
        EXPECT_EQ(left[0], name + ".CAD");
        EXPECT_EQ(testing::read_file((folder / left[0]).string()), sphere_a_file);
        // A clean end is named at no start.
        EXPECT_EQ(run_script({"XDG_STATE_HOME=" + state.path().string()}, script).err, "");
    }
}

TEST(RecoverySession, AScriptWithoutXdgStateHomeWritesNoCopy) {
    testing::TempDir work, home;
    work.enter();
    const std::string script = work.write("s.txt", sphere_a + "panel 7\n");
    const testing::ChildResult run = run_script({"HOME=" + home.path().string()}, script);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(home.entries().empty());
    EXPECT_EQ(work.entries(), std::vector<std::string>{"s.txt"});
}

// Sends the signal once the first object exists, from the main loop's query
// of the mouse, and waits until the program has taken it; the move that the
// script has next lets that pass end without another command.
class SignallingDevices : public ScriptDevices {
public:
    explicit SignallingDevices(ScriptDevices&& script) : ScriptDevices(std::move(script)) {}
    ButtonPresses take_presses() override {
        if (!with_a_press) send_when_due();
        const ButtonPresses presses = ScriptDevices::take_presses();
        if (with_a_press && (presses.left != 0 || presses.right != 0)) send_when_due();
        return presses;
    }
    void send_when_due() {
        if (signal_number != 0 && scene != nullptr && scene->count == when_count) {
            ::kill(::getpid(), signal_number);
            signal_number = 0;
            // Bounded, so that a program that never takes it fails the test
            // rather than hanging it.
            for (int i = 0; i < 5000 && !end_requested(); ++i) ::usleep(1000);
        }
    }
    const SceneList* scene = nullptr;
    int signal_number = 0;
    // The signal goes once the scene holds this many objects, when presses
    // are taken (or only when they bring a press, which is then acted on).
    int when_count = 1;
    bool with_a_press = false;
};

TEST(RecoverySession, SigtermAndSighupEndTheSessionAsExitDoes) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGHUP");
        testing::TempDir work, state;
        work.enter();
        // The second sphere comes after the signal and is never made.
        EXPECT_EXIT(
            {
                // A parent may ignore the signal (a test run under nohup
                // ignores SIGHUP), and the program rightly leaves an ignored
                // signal alone: the child starts from the default action.
                ::signal(signal_number, SIG_DFL);
                testing::BasicSession<SignallingDevices> s(sphere_a + "move 300 300\n" + sphere_b);
                s.devices.scene = &s.app.scene;
                s.devices.signal_number = signal_number;
                s.app.recovery.files = RecoveryCopy(state.path().string(), stamp);
                std::exit(run_until_end(s.app) == 0 && s.app.scene.count == 1 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(state.entries(),
                  (std::vector<std::string>{std::string(stamp) + ".CAD", std::string(stamp) + ".TEX",
                                            std::string(stamp) + ".WRL"}));
        EXPECT_EQ(testing::read_file(state.file(std::string(stamp) + ".CAD")), sphere_a_file);
    }
}

// A redraw of many records that name one large mesh is long; SIGTERM that
// comes during it ends the program there, as it does between commands,
// rather than after the last record.
TEST(RecoverySession, SigtermDuringALongRedrawEndsTheSessionAsExitDoes) {
    testing::TempDir work, state;
    work.enter();
    constexpr int records = 100, triangles = 2000;
    std::string mesh, cad, tex;
    for (int i = 0; i < triangles; ++i) {
        const std::string x = std::to_string(i % 50 * 0.02), y = std::to_string(i / 50 * 0.02);
        mesh += x + " " + y + " 0 " + x + " 0.5 0 0.3 " + y + " 0\r\n";
    }
    for (int i = 0; i < records; ++i) {
        cad += "\"RAW BIG.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n";
        tex += "\"\"\r\n";
    }
    work.write("BIG.RAW", mesh);
    work.write("MANY.CAD", cad);
    work.write("MANY.TEX", tex);
    work.write("MANY.WRL", "-1.000000 -1.000000\r\n1.000000 1.000000\r\n");
    // Open draws the scene once; the signal comes as the side panel's Up is
    // pressed after it, which moves the world limits (so the scene differs
    // from its files) and draws the scene again.
    const std::string script = "menu 0 1\nclick 270 141\npanel 13\n";
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, SIG_DFL);
            testing::BasicSession<SignallingDevices> s(script);
            s.devices.scene = &s.app.scene;
            s.devices.signal_number = SIGTERM;
            s.devices.when_count = records;
            s.devices.with_a_press = true;
            s.app.recovery.files = RecoveryCopy(state.path().string(), stamp);
            const int code = run_until_end(s.app);
            // What one whole drawing of the scene takes, and what was drawn.
            const std::size_t whole = static_cast<std::size_t>(records) * triangles * 3;
            const std::size_t drawn = s.trace.segments.size();
            std::exit(code == 0 && drawn < whole + whole / 2 ? 0 : 10 + static_cast<int>(drawn / whole));
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> left = state.entries();
    EXPECT_EQ(std::find(left.begin(), left.end(), std::string(stamp) + ".RUN"), left.end()) << "a clean end";
    ASSERT_NE(std::find(left.begin(), left.end(), std::string(stamp) + ".CAD"), left.end()) << "the copy";
    EXPECT_EQ(testing::read_file(state.file(std::string(stamp) + ".CAD")), cad);
    EXPECT_NE(testing::read_file(state.file(std::string(stamp) + ".WRL")), testing::read_file(work.file("MANY.WRL")))
        << "the limits as moved";
}

TEST(RecoverySession, AKilledSessionLeavesItsLastCopyNamedAtTheNextStart) {
    testing::TempDir work, state;
    work.enter();
    const fs::path folder = state.path() / "molvex";
    // A child process makes two spheres, the second one undone, and is
    // killed without any chance to end.
    EXPECT_EXIT(
        {
            testing::Session s(sphere_a + sphere_b + "key ctrl+z\n");
            s.app.recovery.files = RecoveryCopy(folder.string(), stamp);
            s.run();
            ::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::string cad = (folder / (std::string(stamp) + ".CAD")).string();
    EXPECT_EQ(testing::read_file(cad), sphere_a_file);
    EXPECT_TRUE(fs::exists(folder / (std::string(stamp) + ".RUN")));

    // A copy that an older session left clean is not the one named.
    for (const char* extension : {".CAD", ".TEX", ".WRL"})
        state.write("molvex/20240101-000000-9" + std::string(extension), "");
    const std::string script = work.write("s.txt", "panel 1\n");
    const testing::ChildResult run = run_script({"XDG_STATE_HOME=" + state.path().string()}, script);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(cad), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File/Open"), std::string::npos) << run.err;
    // Once per copy: the next scripted start names it no more.
    const testing::ChildResult again = run_script({"XDG_STATE_HOME=" + state.path().string()}, script);
    EXPECT_EQ(again.err, "");
}

// A copy an earlier session left: the start offers it with the Yes/No box.
// Yes brings its scene back exactly, with the name it had and its world
// limits, as a scene not saved (kept in this session's own copy at once);
// No leaves the scene new. Either way the copy stays on disk and is not
// offered again.
TEST(RecoverySession, TheStartOffersALeftCopyOnceAndYesRestoresIt) {
    const struct {
        const char* what;
        const char* press;
        bool restored;
    } cases[] = {
        {"Yes, then Save", "click 207 207\nmenu 0 3\n", true},
        {"No", "click 322 207\n", false},
        {"a press beside the box", "click 100 400\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work, state;
        work.enter();
        const fs::path folder = state.path() / "molvex";
        // The left session: two spheres, the view zoomed in, saved once as
        // BALL.CAD and changed since, then ended without a save.
        std::string left_text;
        {
            testing::Session s(sphere_a + "menu 0 4\nanswer BALL\n" + sphere_b + "panel 7\n");
            s.app.recovery.files = RecoveryCopy(folder.string(), stamp);
            s.run();
            left_text = saved_text(s.app);
            end_session(s.app);
        }
        const std::string cad = (folder / (std::string(stamp) + ".CAD")).string();
        ASSERT_EQ(copy_to_offer(folder.string()), cad);

        testing::Session s(std::string(c.press) + "move 300 300\n");
        s.app.recovery.files = RecoveryCopy(folder.string(), "20250101-000001-2");
        s.run([&](App& app) { offer_recovery_copy(app, cad); });
        EXPECT_EQ(copy_text(folder, stamp), left_text) << "the copy stays as it was";
        EXPECT_EQ(copy_to_offer(folder.string()), "") << "offered again";
        if (!c.restored) {
            EXPECT_EQ(s.app.scene.count, 0);
            EXPECT_FALSE(has_unsaved_changes(s.app));
            continue;
        }
        EXPECT_EQ(saved_text(s.app), left_text);
        EXPECT_EQ(s.app.scene.scene_file_name, "BALL.CAD");
        // Save writes the restored scene back under the name it had, in the
        // current folder, never into the copy it came from.
        EXPECT_EQ(copy_text(work.path(), "BALL"), left_text) << "saved where the scene was";
        EXPECT_FALSE(has_unsaved_changes(s.app));
    }
}

TEST(RecoverySession, TheQuestionGivesWhenTheCopyWasLastWritten) {
    testing::TempDir state;
    const std::string cad = state.write("20250101-000000-1.CAD", "");
    const std::time_t when = 1700000000;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, cad.c_str(), times, 0), 0);
    std::tm parts{};
    localtime_r(&when, &parts);
    char expected[64];
    std::strftime(expected, sizeof expected, "Restore the unsaved scene of %Y-%m-%d %H:%M?", &parts);
    EXPECT_EQ(restore_question(cad), expected);
    // The box shows it whole, inside its panel; the script ends while the
    // box waits for the answer.
    testing::Session session;
    EXPECT_FALSE(session.command([&](App& app) { offer_recovery_copy(app, cad); }));
    EXPECT_TRUE(testing::shows_text(session.app.io.gfx, 152, 152, 398, 196, expected, black, light_grey,
                                    session.app.io.gfx.gettextsettings()));
}

}  // namespace
}  // namespace molvex::recovery_session_test
