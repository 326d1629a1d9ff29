// The command line and whole headless runs: exit codes, script errors and
// the screenshot of the end of a script.
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/graphics.h"
#include "shell/help.h"
#include "tests/path/model_fixtures.h"
#include "tests/support/child.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"
#include "version.h"

namespace molvex::command_line_test {
namespace {

using testing::TempDir;

TEST(CommandLine, WrongCommandLinesExitWithTwo) {
    TempDir dir;
    const std::string bad_script = dir.write("bad.txt", "move 1 2\nwiggle\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--scale"},
        {"--scale", "9"},
        {"--scale", "2x"},
        {"--headless"},
        {"--headless", "--script", dir.file("missing.txt")},
        {"--headless", "--script", dir.file("missing\nname\r\x1b[2J.txt")},
        {"--headless", "--script", dir.path().string()},
        {"--headless", "--script", bad_script},
        {"--script"},
    };
    for (const auto& args : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_molvex(args), 2) << args.back();
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(std::all_of(message.begin(), message.end() - 1, [](char c) { return c >= ' ' && c < 127; }))
            << message;
    }
}

// A script may come from a named pipe or from standard input, whatever
// writes it; a device is no script, and a source that never ends is cut off
// at the size a script may have instead of filling memory.
TEST(CommandLine, ScriptsComeFromFilesPipesAndStandardInputOfBoundedSize) {
    TempDir dir;
    const std::string script = "move 300 300\nscreenshot " + dir.file("shot.png") + "\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int code;
    } cases[] = {
        {"standard input", {"--headless", "--script", "-"}, dir.write("in.txt", script), 0},
        {"a device", {"--headless", "--script", "/dev/zero"}, "", 2},
        {"an endless standard input", {"--headless", "--script", "-"}, "/dev/zero", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("shot.png"));
        const testing::ChildResult result = testing::run_program(c.args, {}, c.input, 60);
        ASSERT_TRUE(result.finished) << "still running";
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_EQ(std::filesystem::exists(dir.file("shot.png")), c.code == 0);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.code == 0 ? 0 : 1) << result.err;
    }

    // The pipe's writer comes after the program has started to wait for it.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0666), 0);
    std::thread writer([&] {
        ::usleep(200'000);
        std::ofstream(dir.file("pipe"), std::ios::binary) << script;
    });
    EXPECT_EQ(run_molvex({"--headless", "--script", dir.file("pipe")}), 0);
    writer.join();
    EXPECT_TRUE(std::filesystem::exists(dir.file("shot.png")));
}

// Messages about a script quote what it holds visibly, whatever bytes it
// holds, and a byte-order mark before its first line is no part of it.
TEST(CommandLine, ScriptMessagesQuoteOddBytesVisibly) {
    TempDir dir;
    const struct {
        const char* what;
        std::string text;
        std::string shown;  // in the message, or "" for a script that runs
    } cases[] = {
        {"a byte-order mark at the start", "\xEF\xBB\xBFmove 1 2\r\nclick 3 4\r\n", ""},
        {"a NUL in a word", std::string("move 1 2\0\n", 10), "'2\\x00'"},
        {"a carriage return", "click 1 2\r\r\n", "'2\\r'"},
        {"a byte-order mark later", "move 1 2\n\xEF\xBB\xBFmove 1 2\n", "'\\xef\\xbb\\xbfmove'"},
        {"an escape sequence and a tab", "\x1b[2Jmove\t1 2\n", "'\\x1b[2Jmove'"},
        {"a long word is cut", std::string(5000, 'w') + "\n", "'" + std::string(40, 'w') + "...'"},
        {"a binary file",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0",
                     12) +
             "\n",
         "'\\x7fELF\\x02\\x01\\x01\\x00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir.write("s.txt", c.text);
        ::testing::internal::CaptureStderr();
        const int code = run_molvex({"--headless", "--script", script});
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.shown.empty() ? 0 : 2) << message;
        if (c.shown.empty()) continue;
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
        EXPECT_LT(message.size(), 120u + script.size()) << message;
        EXPECT_TRUE(std::all_of(message.begin(), message.end() - 1, [](char ch) { return ch >= ' ' && ch < 127; }))
            << message;
    }
}

