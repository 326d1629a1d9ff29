// Tests of the file services: the one writer on the faults a save can meet
// (read-only files, hard links, a folder that takes no new file, a write
// that fails part of the way, names in another case, things that are no
// files), and the directory search of the file browser.
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::files_test {
namespace {

namespace fs = std::filesystem;

std::function<void(std::FILE*)> text(std::string bytes) {
    return [bytes](std::FILE* out) { std::fwrite(bytes.data(), 1, bytes.size(), out); };
}

struct stat stat_of(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Runs the writes with a file-size limit, so that writing fails once a file
// would grow past it.
template <typename Writes>
bool with_size_limit(rlim_t bytes, Writes writes) {
    struct rlimit old_limit {};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = bytes;
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = static_cast<bool>(writes());
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    return written;
}

TEST(FileWriter, NewAndReplacedFilesGetTheModesOfAPlainWrite) {
    testing::TempDir dir;
    const mode_t old_mask = ::umask(027);
    const bool created = write_whole_file(dir.file("NEW.TXT"), text("new\r\n")).ok();
    ::umask(old_mask);
    ASSERT_TRUE(created);
    EXPECT_EQ(testing::read_file(dir.file("NEW.TXT")), "new\r\n");
    EXPECT_EQ(stat_of(dir.file("NEW.TXT")).st_mode & 07777, 0640u);

    ::chmod(dir.file("NEW.TXT").c_str(), 0604);
    ASSERT_TRUE(write_whole_file(dir.file("NEW.TXT"), text("again\r\n")));
    EXPECT_EQ(testing::read_file(dir.file("NEW.TXT")), "again\r\n");
    EXPECT_EQ(stat_of(dir.file("NEW.TXT")).st_mode & 07777, 0604u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"NEW.TXT"}) << "no temporary file is left";
}

TEST(FileWriter, ANameInAnotherCaseReplacesTheFileThatIsThere) {
    testing::TempDir dir;
    dir.write("SCENE.CAD", "old\r\n");
    ASSERT_TRUE(write_whole_file(dir.file("scene.cad"), text("new\r\n")));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"SCENE.CAD"});
    EXPECT_EQ(testing::read_file(dir.file("SCENE.CAD")), "new\r\n");
}

TEST(FileWriter, AnEncodedFileIsWrittenOnlyWhenItsEncoderSucceeds) {
    testing::TempDir dir;
    dir.write("SHOT.PNG", "old");
    const auto half_then = [](bool succeeds) {
        return [succeeds](std::FILE* out) {
            std::fputs("half", out);
            return succeeds;
        };
    };
    EXPECT_FALSE(write_encoded_file(dir.file("shot.png"), half_then(false)));
    EXPECT_EQ(testing::read_file(dir.file("SHOT.PNG")), "old") << "a failed encoder leaves the old file";
    EXPECT_TRUE(write_encoded_file(dir.file("shot.png"), half_then(true)));
    EXPECT_EQ(testing::read_file(dir.file("SHOT.PNG")), "half");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"SHOT.PNG"});
}

TEST(FileWriter, WhatIsNoWritableFileIsNeverWritten) {
    testing::TempDir dir;
    const std::string read_only = dir.write("KEEP.CAD", "old\r\n");
    ::chmod(read_only.c_str(), 0444);
    fs::create_directory(dir.path() / "FOLDER.CAD");
    ASSERT_EQ(::mkfifo(dir.file("PIPE.CAD").c_str(), 0666), 0);

    // Root may write any file; a file its user made read-only stays all the same.
    EXPECT_FALSE(write_whole_file(read_only, text("new\r\n")));
    EXPECT_EQ(testing::read_file(read_only), "old\r\n");
    EXPECT_EQ(stat_of(read_only).st_mode & 0777, 0444u);
    // Neither a folder nor a pipe takes the text, and nothing waits for a reader.
    EXPECT_FALSE(write_whole_file(dir.file("FOLDER.CAD"), text("new\r\n")));
    EXPECT_FALSE(write_whole_file(dir.file("PIPE.CAD"), text("new\r\n")));
    EXPECT_FALSE(write_whole_file(dir.file("no/such/folder/X.CAD"), text("new\r\n")));
    EXPECT_FALSE(write_whole_file("", text("new\r\n")));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FOLDER.CAD", "KEEP.CAD", "PIPE.CAD"}));
}

