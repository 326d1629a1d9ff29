// Outside programs and their folders: a child confined to writing inside
// one folder reads everywhere but writes nowhere else, one confined to
// reading beneath a folder reads nothing else and writes nowhere; its
// environment is this program's with the changes asked for; temporary
// folders carry the process id, and those of processes that have ended
// are removed unless a running process works in them.
#include "platform/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::child_process_test {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// The id of a process that has ended and been reaped.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Runs a shell command as a child with the setting; its exit code.
int run_shell(const std::string& command, const ChildProcess::Setting& setting, const std::string& log) {
    ChildProcess child;
    const Outcome started = child.start({"/bin/sh", "-c", command}, log, setting);
    EXPECT_TRUE(started) << started.why();
    while (!child.wait_for_end(100)) {
    }
    return child.exit_code().value_or(-1);
}

TEST(ChildProcess, AConfinedChildWritesOnlyInsideItsFolder) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child's writes";
    testing::TempDir inside, outside;
    const std::string victim = outside.write("victim", "kept");
    ChildProcess::Setting setting;
    setting.folder = inside.path().string();
    setting.writable_folder = inside.path().string();
    setting.environment = {"OUT=" + outside.path().string()};
    const std::string script =
        "echo a >here; mkdir sub && echo b >sub/deeper; cat \"$OUT/victim\" >read;"
        " echo c >\"$OUT/new\"; echo d >>\"$OUT/victim\"; rm -f \"$OUT/victim\"; mkdir \"$OUT/dir\";"
        " ln -s here \"$OUT/link\"; mv here \"$OUT/moved\"; ln \"$OUT/victim\" linked; echo e >>linked; exit 0";
    EXPECT_EQ(run_shell(script, setting, inside.file("log")), 0) << testing::read_file(inside.file("log"));
    EXPECT_EQ(testing::read_file(inside.file("here")), "a\n");
    EXPECT_EQ(testing::read_file(inside.file("sub/deeper")), "b\n");
    EXPECT_EQ(testing::read_file(inside.file("read")), "kept") << "reading is not confined";
    EXPECT_EQ(outside.entries(), std::vector<std::string>{"victim"});
    EXPECT_EQ(testing::read_file(victim), "kept");
}

// Cutting a file short is a write too: a confined child cuts a file of its
// folder, by name or through a descriptor, and neither way a file outside.
TEST(ChildProcess, AConfinedChildTruncatesOnlyInsideItsFolder) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child's writes";
    testing::TempDir inside, outside;
    ChildProcess::Setting setting;
    setting.folder = inside.path().string();
    setting.writable_folder = inside.path().string();
    for (const char* way : {"name", "descriptor"}) {
        SCOPED_TRACE(way);
        const std::string own = inside.write("own", "cut me"), victim = outside.write("victim", "kept");
        auto truncate = [&](const std::string& file) {
            ChildProcess child;
            const Outcome started = child.start({MOLVEX_TRUNCATE_FILE, way, file}, inside.file("log"), setting);
            EXPECT_TRUE(started) << started.why();
            while (!child.wait_for_end(100)) {
            }
            return child.exit_code().value_or(-1);
        };
        EXPECT_EQ(truncate(own), 0) << testing::read_file(inside.file("log"));
        EXPECT_EQ(testing::read_file(own), "");
        EXPECT_EQ(truncate(victim), 1) << testing::read_file(inside.file("log"));
        EXPECT_EQ(testing::read_file(victim), "kept");
    }
}

