// The preview on F5: a scripted session writes preview.png, a render whose
// lit pixels lie where the view draws the scene; the screen, the scene and
// the history are as they were; the temporary folder goes. Escape ends the
// render. Every failure (an empty scene, no POV-Ray on the PATH, a render
// that fails) rings the bell, says why in a notice until the next press,
// and changes nothing. The failures and Escape are played against small
// stand-ins for POV-Ray, so they need no renderer; the renders are skipped
// where povray is not installed.
#include "commands/export/preview.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/export_shared.h"
#include "export/pov_templates.h"
#include "platform/child_process.h"
#include "platform/files/writing.h"
#include "platform/rgb_picture.h"
#include "shell/command_line.h"
#include "tests/support/child.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/gif.h"
#include "tests/support/notice.h"
#include "tests/support/pixels.h"
#include "tests/support/png_reader.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::preview_test {
namespace {

namespace fs = std::filesystem;
using testing::notice_box_shows;
using testing::notice_reads;
using testing::ScopedEnv;
using testing::ScreenAtEachPress;

// The YX view, then a sphere of radius 0.3 at (0.4, 0.2, 0), and the
// pointer moved off the controls, so that the screen stands still. A
// screenshot after F5 follows a move: a screenshot right after a key is
// taken when the loop next looks at the keyboard, while the render runs.
const std::string yx_sphere = "panel 3\nmenu 2 5\nanswer 0.3\nanswer 0.4\nanswer 0.2\nanswer 0\nmove 100 440\n";

// The records and the undo steps, as text.
std::string scene_state(const App& app) {
    std::string state = "steps " + std::to_string(app.history.undo_steps.size()) + "\n";
    for (const std::string& record : testing::records_of(app.scene)) state += record + "\n";
    return state;
}

// Whether two screenshots are the same picture, without printing their bytes.
bool same_file(const std::string& a, const std::string& b) {
    const std::string bytes = testing::read_file(a);
    return !bytes.empty() && bytes == testing::read_file(b);
}

// The temporary folder that a render works in, named by TMPDIR for the
// test's time.
class RenderTemporary : public testing::TempDir {
public:
    RenderTemporary() : tmpdir_("TMPDIR", path().string()) {}

private:
    ScopedEnv tmpdir_;
};

// A stand-in for POV-Ray: a shell script named povray in a folder of its
// own, beside a small picture that it can copy where POV-Ray's would go.
std::string stand_in(const testing::TempDir& dir, const std::string& body) {
    const std::string path = dir.write("povray", "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    RgbPicture picture{4, 3, std::vector<uint8_t>(4 * 3 * 3, 200)};
    std::FILE* out = std::fopen(dir.file("picture.png").c_str(), "wb");
    EXPECT_TRUE(out && write_png_picture(out, picture));
    if (out) std::fclose(out);
    return dir.path().string();
}
// The stand-in's lines that leave its picture as the render's output (the
// PATH holds only the stand-in's folder).
const std::string leave_picture =
    "for a; do case $a in +O*) /bin/cp \"${0%/*}/picture.png\" \"${a#+O}\";; esac; done";

TEST(Preview, EveryFailureRingsTheBellSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string script;
        std::optional<std::string> povray;  // the stand-in's body, or none for no povray at all
        const char* notice;
    };
    const Case cases[] = {
        {"an empty scene", "move 100 440\n", "exit 0", "Nothing to render: the scene is empty"},
        {"no povray on the PATH", yx_sphere, std::nullopt, "POV-Ray is not installed: no povray on the PATH"},
        // POV-Ray wraps a long message onto lines that begin with a blank.
        {"a parse error", yx_sphere,
         "echo \"Parsing...\"; echo \"File '$3' line 9: Parse Error: No matching } in 'texture',\";"
         " echo \" undeclared identifier 'Cloth' found instead\"; echo \"Fatal error in parser\"; exit 1",
         "POV-Ray: Parse Error: No matching } in 'texture', undeclared identifier 'Cloth' found instead"},
        {"a render ended by a signal", yx_sphere, "kill -9 $$", "POV-Ray was ended by signal 9"},
        {"no picture made", yx_sphere, "exit 0", "POV-Ray made no picture"},
        // What a render that failed leaves behind is not shown.
        {"a picture left by a render that failed", yx_sphere, leave_picture + "; exit 1",
         "POV-Ray failed with exit code 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work, programs;
        const RenderTemporary temporary;
        const ScopedEnv path("PATH", c.povray ? stand_in(programs, *c.povray) : programs.path().string());
        work.enter();
        // The press that takes the notice away lies in the drawing area,
        // where it would pick an object if it were not the notice's.
        testing::BasicSession<ScreenAtEachPress> session(c.script + "screenshot before.png\nkey f5\nclick 340 250\n"
                                                                    "move 100 440\nscreenshot after.png\n");
        session.devices.screen = &session.app.io.gfx;
        session.run();
        EXPECT_EQ(session.devices.bells(), 1);
        ASSERT_FALSE(session.devices.screens.empty());
        EXPECT_TRUE(notice_reads(session.devices.screens.back(), c.notice));
        EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png"))) << "the screen is as it was";
        EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png"}));
        EXPECT_TRUE(temporary.entries().empty()) << "the temporary folder is gone";
        EXPECT_EQ(session.app.history.undo_steps.size(), c.script == yx_sphere ? 1u : 0u);
    }
}

// What the export left out is said once the picture is shown.
TEST(Preview, AMissingFileIsSaidAfterThePicture) {
    testing::TempDir work, programs;
    const RenderTemporary temporary;
    const ScopedEnv path("PATH", stand_in(programs, leave_picture));
    work.enter();
    testing::BasicSession<ScreenAtEachPress> session("key f5\nclick 340 250\n");
    session.devices.screen = &session.app.io.gfx;
    session.run([](App& app) {
        app.scene = testing::scene_of(
            {{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}, {"RAW gone.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}});
    });
    EXPECT_EQ(session.devices.bells(), 0);
    ASSERT_EQ(session.devices.screens.size(), 1u);
    EXPECT_TRUE(notice_reads(session.devices.screens.back(), "Missing file: gone.raw"));
    EXPECT_TRUE(fs::exists(work.file("preview.png")));
}

// The files of a folder and their bytes.
std::map<std::string, std::string> contents_of(const testing::TempDir& dir) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : dir.entries()) contents[name] = testing::read_file(dir.file(name));
    return contents;
}

// POV-Ray runs in its temporary folder, with the user's folder to read
// from and no way to write there: a render that tries to write beside
// itself and into each folder it is told of changes nothing of the user's.
TEST(Preview, TheRenderCannotWriteOutsideItsFolder) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child's writes";
    testing::TempDir work, programs;
    const RenderTemporary temporary;
    const ScopedEnv path(
        "PATH", stand_in(programs, "echo x >HERE.CAD; for a; do case $a in +L*) echo x >\"${a#+L}/LIB.CAD\";;"
                                   " esac; done\n" +
                                       leave_picture));
    work.write("SCENE.CAD", "\"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    work.enter();
    const std::map<std::string, std::string> before = contents_of(work);
    testing::Session session("key f5\n");
    session.run([](App& app) { app.scene = testing::scene_of({{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}}); });
    EXPECT_EQ(session.devices.bells(), 0);
    std::map<std::string, std::string> after = contents_of(work);
    EXPECT_EQ(after.erase("preview.png"), 1u) << "the picture is shown";
    EXPECT_EQ(after, before);
    EXPECT_TRUE(temporary.entries().empty());
}

// A povray.ini in the user's folder is not read, nor is a texture name that
// is not an identifier written: neither steers the real POV-Ray into
// writing over the scene.
TEST(Preview, NeitherAFolderIniNorTextureNamesSteerTheRender) {
    MOLVEX_NEEDS_POVRAY();
    testing::TempDir work;
    const RenderTemporary temporary;
    work.write("SCENE.CAD", "\"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    work.write("povray.ini", "Create_Ini=SCENE.CAD\r\n");
    work.enter();
    const std::map<std::string, std::string> before = contents_of(work);
    testing::Session session("key f5\nclick 340 250\n");
    session.run([](App& app) {
        app.scene = testing::scene_of({{"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade}#fopen F \"SCENE.CAD\" write"},
                                       {"SPH 1 0.0 0.0 0.0 2 0.0 0.0 1 1 1", "Jade}#write(F,\"x\")"}});
    });
    std::map<std::string, std::string> after = contents_of(work);
    EXPECT_EQ(after.erase("preview.png"), 1u) << "the picture is shown";
    EXPECT_EQ(after, before);
}

// A session killed while POV-Ray rendered leaves its folder; the next
// start removes it, and leaves the folder of a session that still runs.
TEST(Preview, AFolderLeftByAKilledSessionGoesAtTheNextStart) {
    testing::TempDir work;
    const RenderTemporary temporary;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string left = "molvex-preview-" + std::to_string(ended) + "-Ab12Cd";
    const std::string running = "molvex-preview-" + std::to_string(::getpid()) + "-Ef34Gh";
    fs::create_directory(temporary.path() / left);
    temporary.write(left + "/MOLVEX.OUT", "// SPHERE\r\n");
    fs::create_directory(temporary.path() / running);
    const std::string script = work.write("s.txt", "move 100 440\n");
    work.enter();
    ASSERT_EQ(run_molvex({"--headless", "--script", script}), 0);
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{running});
}

// The process id that a stand-in wrote into its file "started" in the
// temporary folder of the render, once it is there whole; -1 before.
pid_t stand_in_started(const testing::TempDir& temporary) {
    for (const std::string& name : temporary.entries()) {
        const std::string text = testing::read_file(temporary.file(name + "/started"));
        if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::atol(text.c_str()));
    }
    return -1;
}

// SIGTERM or SIGHUP during a headless render ends the program as File/Exit
// does and the render with it, at once: the picture that the render would
// have left is never shown, and nothing is written.
TEST(Preview, AnEndSignalEndsAHeadlessRenderAndNothingIsWrittenAfterIt) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGHUP");
        testing::TempDir work, programs, temporary;
        // A render that ends well a little later, leaving its picture.
        stand_in(programs, "echo $$ >started; /bin/sleep 3; " + leave_picture + "; exit 0");
        const std::string script = work.write("s.txt", yx_sphere + "key f5\nmove 100 440\n");
        work.enter();
        const testing::StartedProgram molvex =
            testing::start_program({"--headless", "--script", script},
                                   {"PATH=" + programs.path().string(), "TMPDIR=" + temporary.path().string()}, "");
        pid_t povray = -1;
        ASSERT_TRUE(testing::eventually(30, [&] { return (povray = stand_in_started(temporary)) > 0; }));
        ::kill(molvex.pid, signal_number);
        const testing::ChildResult run = testing::finish_program(molvex, 30);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_FALSE(testing::process_runs(povray)) << "the render goes with the program";
        EXPECT_EQ(work.entries(), std::vector<std::string>{"s.txt"}) << "no picture written after the signal";
        EXPECT_TRUE(temporary.entries().empty());
    }
}