TEST(FileWriter, AHardLinkedFileIsWrittenInPlaceAndStaysLinked) {
    testing::TempDir dir;
    const std::string file = dir.write("A.CAD", "old\r\n");
    fs::create_hard_link(file, dir.path() / "B.CAD");
    const ino_t inode = stat_of(file).st_ino;

    ASSERT_TRUE(write_whole_file(file, text("a longer new text\r\n")));
    EXPECT_EQ(testing::read_file(dir.file("B.CAD")), "a longer new text\r\n");
    ASSERT_TRUE(write_whole_file(file, text("short\r\n")));
    EXPECT_EQ(testing::read_file(dir.file("B.CAD")), "short\r\n") << "the old tail is cut off";
    EXPECT_EQ(stat_of(file).st_ino, inode);
    EXPECT_EQ(stat_of(file).st_nlink, 2u);

    // A write that fails part of the way puts the old bytes back.
    const std::string big(8192, 'x');
    EXPECT_FALSE(with_size_limit(2048, [&] { return write_whole_file(file, text(big)); }));
    EXPECT_EQ(testing::read_file(dir.file("B.CAD")), "short\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"A.CAD", "B.CAD"}));
}

// The status a writer is given of a file it wrote is the file's own, as
// it stands once written: a new file, a file replaced by a rename, and a
// hard-linked file written in place.
TEST(FileWriter, TheWrittenStatusIsThatOfTheFileInPlace) {
    testing::TempDir dir;
    dir.write("OLD.RAW", "old\r\n");
    dir.write("LINKED.RAW", "old\r\n");
    fs::create_hard_link(dir.file("LINKED.RAW"), dir.path() / "OTHER.RAW");
    for (const char* name : {"NEW.RAW", "OLD.RAW", "LINKED.RAW"}) {
        struct stat written {};
        const FileToWrite file{dir.file(name), text("a new text of some length\r\n"), false, WritePlace::anywhere,
                               &written};
        ASSERT_TRUE(write_files(std::span<const FileToWrite>(&file, 1))) << name;
        const struct stat now = stat_of(dir.file(name));
        EXPECT_EQ(written.st_dev, now.st_dev) << name;
        EXPECT_EQ(written.st_ino, now.st_ino) << name;
        EXPECT_EQ(written.st_size, now.st_size) << name;
        EXPECT_EQ(written.st_mtim.tv_sec, now.st_mtim.tv_sec) << name;
        EXPECT_EQ(written.st_mtim.tv_nsec, now.st_mtim.tv_nsec) << name;
    }
    EXPECT_EQ(stat_of(dir.file("OTHER.RAW")).st_nlink, 2u) << "the linked file was written in place";
}

TEST(FileWriter, AFolderThatTakesNoNewFileStillLetsItsFilesBeWritten) {
    testing::TempDir dir;
    const std::string file = dir.write("OLD.CAD", "old\r\n");
    ::chmod(file.c_str(), 0666);
    const ino_t inode = stat_of(file).st_ino;
    ::chmod(dir.path().c_str(), 0555);

    // Root writes into any folder, so the writer runs as another user there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const bool replaced = write_whole_file(file, text("new\r\n")).ok();
        const bool created = write_whole_file(dir.file("NEW.CAD"), text("new\r\n")).ok();
        ::_exit(replaced && !created ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.path().c_str(), 0755);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the file is written in place, a new file is refused";
    EXPECT_EQ(testing::read_file(file), "new\r\n");
    EXPECT_EQ(stat_of(file).st_ino, inode);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"OLD.CAD"});
}

