// What File/Export tells the user. A mesh or a height field's picture that
// is not there, and a texture name that is not used, are each said in a
// one-line notice while the export is still written. A file that cannot be
// written rings the bell and names the file, and the old files stay as they
// were; so does a write cut short by a limit on the size of files.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/export/raytracer_box.h"
#include "export/export_shared.h"
#include "export/polyray_templates.h"
#include "export/pov_templates.h"
#include "platform/files/writing.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::export_notices_test {
namespace {

namespace fs = std::filesystem;
using testing::notice_reads;
using testing::Objects;
using testing::ScreenAtEachPress;

struct Command {
    const char* name;
    void (*run)(App&);
    const char* file;  // the default name
};
const Command commands[] = {{"POV-Ray", export_pov, "MOLVEX.OUT"}, {"Polyray", export_polyray, "MOLVEX.PI"}};

const std::string sphere = "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

// Runs the command on the scene, the default name answered, then a click
// for each notice expected; returns the screens at the clicks.
struct Outcome {
    int bells = 0;
    std::vector<std::vector<uint8_t>> screens;
    bool finished = false;  // false: the script ran out while a notice waited
};
Outcome run_export(const Command& command, const Objects& objects, int clicks) {
    std::string script = "answer\n";
    for (int i = 0; i < clicks; ++i) script += "click 340 250\n";
    testing::BasicSession<ScreenAtEachPress> session(script);
    session.devices.screen = &session.app.io.gfx;
    session.app.scene = testing::scene_of(objects);
    Outcome outcome;
    outcome.finished = session.command(command.run);
    outcome.bells = session.devices.bells();
    outcome.screens = session.devices.screens;
    return outcome;
}

TEST(ExportNotices, WhatIsLeftOutIsSaidAndTheExportIsWritten) {
    struct Case {
        const char* what;
        Objects objects;
        std::vector<const char*> notices;
    };
    const Case cases[] = {
        {"a mesh file that is not there",
         {{sphere, "Jade"}, {"RAW gone.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}},
         {"Missing file: gone.raw"}},
        {"the first of two missing files, a height field's picture",
         {{"HFL hills.gif 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}, {"SWP gone.swp 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}},
         {"Missing file: hills.gif"}},
        {"a name that is not an identifier",
         {{sphere, "Jade"}, {sphere, "Jade }"}},
         {"Name of object 2 not used: not an identifier"}},
        {"both",
         {{sphere, "#fopen"}, {"RAW gone.raw 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}},
         {"Missing file: gone.raw", "Name of object 1 not used: not an identifier"}},
        {"nothing to say", {{sphere, "Jade"}, {"PTH gone.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "a b"}}, {}},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.what);
            testing::TempDir folder;
            folder.enter();
            const int clicks = static_cast<int>(c.notices.size());
            const Outcome outcome = run_export(command, c.objects, clicks);
            EXPECT_TRUE(outcome.finished) << "no more notices than expected";
            EXPECT_EQ(outcome.bells, 0);
            ASSERT_EQ(outcome.screens.size(), c.notices.size());
            for (std::size_t i = 0; i < c.notices.size(); ++i)
                EXPECT_TRUE(notice_reads(outcome.screens[i], c.notices[i]));
            EXPECT_TRUE(fs::exists(folder.file(command.file)));
        }
    }
}

TEST(ExportNotices, AFileThatCannotBeWrittenRingsTheBellAndIsNamed) {
    struct Case {
        const char* what;
        const char* command;
        const char* blocked;  // the file made read-only, or a folder
        bool folder;
        const char* notice;
    };
    const Case cases[] = {
        {"a read-only export", "POV-Ray", "MOLVEX.OUT", false, "Could not write MOLVEX.OUT"},
        {"a read-only camera include", "POV-Ray", "MOLVEX_C.INC", false, "Could not write MOLVEX_C.INC"},
        {"a folder in the export's place", "POV-Ray", "MOLVEX.OUT", true, "Could not write MOLVEX.OUT"},
        {"a read-only Polyray export", "Polyray", "MOLVEX.PI", false, "Could not write MOLVEX.PI"},
        {"a folder in the Polyray export's place", "Polyray", "MOLVEX.PI", true, "Could not write MOLVEX.PI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        const std::string blocked = folder.file(c.blocked);
        if (c.folder) {
            fs::create_directory(blocked);
        } else {
            folder.write(c.blocked, "old\r\n");
            ::chmod(blocked.c_str(), 0444);
        }
        const Command& command = std::string(c.command) == "POV-Ray" ? commands[0] : commands[1];
        const Outcome outcome = run_export(command, {{sphere, "Jade"}}, 1);
        EXPECT_EQ(outcome.bells, 1);
        ASSERT_EQ(outcome.screens.size(), 1u);
        EXPECT_TRUE(notice_reads(outcome.screens[0], c.notice));
        if (c.folder) EXPECT_TRUE(fs::is_directory(blocked));
        else EXPECT_EQ(testing::read_file(blocked), "old\r\n");
        std::vector<std::string> expected = {c.blocked};
        EXPECT_EQ(folder.entries(), expected) << "nothing else is written, no temporary file is left";
    }
}

// A folder on a small file system of its own, entered, for the length of a
// test; mounting needs privileges that a test run may not have.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, size) == 0;
        folder_.enter();
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const testing::TempDir& folder() const { return folder_; }

private:
    testing::TempDir folder_;
    bool mounted_ = false;
};

// Ten records naming one mesh file of 300 KB ask for an export of several
// MB, more than a disk of 2 MB has free: both exports are refused before
// anything is written, the bell rung and both sizes said. One record fits.
TEST(ExportNotices, AnExportThatCannotFitOnItsDiskIsRefusedBeforeItIsWritten) {
    SmallDisk disk("size=2m");
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    std::string mesh;
    while (mesh.size() < 300'000) mesh += "1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5\r\n";
    disk.folder().write("BIG.RAW", mesh);
    const Objects ten(10, {"RAW BIG.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade"});
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const MeshLine& line = command.run == export_pov ? pov_triangle_line : polyray_polygon_line;
        const std::uint64_t needed = export_size_estimate(testing::scene_of(ten), line);
        EXPECT_GT(needed, 10 * mesh.size()) << "each triangle's line is longer than its numbers";
        const std::uint64_t free = free_bytes_beside("BIG.RAW").value_or(0);
        ASSERT_LT(free, needed);
        const Outcome refused = run_export(command, ten, 1);
        EXPECT_TRUE(refused.finished);
        EXPECT_EQ(refused.bells, 1);
        ASSERT_EQ(refused.screens.size(), 1u);
        const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000); };
        EXPECT_TRUE(notice_reads(refused.screens[0], std::string(command.file) + " would take about " +
                                                         megabytes(needed) + " MB, and its disk has " +
                                                         megabytes(free) + " MB free: not written"));
        EXPECT_EQ(disk.folder().entries(), std::vector<std::string>{"BIG.RAW"});

        const Outcome written = run_export(command, {ten[0]}, 0);
        EXPECT_TRUE(written.finished);
        EXPECT_EQ(written.bells, 0);
        EXPECT_TRUE(fs::exists(command.file));
        for (const char* file : {"MOLVEX.OUT", "MOLVEX_C.INC", "MOLVEX.PI"}) fs::remove(file);
    }
}

// Sets a limit on the size of the files a process writes for the life of
// the scope; children started meanwhile inherit it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// The program run with a limit on file sizes below the size of the export:
// the write fails, the bell rings, the session goes on to its end, and no
// part of the export or its temporary file is left.
TEST(ExportNotices, AFileSizeLimitIsAFailedWrite) {
    testing::TempDir folder;
    std::string mesh;
    for (int i = 0; i < 200; ++i) mesh += "0 0 0 1 0 0 0 1 0\r\n";
    folder.write("mesh.raw", mesh);
    const std::string script = folder.write(
        "s.txt",
        "menu 2 10\nanswer mesh.raw\nmenu 0 6\nclick 207 207\nanswer\nclick 340 250\nmenu 0 6\nclick 272 207\n"
        "answer\nclick 340 250\n");
    folder.enter();
    testing::ChildResult result;
    {
        const FileSizeLimit limit(4096);
        result = testing::run_program({"--headless", "--script", script}, {}, "", 30);
    }
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\a'), 2) << "one bell for each export";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"mesh.raw", "s.txt"}));
}

}  // namespace
}  // namespace molvex::export_notices_test
