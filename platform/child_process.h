// Running an outside program: finding it on the PATH, starting it as a
// child process from an argument vector (never through a shell, so no name
// handed to it can change what runs), waiting for it a little at a time,
// and ending it. What every child of this program shares: it dies with the
// program, and the kernel holds its file access to the folders it is given
// (Confinement). Also the private temporary folder that such a run works in.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"

namespace molvex {

// The files a child may reach. The kernel holds a child to it where it
// offers Landlock; elsewhere the child runs unconfined.
struct ConfinementRule {
    // When not "": the child reads files and lists folders only beneath this
    // folder, and runs no program; "" lets it read and run anything.
    std::string readable_folder;
    // When not "": the child may create, change or remove files only beneath
    // this folder; "" lets it write nowhere.
    std::string writable_folder;
};

// The rule as a Landlock ruleset, made in the parent before the fork (a
// child of a program with threads should make nothing but system calls
// until it runs the program or ends) and applied by the child itself.
class Confinement {
public:
    explicit Confinement(const ConfinementRule& rule);
    ~Confinement();
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;

    // Whether the kernel took the rule: it offers Landlock and the folders
    // could be opened.
    bool ready() const { return ruleset_ >= 0; }
    // In the child: holds the calling process, and every process it starts,
    // to the rule for good. System calls only. False when the rule is not
    // ready or the kernel refused it.
    [[nodiscard]] bool apply() const;

private:
    int ruleset_ = -1;
};

// In a child just forked: the kernel ends it with SIGKILL when the parent
// ends, and it ends at once when the parent ended before it asked (the
// parent's id, taken before the fork, is no longer its parent's). System
// calls only.
void end_with_parent(pid_t parent);

// Makes this process the one that orphans among its descendants come to
// (a child subreaper), rather than the system's first process: a process
// that a child of this one leaves behind, as a program killed in the middle
// of starting a job of its own may, stays within end_descendants' reach.
void adopt_orphaned_descendants();
// Ends every process below this one: kills each child (with the process
// group it leads) and reaps it, and again for the orphans that come up in
// its place, until none is left. For the end of a run whose children are
// all to go: a ChildProcess still held finds its child reaped.
void end_descendants();

// The machine's memory in bytes, 0 when it cannot be told.
std::uint64_t machine_memory_bytes();

// The full name of the program as the PATH finds it (the first folder that
// holds an executable ordinary file of that name; an empty entry is the
// current folder), or "" when none does.
std::string find_on_path(std::string_view program);

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is ended and reaped: none outlives its scope.
    ~ChildProcess();

    // Where and how the child runs, beyond its arguments.
    struct Setting {
        // The folder it runs in; "" for the current one.
        std::string folder;
        // Changes to this program's environment: "NAME=value" sets a
        // variable, "NAME" removes it.
        std::vector<std::string> environment;
        // When not "": the child may create, change or remove files only
        // inside this folder (it reads anywhere). The kernel enforces it
        // where it offers Landlock (see write_confinement_available);
        // elsewhere the child runs unconfined.
        std::string writable_folder;
        // When not 0: the most address space the child may take, in bytes
        // (less when this program already runs under a lower limit). An
        // allocation beyond it fails in the child.
        std::uint64_t memory_limit_bytes = 0;
    };

    // Starts the program named by its full name in arguments[0], with the
    // arguments as given, as the setting says. Its standard input reads
    // nothing; its output and errors go to the log file, made new. It
    // starts with no signal blocked and the ending signals at their default
    // action, whatever this program does with them, and ends with this
    // program (end_with_parent). A failure holds the reason it could not
    // start.
    Outcome start(const std::vector<std::string>& arguments, const std::string& log_path, const Setting& setting);
    Outcome start(const std::vector<std::string>& arguments, const std::string& log_path) {
        return start(arguments, log_path, Setting{});
    }

    // Waits up to wait_ms (0: only looks) for the child to end; true once it
    // has ended.
    [[nodiscard]] bool wait_for_end(int wait_ms);
    // Ends the child at once and reaps it; nothing when none runs.
    void kill();
    // Sends the child a signal and leaves it running to act on it (a
    // program that must stop children of its own is asked with SIGINT or
    // SIGTERM first); nothing when none runs.
    void send_signal(int signal_number);

    // How the ended child ended: its exit code, or nullopt when a signal
    // ended it (or its status could not be had).
    std::optional<int> exit_code() const { return exit_code_; }
    std::optional<int> end_signal() const { return end_signal_; }

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_, end_signal_;
};

// Whether the kernel can keep a child's writes inside one folder.
bool write_confinement_available();

// A folder of this program's own (mode 0700, a name no other process can
// have taken), made in TMPDIR or /tmp, removed with everything in it when
// the scope ends. Its name is the prefix, this process's id, "-" and a
// unique part, so that a folder left by a process that was killed can be
// told from one in use (remove_abandoned_folders).
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix);
    // The same made in the given folder instead (a folder that other
    // machines see as well); its name may be any.
    TemporaryFolder(std::string_view prefix, const std::string& base);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder's absolute name, "" when it could not be made.
    const std::string& path() const { return path_; }
    // Why it could not be made.
    const std::string& failure() const { return failure_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
    std::string failure_;
};

// Removes the folders with the prefix that TemporaryFolder made in TMPDIR
// or /tmp for processes that no longer run: folders of this user only,
// never one a link points to, and never one that a running process works
// in (its current folder lies in it), such as a renderer that outlived the
// session that started it. Returns how many it removed.
int remove_abandoned_folders(std::string_view prefix);

}  // namespace molvex