TEST(FileWriter, ASaveOfSeveralFilesChangesNoneWhenOneCannotBeWritten) {
    testing::TempDir dir;
    dir.write("S.CAD", "old cad\r\n");
    dir.write("S.TEX", "old tex\r\n");
    dir.write("S.WRL", "old wrl\r\n");
    const std::vector<FileToWrite> save = {
        {dir.file("S.CAD"), text("new cad\r\n")},
        {dir.file("S.TEX"), text(std::string(8192, 't'))},
        {dir.file("S.WRL"), text("new wrl\r\n")},
    };
    auto unchanged = [&] {
        EXPECT_EQ(testing::read_file(dir.file("S.CAD")), "old cad\r\n");
        EXPECT_EQ(testing::read_file(dir.file("S.TEX")), "old tex\r\n");
        EXPECT_EQ(testing::read_file(dir.file("S.WRL")), "old wrl\r\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"S.CAD", "S.TEX", "S.WRL"}));
    };

    // The last file is read-only: nothing is written at all.
    ::chmod(dir.file("S.WRL").c_str(), 0444);
    EXPECT_FALSE(write_files(save));
    unchanged();
    ::chmod(dir.file("S.WRL").c_str(), 0644);

    // The second file's text cannot be stored in full: the first stays old.
    EXPECT_FALSE(with_size_limit(2048, [&] { return write_files(save); }));
    unchanged();

    ASSERT_TRUE(write_files(save));
    EXPECT_EQ(testing::read_file(dir.file("S.WRL")), "new wrl\r\n");
}

TEST(FileWriter, ASaveWrittenInPlaceChangesNoneWhenOneCannotGoInWhole) {
    // Every file has a second hard link, so each is written in place.
    testing::TempDir dir, links;
    const std::vector<std::string> names = {"S.CAD", "S.TEX", "S.WRL"};
    for (const std::string& name : names) {
        dir.write(name, "old " + name + "\r\n");
        fs::create_hard_link(dir.file(name), links.path() / name);
    }
    const std::vector<FileToWrite> save = {
        {dir.file("S.CAD"), text("new cad\r\n")},
        {dir.file("S.TEX"), text(std::string(8192, 't'))},
        {dir.file("S.WRL"), text("new wrl\r\n")},
    };
    EXPECT_FALSE(with_size_limit(2048, [&] { return write_files(save); }));
    for (const std::string& name : names) EXPECT_EQ(testing::read_file(dir.file(name)), "old " + name + "\r\n");
    EXPECT_EQ(dir.entries(), names);

    ASSERT_TRUE(write_files(save));
    EXPECT_EQ(testing::read_file(links.file("S.CAD")), "new cad\r\n");
    EXPECT_EQ(testing::read_file(links.file("S.TEX")), std::string(8192, 't'));
}

TEST(FileWriter, AFileSizeLimitIsAFailedWriteNotTheEndOfTheProgram) {
    testing::TempDir dir;
    dir.write("OLD.CAD", "old\r\n");
    fs::create_hard_link(dir.file("OLD.CAD"), dir.path() / "LINK.CAD");
    // The signal at its default, as a program started under "ulimit -f" has it.
    const testing::ChildResult result = testing::run_in_child(30, [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 2048;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string big(8192, 'x');
        return !write_whole_file(dir.file("NEW.CAD"), text(big)) &&
               !write_whole_file(dir.file("OLD.CAD"), text(big));
    });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0) << "128 + " << SIGXFSZ << " when the signal ended it";
    EXPECT_EQ(testing::read_file(dir.file("LINK.CAD")), "old\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LINK.CAD", "OLD.CAD"}));
}

// A folder on a file system of its own, 64 KiB small, for the length of a
// test; mounting needs privileges that a test run may not have.
class SmallDisk {
public:
    SmallDisk() { mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0; }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const testing::TempDir& dir() const { return dir_; }

private:
    testing::TempDir dir_;
    bool mounted_ = false;
};

