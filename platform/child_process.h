// Running an outside program: finding it on the PATH, starting it as a
// child process from an argument vector (never through a shell, so no name
// handed to it can change what runs), waiting for it a little at a time,
// and ending it. Also the private temporary folder that such a run works in.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace molvex {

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
    };

    // Starts the program named by its full name in arguments[0], with the
    // arguments as given, as the setting says. Its standard input reads
    // nothing; its output and errors go to the log file, made new. It
    // starts with no signal blocked and the ending signals at their default
    // action, whatever this program does with them. A failure holds the
    // reason it could not start.
    Outcome start(const std::vector<std::string>& arguments, const std::string& log_path, const Setting& setting);
    Outcome start(const std::vector<std::string>& arguments, const std::string& log_path) {
        return start(arguments, log_path, Setting{});
    }

    // Waits up to wait_ms (0: only looks) for the child to end; true once it
    // has ended.
    bool wait_for_end(int wait_ms);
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
// never one a link points to. Returns how many it removed.
int remove_abandoned_folders(std::string_view prefix);

}  // namespace molvex