// POV-Ray ends with the program, however the program ends: killed outright
// during a render, it takes the render with it.
TEST(Preview, TheRenderEndsWithAKilledSession) {
    testing::TempDir work, programs, temporary;
    stand_in(programs, "echo $$ >started; exec /bin/sleep 60");
    const std::string script = work.write("s.txt", yx_sphere + "key f5\nmove 100 440\n");
    work.enter();
    const testing::StartedProgram molvex =
        testing::start_program({"--headless", "--script", script},
                               {"PATH=" + programs.path().string(), "TMPDIR=" + temporary.path().string()}, "");
    pid_t povray = -1;
    ASSERT_TRUE(testing::eventually(30, [&] { return (povray = stand_in_started(temporary)) > 0; }));
    ::kill(molvex.pid, SIGKILL);
    const testing::ChildResult run = testing::finish_program(molvex, 30);
    EXPECT_EQ(run.code, 128 + SIGKILL);
    EXPECT_TRUE(testing::eventually(10, [&] { return !testing::process_runs(povray); }))
        << "POV-Ray outlived the program";
    ::kill(povray, SIGKILL);
}

// POV-Ray runs with a limit on its memory below the machine's own: a stand
// in that finds no such limit makes no picture.
TEST(Preview, TheRenderRunsUnderAShareOfTheMachinesMemory) {
    const std::uint64_t machine_kb = machine_memory_bytes() / 1024;
    ASSERT_GT(machine_kb, 0u);
    testing::TempDir work, programs;
    const RenderTemporary temporary;
    const ScopedEnv path("PATH",
                         stand_in(programs, "limit=$(ulimit -v); [ \"$limit\" != unlimited ] && [ \"$limit\" -lt " +
                                                std::to_string(machine_kb) + " ] || exit 1; " + leave_picture));
    work.enter();
    testing::Session session(yx_sphere + "key f5\n");
    session.run();
    EXPECT_EQ(session.devices.bells(), 0);
    EXPECT_TRUE(fs::exists(work.file("preview.png")));
}