TEST(FileWriter, AFullDiskChangesNoFileOfASaveWrittenInPlace) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    const testing::TempDir& dir = disk.dir();
    const std::vector<std::string> names = {"S.CAD", "S.TEX", "S.WRL"};
    for (const std::string& name : names) {
        dir.write(name, "old " + name + "\r\n");
        fs::create_hard_link(dir.file(name), dir.path() / ("LINK_" + name));
    }
    // Room for the new .CAD, not for the new .TEX.
    dir.write("FILLER", std::string(40 << 10, 'f'));
    const std::vector<FileToWrite> save = {
        {dir.file("S.CAD"), text(std::string(12 << 10, 'c'))},
        {dir.file("S.TEX"), text(std::string(32 << 10, 't'))},
        {dir.file("S.WRL"), text("new wrl\r\n")},
    };
    const blkcnt_t blocks = stat_of(dir.file("S.CAD")).st_blocks;
    EXPECT_FALSE(write_files(save));
    for (const std::string& name : names) EXPECT_EQ(testing::read_file(dir.file(name)), "old " + name + "\r\n");
    EXPECT_EQ(stat_of(dir.file("S.CAD")).st_blocks, blocks) << "the room kept for the new .CAD is given back";

    // With the room there, the same save goes through.
    fs::remove(dir.path() / "FILLER");
    ASSERT_TRUE(write_files(save));
    EXPECT_EQ(testing::read_file(dir.file("LINK_S.TEX")), std::string(32 << 10, 't'));
}

// The room a save written in place keeps on the disk for a file's new
// text goes back when the save is given up after it was kept: here another
// program puts a folder where the second file was while the texts are made.
TEST(FileWriter, ASaveGivenUpInPlaceKeepsNoRoomOnTheDisk) {
    testing::TempDir dir, links;
    for (const char* name : {"S.CAD", "S.TEX"}) {
        dir.write(name, "old\r\n");
        fs::create_hard_link(dir.file(name), links.path() / name);
    }
    const blkcnt_t blocks = stat_of(dir.file("S.CAD")).st_blocks;
    const std::vector<FileToWrite> save = {
        {dir.file("S.CAD"), text(std::string(1 << 20, 'c'))},
        {dir.file("S.TEX"),
         [&](std::FILE* out) {
             std::fputs("new\r\n", out);
             fs::remove(dir.path() / "S.TEX");
             fs::create_directory(dir.path() / "S.TEX");
         }},
    };
    EXPECT_FALSE(write_files(save));
    EXPECT_EQ(testing::read_file(dir.file("S.CAD")), "old\r\n");
    EXPECT_EQ(stat_of(dir.file("S.CAD")).st_blocks, blocks) << "blocks of 512 bytes";
}

TEST(FileWriter, AFileWrittenInPlaceIsNeverHeldWholeInMemory) {
    testing::TempDir dir;
    constexpr std::size_t megabytes = 24;
    const std::string file = dir.write("BIG.POV", std::string(megabytes << 20, 'o'));
    fs::create_hard_link(file, dir.path() / "LINK.POV");
    const testing::ChildResult result = testing::run_in_child(60, [&] {
        return write_whole_file(file,
                                [](std::FILE* out) {
                                    const std::string line(1023, 'n');
                                    for (std::size_t i = 0; i < (megabytes << 10); ++i)
                                        std::fprintf(out, "%s\n", line.c_str());
                                })
            .ok();
    });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0);
    EXPECT_LT(result.memory_growth_kb, 8 * 1024) << "a text of " << megabytes << " MB, old and new";
    EXPECT_EQ(fs::file_size(dir.path() / "LINK.POV"), megabytes << 20);
    EXPECT_EQ(testing::read_file(dir.file("LINK.POV")).substr(0, 4), "nnnn");
}

TEST(FileWriter, TemporaryFilesOfKilledSessionsGoAtTheNextWrite) {
    testing::TempDir dir;
    // A session killed while its text is being made leaves its temporary
    // file behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)write_whole_file(dir.file("SCENE.CAD"), [](std::FILE* out) {
            std::fputs("half", out);
            std::fflush(out);
            ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = dir.entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".molvex-" + std::to_string(child) + "-")) << left[0];

    // Temporary files of processes that still run, of another machine
    // (whose name may be as long as this one's), or not named by this
    // system stay.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string twin_host = host;
    twin_host[0] = twin_host[0] == 'x' ? 'y' : 'x';
    const std::string dead = std::to_string(child);
    const std::vector<std::string> kept = {
        ".molvex-" + std::to_string(::getpid()) + "-" + host + "-aB3dE9",
        ".molvex-" + dead + "-another.host-aB3dE9",
        ".molvex-" + dead + "-" + twin_host + "-aB3dE9",
        ".molvex-aB3dE9",
        ".molvex-" + dead + "-" + host + "-notes.txt",
        ".molvex-" + dead + "_" + host + "-aB3dE9",
        ".molvex-" + dead + "-" + host + "_aB3dE9",
    };
    for (const std::string& name : kept) dir.write(name, "busy");

    ASSERT_TRUE(write_whole_file(dir.file("OTHER.CAD"), text("x\r\n")));
    std::vector<std::string> expected = kept;
    expected.push_back("OTHER.CAD");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
}

