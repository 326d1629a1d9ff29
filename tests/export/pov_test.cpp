// Tests of the POV-Ray writer: the walk through CSG groups, the raytracer
// box, the file written and what a failed write leaves behind. The header,
// the templates, meshes and the export command are checked beside
// Polyray's in raytracer_exports_test.cpp.
#include "export/pov_scene.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/export/raytracer_box.h"
#include "export/pov_templates.h"
#include "path/point_files.h"
#include "tests/support/env.h"
#include "tests/support/export_headers.h"
#include "tests/support/files.h"
#include "tests/support/scenes.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::pov_test {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::Objects;
using testing::scene_of;

// The expected texts are written with "\n"; the files hold CR LF.
std::string dos(std::string_view text) { return testing::with_crlf(text); }

std::string header(std::string_view name, int month, int day, int year) {
    return dos(testing::pov_header(name, month, day, year));
}

std::string read_file(const fs::path& path) { return testing::read_file(path.string()); }

// Writes the scene to an anonymous temporary file and reads the whole text back, so the walk can
// be checked without any named file on disk.
std::string exported(const SceneList& scene) {
    std::FILE* file = std::tmpfile();
    MeshCache meshes;
    write_pov_scene(file, scene, "T.OUT", CalendarDate{3, 7, 2026});
    std::string text = file_text(file);
    std::fclose(file);
    return text;
}

// Everything after the header of T.OUT.
std::string body_of(const Objects& objects) {
    // If the text is shorter than the header, the prefix check fails, and the std::min makes
    // substr return an empty string instead of throwing out_of_range.
    const std::string text = exported(scene_of(objects));
    const std::string head = header("T.OUT", 3, 7, 2026);
    EXPECT_EQ(text.substr(0, head.size()), head);
    return text.substr(std::min(head.size(), text.size()));
}

// A fresh folder for mesh and output files, removed afterwards.
class PovFiles : public ::testing::Test {
protected:
    // Returns the full path of the file it made, which the tests use as the export target.
    std::string write(const std::string& name, std::string_view text) { return folder_.write(name, text); }
    std::vector<std::string> folder_entries() const { return folder_.entries(); }

    testing::TempDir folder_;
    // This is set from folder_, so it relies on folder_ being declared, and therefore constructed,
    // first.
    const fs::path dir_ = folder_.path();
};