// A screenshot line that cannot be written says so, as --screenshot does,
// and the session goes on.
TEST(CommandLine, AScreenshotThatCannotBeWrittenIsReported) {
    TempDir dir;
    const std::string script = dir.write(
        "s.txt", "screenshot " + dir.file("no/such/folder/a.png") + "\nscreenshot " + dir.file("b.png") + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_molvex({"--headless", "--script", script}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "molvex: cannot write '" + dir.file("no/such/folder/a.png") + "'\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file("b.png")));
}

TEST(CommandLine, HelpAndVersionPrintAndExitWithZero) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_molvex({"--help"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), help_text());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_molvex({"--version"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("MOLVEX ") + molvex_version + "\n");
    // Either wins over a command line that could not run otherwise; -h is
    // --help.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--help"}, std::vector<std::string>{"-h"}}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run_molvex(args), 0) << args.back();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), help_text()) << args.back();
    }
}

// A scene named on the command line opens at start as File/Open opens it,
// in its own folder: the Filename field shows it, and the names its records
// give (a mesh here) and the files a session writes are taken there.
TEST(CommandLine, ASceneNamedOnTheCommandLineOpensInItsFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "work" / "Scenes");
    dir.write("work/Scenes/Table.cad", "\"RAW tri.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    dir.write("work/Scenes/TABLE.TEX", "\"Jade\"\r\n");
    dir.write("work/Scenes/TABLE.WRL", "-3.000000 3.000000 -2.000000 2.000000\r\n");
    dir.write("work/Scenes/tri.raw", "0 0 0 1 0 0 0 1 0\r\n");
    const std::string script = dir.write("s.txt", "menu 0 6\nclick 207 207\nanswer out.pov\n");
    dir.enter();
    const testing::ChildResult run =
        testing::run_program({"--headless", "--script", script, "work/Scenes/Table.cad"}, {}, "", 60);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 0) << run.err;
    std::ifstream exported(dir.file("work/Scenes/out.pov"));
    const std::string text((std::istreambuf_iterator<char>(exported)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("triangle"), std::string::npos) << text;
    EXPECT_NE(text.find("texture {Jade}"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pov")));

    // The screen (the Filename field, the world limits, the scene drawn) as
    // File/Open of the same scene leaves it.
    const std::string shot_script = dir.write("shot.txt", "move 300 300\n");
    const testing::ChildResult started = testing::run_program(
        {"--headless", "--script", shot_script, "--screenshot", dir.file("shot.png"), "work/Scenes/Table.cad"}, {},
        "", 60);
    ASSERT_EQ(started.code, 0) << started.err;
    const std::string open_script = dir.write(
        "open.txt", "menu 0 1\nclick 270 141\nmove 300 300\nscreenshot " + dir.file("expected.png") + "\n");
    std::filesystem::current_path(dir.path() / "work" / "Scenes");
    const testing::ChildResult opened = testing::run_program({"--headless", "--script", open_script}, {}, "", 60);
    ASSERT_EQ(opened.code, 0) << opened.err;
    testing::RgbImage expected, shot;
    ASSERT_TRUE(testing::read_png(dir.file("expected.png"), expected));
    ASSERT_TRUE(testing::read_png(dir.file("shot.png"), shot));
    EXPECT_TRUE(shot.rgb == expected.rgb) << "the start differs from File/Open of the same scene";
}

// A model or a triangle file named on the command line comes into a new
// scene as a drop brings it, with the model's folder as the current folder:
// the triangle file an import writes and the session's files go there.
TEST(CommandLine, AModelNamedOnTheCommandLineComesIntoANewSceneInItsFolder) {
    const struct {
        const char* model;
        const char* script;
        const char* record;
        std::vector<std::string> files;  // in work/models at the end
    } cases[] = {
        {"work/models/Part.STL",
         "click 320 240\nmenu 0 4\nanswer BALL\n",
         "RAW Part.RAW",
         {"BALL.CAD", "BALL.TEX", "BALL.WRL", "Part.RAW", "Part.STL", "tri.raw"}},
        {"work/models/tri.raw",
         "menu 0 4\nanswer BALL\n",
         "RAW tri.raw",
         {"BALL.CAD", "BALL.TEX", "BALL.WRL", "Part.STL", "tri.raw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        TempDir dir;
        std::filesystem::create_directories(dir.path() / "work" / "models");
        dir.write("work/models/Part.STL", testing::binary_stl(testing::tetrahedron()));
        dir.write("work/models/tri.raw", "0 0 0 1 0 0 0 1 0\r\n");
        const std::string script = dir.write("s.txt", c.script);
        dir.enter();
        const testing::ChildResult run =
            testing::run_program({"--headless", "--script", script, c.model}, {}, "", 60);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "") << "no bell";
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "work" / "models"))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        std::ifstream saved(dir.file("work/models/BALL.CAD"));
        const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "\"" + std::string(c.record) + " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    }
}

// A scene or a model that cannot be opened ends the program before any
// window opens, with one line that names it.
TEST(CommandLine, ASceneOrModelThatCannotBeOpenedExitsWithTwo) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "folder.cad");
    std::filesystem::create_directories(dir.path() / "folder.obj");
    const std::string scene = dir.write("a.cad", "\"SPH 1 0 0 0 0 0 0 1 1 1\"\r\n");
    const std::string model = dir.write("part.stl", testing::binary_stl(testing::tetrahedron()));
    dir.write("empty.raw", "no numbers\r\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"missing", {dir.file("missing.cad")}},
        {"a folder", {dir.file("folder.cad")}},
        {"a device", {"/dev/zero"}},
        {"two scenes", {scene, scene}},
        {"a missing model", {dir.file("missing.stl")}},
        {"a model in no folder", {dir.file("nowhere/part.stl")}},
        {"a folder named as a model", {dir.file("folder.obj")}},
        {"a triangle file without triangles", {dir.file("empty.raw")}},
        {"a scene and a model", {scene, model}},
        {"a model to render", {"--render", dir.file("out.png"), model}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--script", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::ChildResult run = testing::run_program(args, {}, "", 30);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("molvex: ", 0), 0u) << run.err;
    }
}

TEST(CommandLine, ScriptLineErrorNamesTheLine) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "# fine\nmove 1 2\nclick one 2\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_molvex({"--headless", "--script", script}), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 3"), std::string::npos);
}

