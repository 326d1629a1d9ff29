// The command line and whole headless runs: exit codes, script errors and
// the screenshot of the end of a script.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "shell/help.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"
#include "version.h"

namespace molvex {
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
        {"--headless", "--script", bad_script},
        {"--script"},
    };
    for (const auto& args : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_molvex(args), 2) << args[0];
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST(CommandLine, HelpAndVersionPrintAndExitWithZero) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_molvex({"--help"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), help_text());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_molvex({"--version"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("MOLVEX ") + molvex_version + "\n");
    // Either wins over a command line that could not run otherwise.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_molvex({"--headless", "--help"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), help_text());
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
}  // namespace molvex

namespace molvex {
namespace {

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
        ASSERT_EQ(text.rfind("VGA graphics card required.\n", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("VGA graphics card required.\n").size() + 1) << text;
    }
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace molvex