// Each case pairs scene records (record text and texture) with the exact body expected after the
// header. Records of a group are written bare inside the first group's wrapper, and only its ENDF
// texture is used.
TEST(PovWalk, TheOutermostGroupDecidesHowMembersAreWritten) {
    struct Case {
        const char* what;
        Objects objects;
        std::string expected;
    };
    const Case cases[] = {
        {"union with an ellipsoid and a nested difference: members bare, one texture at ENDF",
         {{"UNION", ""},
          {"ELI 1 1 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold"},
          {"DIFFR", ""},
          {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Gold"},
          {"BOX 0.0 0.0 0.0 0.0 0.0 0.0 2 2 2", "Gold"},
          {"END", ""},
          {"ENDF", "Jade"}},
         "object {\n  union {\n"
         "// ELLIPSOID\n    quadric {\n       <1 1 1>\n       <0 0 0>\n       <0 0 0>\n"
         "        -1.0\n    scale <1 1 1>\n   }\n"
         "  difference {\n sphere {<0 0 0> 1}\n intersection{Cube\n    scale <2  2  2>\n }\n }\n"
         "  }\n  texture{Jade}\n}\n\n"},
        {"composite keeps complete members; a union after it is wrapped again",
         {{"COMPS", ""},
          {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade"},
          {"ENDF", "Unused"},
          {"UNION", ""},
          {"SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade"},
          {"ENDF", "Gold"},
          {"SPH 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Red"}},
         "  composite{\n// SPHERE\nobject {\n sphere {<0 0 0> 1}\n texture { Jade }\n}\n\n"
         " scale < 1  1  1 >\n rotate < 0  0  0 >\n translate < 0  0  0 >\n}\n\n"
         "object {\n  union {\n sphere {<0 0 0> 2}\n  }\n  texture{Gold}\n}\n\n"
         "// SPHERE\nobject {\n sphere {<0 0 0> 3}\n texture { Red }\n}\n\n"},
        {"an intersection inside a composite is a member with no wrapper",
         {{"COMPS", ""}, {"INTRS", ""}, {"END", ""}, {"ENDF", ""}},
         "  composite{\n  intersection {\n }\n"
         " scale < 1  1  1 >\n rotate < 0  0  0 >\n translate < 0  0  0 >\n}\n\n"},
        {"a union closed by END leaves the next records bare",
         {{"UNION", ""},
          {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""},
          {"END", ""},
          {"SPH 2 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "Jade"}},
         "object {\n  union {\n sphere {<0 0 0> 1}\n }\n sphere {<0 0 0> 2}\n"},
        {"a group left open stays open; skipped types change nothing",
         {{"UNION", ""}, {"PTH p 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", ""}, {"UNION", ""}},
         "object {\n  union {\n  union {\n"},
    };
    // SCOPED_TRACE tags any failure with the case's description, because the loop shares one test
    // name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body_of(c.objects), dos(c.expected));
    }
}

// Sets SOURCE_DATE_EPOCH and moves into a folder for one test.
class PovCommand : public PovFiles {
protected:
    // Entering the folder makes relative names such as MOLVEX.OUT and MOLVEX_C.INC land in it,
    // where folder_entries can see them.
    void SetUp() override { folder_.enter(); }

    // The header date of 11 14 2023 that the export tests expect comes from this value, not from
    // the clock.
    const testing::ScopedEnv epoch_{"SOURCE_DATE_EPOCH", "1700000000"};  // 14 November 2023, UTC

    // Runs a command of the export on a session; the command ends by itself
    // or when the script runs out.
    bool run(void (*command)(App&), const std::string& script, const Objects& objects,
             bool* script_used_up = nullptr) {
        // The session plays the script as input, and its scene is replaced before the command
        // runs. session.command reports whether the command returned by itself rather than
        // stopping for lack of script.
        testing::Session session(script);
        session.app.scene = scene_of(objects);
        const bool ended_by_itself = session.command(command);
        if (script_used_up) *script_used_up = session.devices.finished();
        return ended_by_itself;
    }
};

// After SPH come the radius 2, three zeros and then the position 1 2 3, which sphere_body shows as
// sphere {<1 2 3> 2}.
const Objects one_sphere = {{"SPH 2 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"}};
const std::string sphere_body = dos("// SPHERE\nobject {\n sphere {<1 2 3> 2}\n texture { Jade }\n}\n\n");

TEST_F(PovCommand, RaytracerBoxRunsTheButtonPressed) {
    struct Case {
        const char* what;
        const char* press;
        const char* file;  // the default name of the export run, or nullptr
    };
    const Case cases[] = {
        {"Pov", "click 207 207\n", "MOLVEX.OUT"},
        {"Polyray", "click 272 207\n", "MOLVEX.PI"},
        {"Cancel", "click 337 207\n", nullptr},
        {"outside the buttons", "click 100 300\n", nullptr},
        {"on a button's edge", "click 180 207\n", nullptr},
        {"a right press on Pov", "rclick 207 207\n", "MOLVEX.OUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool used_up = false;
        // The trailing answer is the reply to the file-name prompt, so it is consumed only when a
        // button starts an export.
        ASSERT_TRUE(run(choose_raytracer, std::string("move 0 0\n") + c.press + "answer\n", one_sphere, &used_up));
        EXPECT_EQ(used_up, c.file != nullptr) << "the file name is asked only by an export";
        // A Pov export also writes MOLVEX_C.INC beside the scene; Polyray writes its .PI file
        // alone.
        const bool pov = c.file && std::string_view(c.file) == "MOLVEX.OUT";
        std::vector<std::string> written;
        if (c.file) written.push_back(c.file);
        if (pov) written.push_back("MOLVEX_C.INC");
        EXPECT_EQ(folder_entries(), written);
        if (pov) {
            EXPECT_EQ(read_file(c.file), header("MOLVEX.OUT", 11, 14, 2023) + sphere_body);
        }
        // Removing the files gives each case an empty folder, so folder_entries sees only that
        // case's output.
        for (const std::string& name : written) fs::remove(name);
    }
}

// The click and the answer stay unread, which shows that no box and no name prompt appeared for an
// empty scene.
TEST_F(PovCommand, RaytracerBoxIsNotShownForAnEmptyScene) {
    bool used_up = true;
    ASSERT_TRUE(run(choose_raytracer, "click 207 207\nanswer\n", {}, &used_up));
    EXPECT_FALSE(used_up);
    EXPECT_FALSE(fs::exists("MOLVEX.OUT"));
}

TEST_F(PovFiles, ExportReplacesAFileOnlyWhenComplete) {
    const SceneList scene = scene_of(one_sphere);
    MeshCache meshes;
    // The unusual mode 0640 lets the later check tell whether replacing the file kept its
    // permissions.
    const std::string target = write("OLD.OUT", "old text\r\n");
    ::chmod(target.c_str(), 0640);

    ASSERT_TRUE(write_pov_file(target, scene, "OLD.OUT", CalendarDate{1, 2, 2026}));
    EXPECT_EQ(read_file(target), header("OLD.OUT", 1, 2, 2026) + sphere_body);
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    // A new file gets the usual permissions, not those of a private temporary.
    const mode_t old_mask = ::umask(027);
    const std::string fresh = (dir_ / "NEW.OUT").string();
    ASSERT_TRUE(write_pov_file(fresh, scene, "NEW.OUT", CalendarDate{1, 2, 2026}));
    ::umask(old_mask);
    ::stat(fresh.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    fs::remove(fresh);

    // Nothing is written through a link: neither the link nor the file
    // linked to changes.
    const std::string before = read_file(target);
    // The link is relative, so it resolves to OLD.OUT in the same folder.
    fs::create_symlink("OLD.OUT", dir_ / "LINK.OUT");
    // The export is refused even for an empty scene, and the text of the target is compared byte
    // for byte afterwards.
    EXPECT_FALSE(write_pov_file((dir_ / "LINK.OUT").string(), scene_of({}), "LINK.OUT", CalendarDate{1, 2, 2026}));
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.OUT"));
    EXPECT_EQ(read_file(target), before);
    fs::remove(dir_ / "LINK.OUT");

    // Unwritable targets: a folder in the way, a folder that is not there.
    fs::create_directory(dir_ / "FOLDER.OUT");
    // A file inside the folder shows that the failed export did not remove or replace the folder.
    write("FOLDER.OUT/inside", "x");
    EXPECT_FALSE(write_pov_file((dir_ / "FOLDER.OUT").string(), scene, "F", CalendarDate{}));
    EXPECT_EQ(read_file(dir_ / "FOLDER.OUT" / "inside"), "x");
    EXPECT_FALSE(write_pov_file((dir_ / "nowhere" / "X.OUT").string(), scene, "X", CalendarDate{}));
    // Only the two entries that were there before remain, so no temporary or partial file was left
    // behind by any failure.
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"FOLDER.OUT", "OLD.OUT"}));
}

TEST_F(PovFiles, FailedWriteLeavesTheOldFileAndNoPartialFile) {
    const std::string target = write("OLD.OUT", "old text\r\n");
    Objects many;
    // A hundred spheres, each body about sixty bytes, come to several kilobytes, well past the
    // 2048-byte limit set below.
    for (int i = 0; i < 100; ++i) many.push_back({"SPH 1 0.0 0.0 0.0 1 2 3 1 1 1", "Jade"});

    // A file-size limit makes writing fail part of the way through.
    struct rlimit old_limit {};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 2048;
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the test process by default. Ignoring
    // it makes the write fail with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    MeshCache meshes;
    const bool written = write_pov_file(target, scene_of(many), "OLD.OUT", CalendarDate{}).ok();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    // The old text is intact, so the failed export did not touch the target.
    EXPECT_EQ(read_file(target), "old text\r\n");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"OLD.OUT"});
}

}  // namespace
}  // namespace molvex::pov_test