// The real POV-Ray, confined, cannot follow a scene that opens a file
// outside its folder for writing.
TEST(ChildProcess, AConfinedPovrayCannotWriteWhereASceneSays) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child's writes";
    MOLVEX_NEEDS_POVRAY();
    const std::string povray = find_on_path("povray");
    testing::TempDir inside, outside;
    inside.write("S.POV", "#fopen G \"INSIDE.TXT\" write\n#write(G, \"y\")\n#fclose G\n"
                          "#fopen F \"" +
                              outside.file("SCENE.CAD") +
                              "\" write\n#write(F, \"x\")\n#fclose F\n"
                              "sphere { 0, 1 }\n");
    ChildProcess::Setting setting;
    setting.folder = inside.path().string();
    setting.writable_folder = inside.path().string();
    run_shell("exec " + povray + " -D +W8 +H8 +IS.POV +OS.PNG", setting, inside.file("log"));
    EXPECT_TRUE(outside.entries().empty()) << testing::read_file(inside.file("log"));
    EXPECT_EQ(testing::read_file(inside.file("INSIDE.TXT")), "y");
}

// What a confined process may do, each tried in a child of its own that
// applies the rule first: the two rules the program's children run under.
TEST(Confinement, HoldsAChildToItsFolders) {
    if (!write_confinement_available()) GTEST_SKIP() << "the kernel cannot confine a child";
    testing::TempDir inside, outside;
    inside.write("model.obj", "m");
    fs::create_directory(inside.path() / "sub");
    inside.write("sub/part.mtl", "p");
    outside.write("secret", "s");
    fs::create_symlink(outside.file("secret"), inside.path() / "link");
    auto opens = [](const std::string& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
    auto lists = [](const std::string& path) {
        DIR* folder = ::opendir(path.c_str());
        if (folder) ::closedir(folder);
        return folder != nullptr;
    };
    const ConfinementRule read_inside{inside.path().string(), ""}, write_inside{"", inside.path().string()};
    const struct {
        const char* what;
        const ConfinementRule& rule;
        std::function<bool()> act;
        bool allowed;
    } cases[] = {
        {"a model's file read", read_inside, [&] { return opens(inside.file("model.obj"), O_RDONLY); }, true},
        {"a file below read", read_inside, [&] { return opens(inside.file("sub/part.mtl"), O_RDONLY); }, true},
        {"the folder listed", read_inside, [&] { return lists(inside.path().string()); }, true},
        {"a file outside read", read_inside, [&] { return opens(outside.file("secret"), O_RDONLY); }, false},
        {"a link out followed", read_inside, [&] { return opens(inside.file("link"), O_RDONLY); }, false},
        {"a folder outside listed", read_inside, [&] { return lists(outside.path().string()); }, false},
        {"a file made inside", read_inside, [&] { return opens(inside.file("new"), O_WRONLY | O_CREAT); }, false},
        {"a file changed inside", read_inside, [&] { return opens(inside.file("model.obj"), O_WRONLY); }, false},
        {"a program run", read_inside, [] { return std::system("exit 0") == 0; }, false},
        {"a file outside read, writing held", write_inside, [&] { return opens(outside.file("secret"), O_RDONLY); },
         true},
        {"a file made inside, writing held", write_inside,
         [&] { return opens(inside.file("new"), O_WRONLY | O_CREAT); }, true},
        {"a file changed outside, writing held", write_inside,
         [&] { return opens(outside.file("secret"), O_WRONLY); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Confinement confinement(c.rule);
        ASSERT_TRUE(confinement.ready());
        const testing::ChildResult run = testing::run_in_child(10, [&] { return confinement.apply() && c.act(); });
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.code == 0, c.allowed);
    }
    EXPECT_EQ(testing::read_file(outside.file("secret")), "s");
}

TEST(ChildProcess, RunsInItsFolderWithTheEnvironmentChanged) {
    testing::TempDir folder;
    const ScopedEnv kept("MOLVEX_TEST_KEPT", "yes");
    const ScopedEnv removed("MOLVEX_TEST_REMOVED", "no");
    ChildProcess::Setting setting;
    setting.folder = folder.path().string();
    setting.environment = {"MOLVEX_TEST_SET=set", "MOLVEX_TEST_REMOVED", "MOLVEX_TEST_KEPT=changed"};
    const std::string log = folder.file("log");
    EXPECT_EQ(
        run_shell("pwd; echo \"$MOLVEX_TEST_SET ${MOLVEX_TEST_REMOVED-gone} $MOLVEX_TEST_KEPT\"", setting, log), 0);
    EXPECT_EQ(testing::read_file(log), fs::canonical(folder.path()).string() + "\nset gone changed\n");
}

// A child ends with its parent whenever the parent ends: after the child
// asked to (the kernel's signal), and before it (the parent's id, taken
// before the fork, is no longer the child's parent's), when it ends at once
// rather than live on under another parent.
TEST(ChildProcess, AChildEndsWithItsParentEvenOneThatEndedBeforeItAsked) {
    for (const bool parent_ends_first : {true, false}) {
        SCOPED_TRACE(parent_ends_first ? "the parent ends before the child asks" : "the parent ends after");
        const testing::ChildResult result = testing::run_in_child(30, [&] {
            // This process takes in the orphans below it, so that it sees
            // how the child ends.
            int asked[2];
            if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || ::pipe(asked) != 0) return false;
            const pid_t parent = ::fork();
            if (parent == 0) {
                const pid_t me = ::getpid();
                if (::fork() == 0) {
                    if (parent_ends_first)
                        while (::getppid() == me) ::usleep(1000);
                    end_with_parent(me);
                    [[maybe_unused]] const ssize_t told = ::write(asked[1], "x", 1);
                    ::sleep(5);
                    ::_exit(0);
                }
                char byte = 0;
                if (!parent_ends_first && ::read(asked[0], &byte, 1) != 1) ::_exit(1);
                ::_exit(0);
            }
            ::waitpid(parent, nullptr, 0);
            int status = 0;
            if (::waitpid(-1, &status, 0) <= 0) return false;
            return parent_ends_first ? WIFEXITED(status) && WEXITSTATUS(status) == 127
                                     : WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        });
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.code, 0);
    }
}