TEST(DirectorySearch, PatternsMatchIgnoringCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"SCENE.CAD", "*.cad", true},
        {"scene.cad", "*.CAD", true},
        {"Scene.Cad", "*.cad", true},
        {"scene.cadx", "*.cad", false},
        {"scene.ca", "*.cad", false},
        {".cad", "*.cad", true},
        {"a.b.cad", "*.cad", true},
        {"s1.cad", "s?.cad", true},
        {"s12.cad", "s?.cad", false},
        {"anything", "*", true},
        {"", "*", true},
        {"x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches_pattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(DirectorySearch, ListsEveryOrdinaryMatchingFileSorted) {
    testing::TempDir dir;
    std::vector<std::string> expected = {"a_scene_with_a_name_far_longer_than_any_dos_name.cad", "B.CAD"};
    for (int i = 0; i < 60; ++i) {
        expected.push_back("part" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".cad");
    }
    for (const std::string name : {"SCENE.CAD", "Scene.Cad", "scene.cad"}) expected.push_back(name);
    for (const std::string& name : expected) dir.write(name, "");
    dir.write("notes.txt", "");
    dir.write(".hidden.cad", "");
    fs::create_directory(dir.path() / "folder.cad");
    fs::create_symlink("B.CAD", dir.path() / "link.cad");
    fs::create_symlink("nothing.cad", dir.path() / "dangling.cad");
    expected.insert(expected.begin() + 2, "link.cad");
    dir.enter();

    EXPECT_EQ(find_matching_files("*.cad"), expected);
    EXPECT_TRUE(find_matching_files("*.pov").empty());
}

TEST(FileLookup, OpensOnlyOrdinaryFilesWhateverTheCaseOfTheirNames) {
    testing::TempDir dir;
    dir.write("OLD.tex", "text");
    fs::create_directory(dir.path() / "dir.tex");
    ASSERT_EQ(::mkfifo(dir.file("pipe.tex").c_str(), 0666), 0);

    std::FILE* found = open_file_for_reading(dir.file("old.TEX"));
    ASSERT_NE(found, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, found), 4u);
    std::fclose(found);
    EXPECT_EQ(open_file_for_reading(dir.file("DIR.TEX")), nullptr);
    EXPECT_EQ(open_file_for_reading(dir.file("pipe.tex")), nullptr);
    EXPECT_EQ(open_file_for_reading(dir.file("none.tex")), nullptr);
}

TEST(FileLookup, ALeadingByteOrderMarkIsNoPartOfTheText) {
    testing::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"a mark before the first line", "\xEF\xBB\xBF\"SPH 1\"\r\n", "\"SPH 1\"\r\n"},
        {"a mark alone", "\xEF\xBB\xBF", ""},
        {"two marks: the second is text", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"part of a mark is text", "\xEF\xBBx", "\xEF\xBBx"},
        {"a mark inside the text is text", "x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
        {"no mark", "1 2 3", "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.txt", c.bytes);
        InputFile file = open_input_file(dir.file("T.TXT"));
        ASSERT_TRUE(file.is_open());
        char bytes[32] = {};
        EXPECT_EQ(std::string(bytes, file.read(bytes, sizeof bytes)), c.text);

        std::FILE* stream = open_file_for_reading(dir.file("t.txt"));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, stream)), c.text);
        std::fclose(stream);
    }
}