TEST(CommandLine, EndOfScriptExitsZeroAndWritesTheScreenshot) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "move 300 300\nscreenshot " + dir.file("mid.png") + "\n");
    const std::string shot = dir.file("end.png");
    EXPECT_EQ(run_molvex({"--headless", "--script", script, "--screenshot", shot}), 0);
    for (const std::string& file : {dir.file("mid.png"), shot}) {
        testing::RgbImage image;
        ASSERT_TRUE(testing::read_png(file, image)) << file;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        EXPECT_EQ(image.at(600, 300), vga_palette[light_grey]);  // the side panel's ground
    }
}

}  // namespace
}  // namespace molvex::command_line_test

namespace molvex::command_line_test {
namespace {

// The first line the program prints without a display: what is wrong and
// what to do.
constexpr std::string_view no_display_line =
    "molvex: no display: set DISPLAY to the X display to use, or SDL_VIDEODRIVER=offscreen to run a script "
    "without one\n";

// With no display the window system's stand-ins (SDL's offscreen and dummy
// drivers) would run the program where nobody sees it: they serve only
// when asked for by name.
TEST(CommandLine, NoDisplayEndsWithCodeOneUnlessADriverWithoutOneIsAskedFor) {
    TempDir dir;
    const std::string refusal = dir.write("s.txt", "menu 2 10\nanswer a_name_too_long_for_a_word.raw\nmenu 3 4\n");
    const std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const testing::ChildResult bare = testing::run_program({"--scale", "1"}, no_display, "", 30);
    ASSERT_TRUE(bare.finished) << "the program ran with no display to show it";
    EXPECT_EQ(bare.code, 1);
    EXPECT_EQ(bare.out.rfind(no_display_line, 0), 0u) << bare.out;

    // A refusal rings the bell as one BEL on standard output, in the window
    // as in a headless session.
    for (const std::string driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        std::vector<std::string> environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=" + driver};
        // The graphics libraries that SDL loads for its offscreen driver
        // leave allocations of their own behind when they are unloaded.
        if (driver == "offscreen") environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        const testing::ChildResult asked = testing::run_program({"--script", refusal}, environment, "", 30);
        ASSERT_TRUE(asked.finished);
        EXPECT_EQ(asked.code, 0) << asked.out << asked.err;
        EXPECT_EQ(asked.out, "\a") << asked.err;
    }
    const testing::ChildResult headless = testing::run_program({"--headless", "--script", refusal}, {}, "", 30);
    EXPECT_EQ(headless.code, 0);
    EXPECT_EQ(headless.out, "\a");
}

// With the X driver asked for, and with SDL left to choose, which would
// otherwise fall back to a driver that draws nowhere.
TEST(CommandLine, NoWindowSystemEndsWithCodeOneAndTheReason) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(driver ? driver : "SDL's choice");
        if (driver) setenv("SDL_VIDEODRIVER", driver, 1);
        ::testing::internal::CaptureStdout();
        const int code = run_molvex({});
        const std::string text = ::testing::internal::GetCapturedStdout();
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(code, 1);
        // The window system's own message follows.
        ASSERT_EQ(text.rfind(no_display_line, 0), 0u) << text;
        EXPECT_GT(text.size(), no_display_line.size() + 1) << text;
    }
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace molvex::command_line_test