// GNU parallel puts each job, a shell and its POV-Ray, in a process group
// of its own; a parallel killed in the middle leaves them orphaned. Adopted,
// the orphans end with the rest of the descendants: the job with its group,
// the worker whichever way it comes up.
TEST(ChildProcess, EndingTheDescendantsReachesWhatAKilledStarterLeftBehind) {
    const testing::ChildResult result = testing::run_in_child(30, [] {
        adopt_orphaned_descendants();
        int told[2];
        if (::pipe(told) != 0) return false;
        const pid_t starter = ::fork();
        if (starter == 0) {
            if (::fork() == 0) {
                ::setpgid(0, 0);
                const pid_t worker = ::fork();
                if (worker == 0) {
                    ::sleep(30);
                    ::_exit(0);
                }
                const pid_t job[2] = {::getpid(), worker};
                [[maybe_unused]] const ssize_t written = ::write(told[1], job, sizeof job);
                ::sleep(30);
                ::_exit(0);
            }
            ::sleep(30);
            ::_exit(0);
        }
        pid_t job[2] = {};
        if (::read(told[0], job, sizeof job) != static_cast<ssize_t>(sizeof job)) return false;
        ::kill(starter, SIGKILL);
        ::waitpid(starter, nullptr, 0);
        end_descendants();
        return std::all_of(std::begin(job), std::end(job),
                           [](pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; });
    });
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0);
}

