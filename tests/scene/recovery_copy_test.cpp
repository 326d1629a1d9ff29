// The recovery copy's files: the folder chosen from the environment, the
// copy written as Save writes a scene into a folder made private, the ten
// copies kept, and the copy a crashed session left found among clean ones
// and running ones.
#include "scene/recovery_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::recovery_copy_test {
namespace {

namespace fs = std::filesystem;
using testing::text_of;

// Each case gives the XDG state value, the home folder, whether the session runs a script, and the
// folder expected. An empty or relative XDG value counts as unset. An interactive session then
// falls back to home/.local/state/molvex, while a scripted one gets "", meaning no folder. With no
// usable home either, every session gets "".
TEST(RecoveryFolder, ComesFromTheStateFolderAndForAScriptOnlyWhenAskedFor) {
    const struct {
        const char* xdg;
        const char* home;
        bool scripted;
        const char* folder;
    } cases[] = {
        {"/x/state", "/home/u", false, "/x/state/molvex"},
        {"/x/state", "/home/u", true, "/x/state/molvex"},
        {nullptr, "/home/u", false, "/home/u/.local/state/molvex"},
        {nullptr, "/home/u", true, ""},
        {"", "/home/u", false, "/home/u/.local/state/molvex"},
        {"", "/home/u", true, ""},
        {"relative/state", "/home/u", false, "/home/u/.local/state/molvex"},
        {"relative/state", "/home/u", true, ""},
        {nullptr, nullptr, false, ""},
        {nullptr, "", false, ""},
    };
    // A null pointer is printed as "(unset)", because streaming a null const char* is undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(recovery_folder(c.xdg, c.home, c.scripted), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)") << ", scripted " << c.scripted;
    }
}

TEST(RecoveryFolder, SessionStampIsTheLocalStartTimeAndTheProcess) {
    // tm_year counts from 1900 and tm_mon from zero, so 2 is March. tm_isdst of -1 lets mktime
    // choose daylight saving, so the local time comes back as 05:06:07. The expected stamp is
    // date, time and process id: 20250304, 050607, 4242.
    std::tm start{};
    start.tm_year = 2025 - 1900;
    start.tm_mon = 2;
    start.tm_mday = 4;
    start.tm_hour = 5;
    start.tm_min = 6;
    start.tm_sec = 7;
    start.tm_isdst = -1;
    EXPECT_EQ(session_stamp(std::mktime(&start), 4242), "20250304-050607-4242");
}

