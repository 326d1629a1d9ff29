// Work done in a child process, for tests of faults that would hang or
// exhaust the test program itself: a function run in a forked child, or the
// molvex program run with its own environment and standard input. Either is
// ended when it runs past its time, and the result says so. And the
// processes this one has started, for a test that checks on them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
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

// Runs the molvex program with the arguments, the environment variables set
// ("NAME=value") or removed ("NAME") first, and standard input read from the
// named file ("" for an empty input); collects both outputs.
inline ChildResult run_program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                               const std::string& input, int seconds) {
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
    ChildResult result;
    child_detail::collect(pid, out[0], err[0], seconds, result);
    return result;
}

// What /proc says of a process: its state letter ('R' running, 'S'
// sleeping, 'Z' ended and not yet reaped, ...) and its parent. State 0
// when there is no such process.
struct ProcessState {
    char state = 0;
    pid_t parent = 0;
};
inline ProcessState process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream rest(line.substr(name_end + 1));
    ProcessState process;
    long parent = 0;
    if (!(rest >> process.state >> parent)) return {};
    process.parent = static_cast<pid_t>(parent);
    return process;
}

// The processes whose parent is the given one (this process by default),
// running or ended and not yet reaped.
inline std::vector<pid_t> child_processes(pid_t parent = ::getpid()) {
    std::vector<pid_t> children;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (process_state(pid).parent == parent) children.push_back(pid);
    }
    return children;
}

}  // namespace molvex::testing
