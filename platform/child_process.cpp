// Child processes through posix_spawn with an argument vector, reaped with
// waitpid; the temporary folder through mkdtemp.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace molvex {

namespace {

// A folder name that an outside program takes whole as one option word:
// one of letters, digits and a few marks only.
bool plain_folder_name(std::string_view name) {
    return !name.empty() && name.front() == '/' && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '.' || c == '_' || c == '-';
    });
}

// Attributes and file actions, released on every way out.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    bool attributes_made = false, actions_made = false;
    ~SpawnSetup() {
        if (attributes_made) posix_spawnattr_destroy(&attributes);
        if (actions_made) posix_spawn_file_actions_destroy(&actions);
    }
};

}  // namespace

std::string find_on_path(std::string_view program) {
    if (program.empty() || program.find('/') != std::string_view::npos) return "";
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string_view rest = path;
    for (;;) {
        const size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + std::string(program);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return "";
        rest.remove_prefix(colon + 1);
    }
}

ChildProcess::~ChildProcess() { kill(); }

std::string ChildProcess::start(const std::vector<std::string>& arguments, const std::string& log_path) {
    if (pid_ > 0 || arguments.empty()) return "a program is running already";
    exit_code_.reset();
    end_signal_.reset();

    SpawnSetup setup;
    if (posix_spawnattr_init(&setup.attributes) != 0) return std::strerror(ENOMEM);
    setup.attributes_made = true;
    if (posix_spawn_file_actions_init(&setup.actions) != 0) return std::strerror(ENOMEM);
    setup.actions_made = true;

    // This program blocks the ending signals in every thread to take them
    // in one of its own; the child must meet them as any program does.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&defaults, signal_number);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, log_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (failed != 0) return std::strerror(failed);
    pid_ = pid;
    return "";
}

bool ChildProcess::wait_for_end(int wait_ms) {
    if (pid_ <= 0) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(wait_ms, 0));
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
            pid_ = -1;
            return true;
        }
        // A child reaped elsewhere (SIGCHLD ignored) has ended all the
        // same; how is not known.
        if (got < 0 && errno != EINTR) {
            pid_ = -1;
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(5)));
    }
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    end_signal_ = SIGKILL;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    // Outside programs are handed names in this folder as parts of option
    // words, so a TMPDIR with blanks or quotes is passed over.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir && plain_folder_name(tmpdir) ? tmpdir : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string name = base + "/" + std::string(prefix) + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        failure_ = std::string(std::strerror(errno)) + " (" + base + ")";
        return;
    }
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace molvex