// The one way from a name in a scene to its file: inside the scene's folder
// (the current one, every link resolved) a file is read whatever its case
// and separators; outside it, by ".." or an absolute name or a link, only
// once outside reads are allowed. The real path is the file's, links
// resolved; a file that is not there is none either way.
TEST(RecordFiles, AFileOutsideTheScenesFolderIsReadOnlyWhenAllowed) {
    testing::TempDir root;
    root.write("OUT.RAW", "1 2 3\r\n");
    fs::create_directories(root.path() / "scene2");
    root.write("scene2/NEAR.RAW", "1 2 3\r\n");
    fs::create_directories(root.path() / "scene" / "Sub");
    const fs::path scene = fs::canonical(root.path() / "scene");
    root.write("scene/IN.RAW", "4 5 6\r\n");
    root.write("scene/Sub/Deep.raw", "7 8 9\r\n");
    fs::create_symlink(root.file("OUT.RAW"), scene / "OUTLINK.RAW");
    fs::create_symlink("IN.RAW", scene / "INLINK.RAW");
    fs::create_symlink(root.file("GONE.RAW"), scene / "DANGLING.RAW");
    fs::create_symlink(root.path(), scene / "UP");
    root.enter();
    fs::current_path("scene");
    const std::string in = (scene / "IN.RAW").string(), deep = (scene / "Sub/Deep.raw").string();
    const std::string out = fs::canonical(root.file("OUT.RAW")).string();
    const std::string near = fs::canonical(root.file("scene2/NEAR.RAW")).string();
    struct Case {
        std::string name;
        std::string real;  // "" for none
        bool outside;
    };
    const Case cases[] = {
        {"in.raw", in, false},
        {"sub\\DEEP.RAW", deep, false},
        {"Sub/../IN.RAW", in, false},
        {in, in, false},
        {"INLINK.RAW", in, false},
        {"../OUT.RAW", out, true},
        {"..\\OUT.RAW", out, true},
        {root.file("OUT.RAW"), out, true},
        {"OUTLINK.RAW", out, true},
        {"UP/OUT.RAW", out, true},
        {"GONE.RAW", "", false},
        {"../GONE.RAW", "", true},
        {"DANGLING.RAW", "", false},
        // A folder whose name begins as the scene's does is another folder.
        {"../scene2/NEAR.RAW", near, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lies_outside_scene_folder(c.name), c.outside);
        const std::optional<std::string> refused = readable_record_file(c.name, OutsideReads::refused);
        const std::optional<std::string> allowed = readable_record_file(c.name, OutsideReads::allowed);
        EXPECT_EQ(refused.value_or(""), c.outside ? "" : c.real);
        EXPECT_EQ(allowed.value_or(""), c.real);
        EXPECT_EQ(open_record_file(c.name, OutsideReads::refused).is_open(), refused.has_value());
        EXPECT_EQ(open_record_file(c.name, OutsideReads::allowed).is_open(), allowed.has_value());
    }
}

// Before the yes, a file outside the scene's folder is not even opened:
// opening alone can act (a pipe's writer goes on, a serial device resets
// the board on it), and a byte read to look for a byte-order mark is a
// byte of the file read. Whatever leads out (a ".." step, an absolute
// name, a link to a file, a link to a folder) is told before the open.
TEST(RecordFiles, AFileOutsideTheScenesFolderIsNotEvenOpenedBeforeTheYes) {
    testing::TempDir root;
    root.write("OUT.RAW", "1 2 3\r\n");
    ASSERT_EQ(::mkfifo(root.file("PIPE.RAW").c_str(), 0600), 0);
    fs::create_directories(root.path() / "scene");
    fs::create_symlink(root.file("OUT.RAW"), root.path() / "scene" / "OUTLINK.RAW");
    fs::create_symlink(root.path(), root.path() / "scene" / "UP");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, root.path().c_str(), IN_OPEN | IN_ACCESS), 0);
    root.enter();
    fs::current_path("scene");
    for (const std::string& name :
         {std::string("../OUT.RAW"), std::string("..\\OUT.RAW"), root.file("OUT.RAW"), std::string("OUTLINK.RAW"),
          std::string("UP/OUT.RAW"), std::string("../PIPE.RAW")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(open_record_file(name, OutsideReads::refused).is_open());
        std::vector<std::string> opened;
        alignas(inotify_event) char events[4096];
        for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) opened.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        EXPECT_EQ(opened, std::vector<std::string>{});
    }
    ::close(watch);
}

}  // namespace
}  // namespace molvex::files_test
