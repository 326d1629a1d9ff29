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

    // Starts the program named by its full name in arguments[0], with the
    // arguments as given, in the current folder, with the program's
    // environment. Its standard input reads nothing; its output and errors
    // go to the log file, made new. It starts with no signal blocked and the
    // ending signals at their default action, whatever this program does
    // with them. Returns "" or the reason it could not start.
    std::string start(const std::vector<std::string>& arguments, const std::string& log_path);

    // Waits up to wait_ms (0: only looks) for the child to end; true once it
    // has ended.
    bool wait_for_end(int wait_ms);
    // Ends the child at once and reaps it; nothing when none runs.
    void kill();

    // How the ended child ended: its exit code, or nullopt when a signal
    // ended it (or its status could not be had).
    std::optional<int> exit_code() const { return exit_code_; }
    std::optional<int> end_signal() const { return end_signal_; }

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_, end_signal_;
};

// A folder of this program's own (mode 0700, a name no other process can
// have taken), made in TMPDIR or /tmp, removed with everything in it when
// the scope ends.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix);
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

}  // namespace molvex