// Script devices that keep, as each press is taken, the screen, the names
// in the temporary folder and the room its disk has free: what a notice
// said while the render's folder stood.
class TemporaryAtEachPress : public ScriptDevices {
public:
    explicit TemporaryAtEachPress(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    ButtonPresses take_presses() override {
        const ButtonPresses presses = ScriptDevices::take_presses();
        if (presses.left && screen && temporary) {
            screens.push_back(testing::screen_copy(*screen));
            folders.push_back(temporary->entries());
            free.push_back(free_bytes_beside(temporary->file("x")).value_or(0));
        }
        return presses;
    }
    const Graphics* screen = nullptr;
    const testing::TempDir* temporary = nullptr;
    std::vector<std::vector<uint8_t>> screens;
    std::vector<std::vector<std::string>> folders;
    std::vector<std::uint64_t> free;
};

// F5's export, written in the temporary folder, is refused before it is
// written when it cannot fit on that folder's disk (here a small one of its
// own): the bell and a notice with both sizes, POV-Ray never started,
// nothing left.
TEST(Preview, AnExportThatCannotFitOnTheTemporaryDiskIsRefused) {
    testing::TempDir work, programs, temporary;
    if (::mount("tmpfs", temporary.path().c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Unmount {
        const testing::TempDir& disk;
        ~Unmount() { ::umount2(disk.path().c_str(), MNT_DETACH); }
    } unmount{temporary};
    std::string mesh;
    while (mesh.size() < 300'000) mesh += "1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5\r\n";
    work.write("BIG.RAW", mesh);
    const ScopedEnv path("PATH", stand_in(programs, "echo started >\"${0%/*}/started\"; " + leave_picture));
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    work.enter();
    const testing::Objects ten(10, {"RAW BIG.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""});
    const std::uint64_t needed = export_size_estimate(testing::scene_of(ten), pov_triangle_line);
    testing::BasicSession<TemporaryAtEachPress> session("key f5\nclick 340 250\n");
    session.devices.screen = &session.app.io.gfx;
    session.devices.temporary = &temporary;
    session.run([&](App& app) { app.scene = testing::scene_of(ten); });
    EXPECT_EQ(session.devices.bells(), 1);
    ASSERT_EQ(session.devices.screens.size(), 1u);
    ASSERT_EQ(session.devices.folders[0].size(), 1u) << "the render's folder, while the notice stood";
    ASSERT_LT(session.devices.free[0], needed);
    const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000); };
    EXPECT_TRUE(notice_box_shows(session.devices.screens[0],
                                 temporary.file(session.devices.folders[0][0] + "/MOLVEX.OUT") +
                                     " would take about " + megabytes(needed) + " MB, and its disk has " +
                                     megabytes(session.devices.free[0]) + " MB free: not written"));
    EXPECT_FALSE(fs::exists(programs.file("started"))) << "POV-Ray was started";
    EXPECT_EQ(work.entries(), std::vector<std::string>{"BIG.RAW"});
    EXPECT_TRUE(temporary.entries().empty());
}

// A small picture that declares 16000 x 16000 pixels, as a height field:
// POV-Ray sets aside memory for every pixel of each record and meets its
// limit (here the one the program itself runs under, which POV-Ray's own
// stays within), and the notice says so.
TEST(Preview, APovrayOutOfMemorySaysSo) {
    MOLVEX_NEEDS_POVRAY();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer sets aside terabytes of address space for itself: no
    // address-space limit can hold this process, nor leave it room.
    GTEST_SKIP() << "an address-space limit cannot hold a process under AddressSanitizer";
#endif
    testing::TempDir work;
    const RenderTemporary temporary;
    work.write("HUGE.GIF", testing::gif_declaring(16000, 16000));
    work.enter();
    const testing::ChildResult run = testing::run_in_child(100, [] {
        // A gigabyte beyond what this process holds; each record asks for
        // about three quarters of one.
        const long held_kb = testing::child_detail::status_kb("VmSize");
        const struct rlimit memory { static_cast<rlim_t>(held_kb + (1 << 20)) * 1024, RLIM_INFINITY };
        if (::setrlimit(RLIMIT_AS, &memory) != 0) return false;
        testing::BasicSession<ScreenAtEachPress> session("key f5\nclick 340 250\n");
        session.devices.screen = &session.app.io.gfx;
        session.run([](App& app) {
            const std::string field = "HFL HUGE.GIF 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
            app.scene = testing::scene_of({{field, ""}, {field, ""}, {field, ""}, {field, ""}});
        });
        return session.devices.bells() == 1 && !session.devices.screens.empty() &&
               notice_reads(session.devices.screens.back(), "POV-Ray ran out of memory");
    });
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.code, 0) << "the notice does not say that POV-Ray ran out of memory";
    EXPECT_TRUE(temporary.entries().empty());
}

// The real POV-Ray renders the scene of a folder whose name holds blanks,
// option signs, quotes, a comment sign or an equals sign exactly as that
// of a plainly named folder: the same picture, at the drawing area's size,
// with the height field found in the folder.
TEST(Preview, NoFolderNameReachesPovraysCommandLine) {
    MOLVEX_NEEDS_POVRAY();
    testing::TempDir root;
    const RenderTemporary temporary;
    root.write("evil.pov", "sphere { 0, 100 pigment { rgb 1 } }\n");
    const char* names[] = {"plain",           "recv +W33 +H20",   "recv +Ievil.pov", "a -D +FT -b",
                           "it's \"quoted\"", "semi;colon #hash", "key=value",       "back\\slash 'single'"};
    std::vector<int> levels;
    for (int i = 0; i < 64; ++i) levels.push_back((i % 8 + i / 8) % 4);
    std::string plain_picture;
    root.enter();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path folder = root.path() / name;
        fs::create_directory(folder);
        root.write(std::string(name) + "/hf.gif", testing::gif_picture(8, 8, levels));
        fs::current_path(folder);
        testing::Session session(yx_sphere + "key f5\n");
        session.run([](App& app) {
            app.scene = testing::scene_of({{"HFL hf.gif -90 0.0 0.0 -0.9 -0.9 0.0 2 2 2", "Jade"}});
        });
        fs::current_path(root.path());
        EXPECT_EQ(session.devices.bells(), 0);
        testing::RgbImage render;
        ASSERT_TRUE(testing::read_png((folder / "preview.png").string(), render));
        EXPECT_EQ(render.width, 477);
        EXPECT_EQ(render.height, 462);
        const std::string picture = testing::read_file((folder / "preview.png").string());
        if (plain_picture.empty()) plain_picture = picture;
        EXPECT_TRUE(picture == plain_picture) << "the render differs from the plain folder's";
    }
    EXPECT_TRUE(temporary.entries().empty());
}

TEST(Preview, EscapeEndsTheRender) {
    testing::TempDir work, programs;
    const RenderTemporary temporary;
    // A render that would take a while and then fail, which would ring the bell.
    const ScopedEnv path("PATH", stand_in(programs, "/bin/sleep 5"));
    work.enter();
    testing::Session session(yx_sphere +
                             "screenshot before.png\nkey f5\nkey escape\nmove 100 440\nscreenshot after.png\n");
    session.run();
    EXPECT_EQ(session.devices.bells(), 0);
    EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png")));
    EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png"}));
    EXPECT_TRUE(temporary.entries().empty());
}

// The lit pixels of the render and the white pixels of the wireframe in
// the drawing area: the same box round them, and every wireframe pixel on
// a lit pixel or beside one.
void expect_render_on_wireframe(const testing::RgbImage& render, const testing::RgbImage& screen) {
    ASSERT_EQ(render.width, 477);
    ASSERT_EQ(render.height, 462);
    auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < render.width && y < render.height && render.at(x, y) != 0;
    };
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        void add(int x, int y) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    } lit_box, wire_box;
    int wire = 0, wire_off = 0;
    for (int y = 0; y < render.height; ++y) {
        for (int x = 0; x < render.width; ++x) {
            if (lit(x, y)) lit_box.add(x, y);
            if (screen.at(drawing_left + x, drawing_top + y) != 0xFFFFFF) continue;
            wire_box.add(x, y);
            ++wire;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || lit(x + dx, y + dy);
            wire_off += !near;
        }
    }
    ASSERT_GT(wire, 100);
    EXPECT_EQ(wire_off, 0) << "of " << wire << " wireframe pixels";
    EXPECT_NEAR(lit_box.left, wire_box.left, 1);
    EXPECT_NEAR(lit_box.right, wire_box.right, 1);
    EXPECT_NEAR(lit_box.top, wire_box.top, 1);
    EXPECT_NEAR(lit_box.bottom, wire_box.bottom, 1);
}