TEST(ChildProcess, AProgramThatCannotRunSaysWhy) {
    testing::TempDir folder;
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = folder.file("no such folder");
    const Outcome no_folder = child.start({"/bin/true"}, folder.file("log"), setting);
    EXPECT_FALSE(no_folder);
    EXPECT_FALSE(no_folder.why().empty());
    const Outcome missing = child.start({folder.file("no such program")}, folder.file("log"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.why().empty());
}

TEST(TemporaryFolders, OnlyThoseOfEndedProcessesAreRemoved) {
    testing::TempDir temporary, elsewhere;
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(::getpid());

    const TemporaryFolder ours("molvex-test-");
    ASSERT_FALSE(ours.path().empty());
    EXPECT_EQ(fs::path(ours.path()).filename().string().rfind("molvex-test-" + alive + "-", 0), 0u)
        << "named with the process id: " << ours.path();

    fs::create_directories(temporary.path() / ("molvex-test-" + dead + "-abc") / "sub");
    temporary.write("molvex-test-" + dead + "-abc/sub/MOLVEX.OUT", "x");
    fs::create_directory(temporary.path() / ("molvex-test-" + dead + "-def"));
    temporary.write("molvex-test-" + dead + "-file", "a file is not a folder of ours");
    fs::create_directory_symlink(elsewhere.path(), temporary.path() / ("molvex-test-" + dead + "-link"));
    elsewhere.write("kept", "x");
    fs::create_directory(temporary.path() / "molvex-test-x-abc");
    fs::create_directory(temporary.path() / ("other-" + dead + "-abc"));

    EXPECT_EQ(remove_abandoned_folders("molvex-test-"), 2);
    const std::vector<std::string> left = {"molvex-test-" + dead + "-file", "molvex-test-" + dead + "-link",
                                           fs::path(ours.path()).filename().string(), "molvex-test-x-abc",
                                           "other-" + dead + "-abc"};
    std::vector<std::string> expected = left;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(temporary.entries(), expected);
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"kept"});
}

// A folder named for a process that has ended stays while another process
// works in it (a renderer that outlived its session), and goes once that
// one has ended too.
TEST(TemporaryFolders, OneARunningProcessWorksInStays) {
    testing::TempDir temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const std::string left = "molvex-test-" + std::to_string(ended_process()) + "-abc";
    fs::create_directories(temporary.path() / left / "home");
    ChildProcess worker;
    ChildProcess::Setting setting;
    setting.folder = (temporary.path() / left / "home").string();
    ASSERT_TRUE(worker.start({"/bin/sleep", "60"}, "/dev/null", setting));
    EXPECT_EQ(remove_abandoned_folders("molvex-test-"), 0);
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{left});
    worker.kill();
    EXPECT_EQ(remove_abandoned_folders("molvex-test-"), 1);
    EXPECT_TRUE(temporary.entries().empty());
}

// A program run as root may remove any folder: the folders of another
// user stay all the same, though their names are those of ours.
TEST(TemporaryFolders, AnotherUsersFoldersStay) {
    testing::TempDir temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    const std::string dead = std::to_string(ended_process());
    const fs::path ours = temporary.path() / ("molvex-test-" + dead + "-ours");
    const fs::path theirs = temporary.path() / ("molvex-test-" + dead + "-theirs");
    fs::create_directories(ours);
    fs::create_directories(theirs / "sub");
    if (::chown(theirs.c_str(), ::getuid() + 1, ::getgid()) != 0)
        GTEST_SKIP() << "only a privileged user can give a folder away";
    EXPECT_EQ(remove_abandoned_folders("molvex-test-"), 1);
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(theirs / "sub"));
}

// TMPDIR holds the temporary folders when its name is plain: letters,
// digits, "/", ".", "_" and "-" only, as outside programs take it in one
// option word; else they go into /tmp.
TEST(TemporaryFolders, TmpdirIsTakenOnlyWhenItsNameIsPlain) {
    testing::TempDir parent;
    const std::pair<const char*, bool> cases[] = {
        {"AZaz09_.-", true}, {"a b", false}, {"a@b", false}, {"a[b", false},
        {"a`b", false},      {"a{b", false}, {"a:b", false}, {"a\"b", false},
    };
    for (const auto& [name, taken] : cases) {
        SCOPED_TRACE(name);
        const fs::path folder = parent.path() / name;
        fs::create_directory(folder);
        const ScopedEnv tmpdir("TMPDIR", folder.string());
        const TemporaryFolder made("molvex-test-");
        ASSERT_FALSE(made.path().empty());
        EXPECT_EQ(fs::path(made.path()).parent_path() == folder, taken) << made.path();
        EXPECT_EQ(fs::path(made.path()).parent_path() == "/tmp", !taken) << made.path();
    }
}

}  // namespace
}  // namespace molvex::child_process_test
