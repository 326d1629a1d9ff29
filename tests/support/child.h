// Work done in a child process, for tests of faults that would hang or
// exhaust the test program itself: a function run in a forked child, or the
// molvex program run with its own environment and standard input, whole or
// started and finished apart (for a test that signals it meanwhile). Either
// is ended when it runs past its time, and the result says so. Also what a
// test asks of other processes: their children, whether they still run.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace molvex::testing {

struct ChildResult {
    bool finished = false;      // false: still running when its time was up, and killed
    int code = -1;              // exit code; 128 + the signal when a signal ended it
    long memory_growth_kb = 0;  // peak resident memory above what it held at the start
    std::string out, err;       // standard output and error of a program run
};

namespace child_detail {

// A line "Name:   1234 kB" of /proc/self/status, in kilobytes.
inline long status_kb(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// Reads both pipes until they close or the time is up; then reaps the child.
inline void collect(pid_t pid, int out_fd, int err_fd, int seconds, ChildResult& result) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<pollfd> fds;
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    bool timed_out = false;
    while (!fds.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) continue;
        for (std::size_t i = 0; i < fds.size();) {
            if (fds[i].revents == 0) {
                ++i;
                continue;
            }
            char block[4096];
            const ssize_t n = ::read(fds[i].fd, block, sizeof block);
            if (n > 0) {
                (fds[i].fd == out_fd ? result.out : result.err).append(block, static_cast<std::size_t>(n));
                ++i;
            } else {
                ::close(fds[i].fd);
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    int status = 0;
    while (!timed_out && ::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) timed_out = true;
        else ::usleep(10'000);
    }
    if (timed_out) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        for (const pollfd& fd : fds) ::close(fd.fd);
        result.finished = false;
        return;
    }
    result.finished = true;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace child_detail

// Runs work in a forked child; its exit code is 0 when work returns true.
// Reports how far the child's resident memory rose above its level at the
// start (VmHWM at the end less VmRSS at the start).
inline ChildResult run_in_child(int seconds, const std::function<bool()>& work) {
    int report[2];
    if (::pipe(report) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(report[0]);
        const long start = child_detail::status_kb("VmRSS");
        const bool ok = work();
        const std::string growth = std::to_string(child_detail::status_kb("VmHWM") - start);
        [[maybe_unused]] const ssize_t written = ::write(report[1], growth.data(), growth.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(report[1]);
    ChildResult result;
    child_detail::collect(pid, report[0], -1, seconds, result);
    result.memory_growth_kb = std::strtol(result.out.c_str(), nullptr, 10);
    result.out.clear();
    return result;
}

// The molvex program started and not yet waited for: its process id and
// the reading ends of its two outputs.
struct StartedProgram {
    pid_t pid = -1;
    int out_fd = -1, err_fd = -1;
};

// Starts the molvex program with the arguments, the environment variables
// set ("NAME=value") or removed ("NAME") first, and standard input read
// from the named file ("" for an empty input).
inline StartedProgram start_program(const std::vector<std::string>& args,
                                    const std::vector<std::string>& environment, const std::string& input) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        for (const std::string& change : environment) {
            const std::size_t equals = change.find('=');
            if (equals == std::string::npos) ::unsetenv(change.c_str());
            else ::setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
        }
        const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        if (in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in, out[0], out[1], err[0], err[1]}) ::close(fd);
        std::vector<char*> argv = {const_cast<char*>(MOLVEX_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(MOLVEX_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    return {pid, out[0], err[0]};
}

// Waits up to the time for a started program to end and collects both
// outputs; killed when the time is up.
inline ChildResult finish_program(const StartedProgram& started, int seconds) {
    ChildResult result;
    if (started.pid > 0) child_detail::collect(started.pid, started.out_fd, started.err_fd, seconds, result);
    return result;
}

// Runs the molvex program with the arguments, the environment variables set
// ("NAME=value") or removed ("NAME") first, and standard input read from the
// named file ("" for an empty input); collects both outputs.
inline ChildResult run_program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                               const std::string& input, int seconds) {
    return finish_program(start_program(args, environment, input), seconds);
}

// The fields of /proc/PID/stat after the command's name: state first,
// then the parent's id; empty when no such process is there.
inline std::vector<std::string> process_status(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return {};
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::vector<std::string> status;
    for (std::string field; fields >> field;) status.push_back(field);
    return status;
}

// Whether the process runs: it is there and not a zombie waiting to be
// reaped.
inline bool process_runs(pid_t pid) {
    const std::vector<std::string> status = process_status(pid);
    return !status.empty() && status[0] != "Z" && status[0] != "X";
}

// The processes whose parent is the one given.
inline std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> children;
    DIR* processes = ::opendir("/proc");
    if (!processes) return children;
    while (const dirent* entry = ::readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        const std::vector<std::string> status = process_status(pid);
        if (status.size() > 1 && status[1] == std::to_string(parent)) children.push_back(pid);
    }
    ::closedir(processes);
    return children;
}

// Polls the condition every hundredth of a second for up to the time;
// whether it came true. For a state another process brings about.
inline bool eventually(int seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace molvex::testing