// The program as a user runs it headless, in the YX view and in the Iso
// view with a ZX-placed box beside the sphere.
TEST(Preview, ScriptedSessionWritesTheRenderWhereTheViewDrawsTheScene) {
    MOLVEX_NEEDS_POVRAY();
    struct Case {
        const char* what;
        std::string script;
    };
    const std::string box = "menu 2 8\nanswer -0.5\nanswer 0\nanswer 0.3\nanswer 0.2\nanswer 0.4\nanswer 0.3\n";
    const Case cases[] = {
        {"a sphere in the YX view", yx_sphere},
        {"a sphere and a box in the Iso view", yx_sphere + box + "panel 2\nmove 100 440\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir work;
        const RenderTemporary temporary;
        const std::string script =
            work.write("s.txt", c.script + "screenshot before.png\nkey f5\nmove 100 440\nscreenshot after.png\n");
        work.enter();
        ASSERT_EQ(run_molvex({"--headless", "--script", script}), 0);
        testing::RgbImage render, screen;
        ASSERT_TRUE(testing::read_png(work.file("preview.png"), render));
        ASSERT_TRUE(testing::read_png(work.file("before.png"), screen));
        expect_render_on_wireframe(render, screen);
        EXPECT_TRUE(same_file(work.file("after.png"), work.file("before.png")));
        EXPECT_EQ(work.entries(), (std::vector<std::string>{"after.png", "before.png", "preview.png", "s.txt"}));
        EXPECT_TRUE(temporary.entries().empty());
    }
}

// Runs a hook just before the main loop takes F5.
class HookAtF5 : public ScriptDevices {
public:
    explicit HookAtF5(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    std::optional<KeyStroke> poll_stroke() override {
        const std::optional<KeyStroke> stroke = ScriptDevices::poll_stroke();
        if (stroke && stroke->extended && stroke->code == key::scan_f5 && hook) hook();
        return stroke;
    }
    std::function<void()> hook;
};

// In the program's own state: the scene and its history are as they were,
// and the recovery copy, taken away just before F5, is not written again.
TEST(Preview, LeavesNoUndoStepAndNoRecoveryCopy) {
    MOLVEX_NEEDS_POVRAY();
    testing::TempDir work, state;
    work.enter();
    testing::BasicSession<HookAtF5> session(yx_sphere + "key f5\n");
    session.app.recovery.files = RecoveryCopy(state.path().string(), "test");
    const std::string copy = session.app.recovery.files.cad_path();
    std::string before;
    session.devices.hook = [&] {
        before = scene_state(session.app);
        EXPECT_TRUE(fs::remove(copy)) << "the sphere was copied";
    };
    session.run();
    ASSERT_TRUE(fs::exists(work.file("preview.png")));
    EXPECT_EQ(session.devices.bells(), 0);
    EXPECT_EQ(scene_state(session.app), before);
    EXPECT_EQ(session.app.history.undo_steps.size(), 1u) << "the sphere's step alone";
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
}  // namespace molvex::preview_test