TEST(RecoveryCopy, IsWrittenAsSaveWritesASceneInAFolderMadePrivate) {
    testing::TempDir dir;
    // Three levels that do not exist yet, so write must create state, deeper and molvex itself.
    const std::string folder = dir.file("state/deeper/molvex");
    RecoveryCopy copy(folder, "20250314-153012-77");
    SceneList scene;
    append_record(scene, "SPH 1 0.0 0.0 0.0 0 0 0 1 1 1");
    EXPECT_TRUE(set_texture_name(scene, 1, "Jade"));
    const WorldRect limits = {-2, -1, 2, 1};
    ASSERT_TRUE(copy.write(scene, limits));

    EXPECT_EQ(copy.cad_path(), folder + "/20250314-153012-77.CAD");
    // Each of the three files must hold exactly what the scene writers print into a memory stream
    // for the same scene and limits.
    EXPECT_EQ(testing::read_file(folder + "/20250314-153012-77.CAD"),
              text_of([&](std::FILE* out) { write_cad_text(out, scene); }));
    EXPECT_EQ(testing::read_file(folder + "/20250314-153012-77.TEX"),
              text_of([&](std::FILE* out) { write_tex_text(out, scene); }));
    EXPECT_EQ(testing::read_file(folder + "/20250314-153012-77.WRL"),
              text_of([&](std::FILE* out) { write_wrl_text(out, limits); }));
    // Every folder the copy created must have mode 0700, not only the last one.
    for (const char* made : {"state", "state/deeper", "state/deeper/molvex"}) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.file(made).c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // The session's own .RUN marker is there, but this session holds it, so it is not reported as
    // a crash.
    EXPECT_EQ(newest_unclean_copy(folder), "") << "a running session is not one that crashed";

    // A clean end keeps the copy and drops the marker; removing drops both.
    copy.end_cleanly();
    EXPECT_TRUE(fs::exists(folder + "/20250314-153012-77.CAD"));
    EXPECT_FALSE(fs::exists(folder + "/20250314-153012-77.RUN"));
    // Writing again after a clean end brings the marker back.
    ASSERT_TRUE(copy.write(scene, limits));
    EXPECT_TRUE(fs::exists(folder + "/20250314-153012-77.RUN"));
    copy.remove();
    // Removing the copy leaves no file of it in the folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

// The path runs through a regular file, so the folder cannot be made and write returns false. A
// default-constructed RecoveryCopy refuses in the same way.
TEST(RecoveryCopy, AFolderThatCannotBeMadeRefusesTheCopy) {
    testing::TempDir dir;
    dir.write("taken", "a file, not a folder");
    RecoveryCopy copy(dir.file("taken/molvex"), "20250314-153012-77");
    EXPECT_FALSE(copy.write(SceneList{}, WorldRect{-1, -1, 1, 1}));
    EXPECT_FALSE(RecoveryCopy().write(SceneList{}, WorldRect{-1, -1, 1, 1}));
}

// Makes a copy of a session that has ended: with its marker when it did not
// end cleanly.
void leave_copy(const testing::TempDir& dir, const std::string& stamp, bool unclean) {
    // The files are empty; only their names matter to trimming and to the search for a crash.
    for (const char* extension : {".CAD", ".TEX", ".WRL"}) dir.write(stamp + extension, "");
    if (unclean) dir.write(stamp + ".RUN", "");
}

// A running session holds the lock on its marker.
struct RunningSession {
    int fd = -1;
    RunningSession(const testing::TempDir& dir, const std::string& stamp) {
        leave_copy(dir, stamp, true);
        // flock takes an exclusive lock even on a read-only descriptor. The lock lasts until the
        // destructor closes fd.
        fd = ::open(dir.file(stamp + ".RUN").c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
    }
    ~RunningSession() { ::close(fd); }
};

TEST(RecoveryCopy, TheFirstCopyOfASessionKeepsTheTenNewest) {
    testing::TempDir dir;
    // Twelve older sessions, the oldest of them still running, and a marker
    // whose copy never came: with the new session's, four beyond the ten
    // newest, of which the running one stays.
    const RunningSession running(dir, "20240101-000000-1");
    // The seconds field is 10 + i, so i from 2 to 12 gives stamps ...000012 to ...000022; even i
    // leaves a marker, as for 000012.
    for (int i = 2; i <= 12; ++i) leave_copy(dir, "20240101-0000" + std::to_string(10 + i) + "-1", i % 2 == 0);
    dir.write("notes.txt", "mine");
    // A name without a process id is not taken as a copy, so it is neither counted nor deleted.
    dir.write("20240101-000000.CAD", "no process id: not a copy");
    dir.write("20231231-235959-9.RUN", "");  // a marker whose copy never came

    RecoveryCopy copy(dir.path().string(), "20250101-000000-5");
    ASSERT_TRUE(copy.write(SceneList{}, WorldRect{-1, -1, 1, 1}));
    std::vector<std::string> kept;
    for (const std::string& name : dir.entries())
        if (name.ends_with(".CAD")) kept.push_back(name);
    const std::vector<std::string> expected = {
        "20240101-000000-1.CAD", "20240101-000000.CAD",   "20240101-000014-1.CAD", "20240101-000015-1.CAD",
        "20240101-000016-1.CAD", "20240101-000017-1.CAD", "20240101-000018-1.CAD", "20240101-000019-1.CAD",
        "20240101-000020-1.CAD", "20240101-000021-1.CAD", "20240101-000022-1.CAD", "20250101-000000-5.CAD"};
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(fs::exists(dir.file("notes.txt")));
    // The orphan marker goes. Of the dropped session 000012, every file goes, its marker included.
    EXPECT_FALSE(fs::exists(dir.file("20231231-235959-9.RUN")));
    EXPECT_FALSE(fs::exists(dir.file("20240101-000012-1.TEX")));
    EXPECT_FALSE(fs::exists(dir.file("20240101-000012-1.RUN")));
}

TEST(RecoveryCopy, TheNewestCopyOfASessionThatDidNotEndCleanlyIsFound) {
    const struct {
        const char* what;
        // Stamps whose copies get a marker, no marker, or a marker locked by a live
        // RunningSession.
        std::vector<std::string> unclean, clean, running;
        const char* newest;
    } cases[] = {
        {"none at all", {}, {}, {}, ""},
        {"only clean ends", {}, {"20240101-000000-1", "20240102-000000-1"}, {}, ""},
        {"the newest unclean one, newer clean ones aside",
         {"20240101-000000-1", "20240103-000000-1"},
         {"20240104-000000-1"},
         {},
         "20240103-000000-1.CAD"},
        {"a larger process id in the same second is newer",
         {"20240101-000000-99", "20240101-000000-100"},
         {},
         {},
         "20240101-000000-100.CAD"},
        {"a session still running is not one that crashed",
         {"20240101-000000-1"},
         {},
         {"20240105-000000-1"},
         "20240101-000000-1.CAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        for (const std::string& stamp : c.unclean) leave_copy(dir, stamp, true);
        for (const std::string& stamp : c.clean) leave_copy(dir, stamp, false);
        // Each session stays behind a unique_ptr, so its descriptor, and with it the lock, stays
        // open until the case ends and is closed only once.
        std::vector<std::unique_ptr<RunningSession>> running;
        for (const std::string& stamp : c.running) running.push_back(std::make_unique<RunningSession>(dir, stamp));
        const std::string newest = newest_unclean_copy(dir.path().string());
        // An empty expected name means no copy is found; otherwise the full path of that .CAD in
        // the folder is expected.
        EXPECT_EQ(newest, *c.newest ? dir.file(c.newest) : "");
    }
}

}  // namespace
}  // namespace molvex::recovery_copy_test
