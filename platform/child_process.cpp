// Child processes through fork and exec with an argument vector, confined
// by Landlock where asked, reaped with waitpid; the temporary folder
// through mkdtemp.
#include "platform/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

extern char** environ;

// Truncating a file became a right of its own in the third Landlock ABI;
// older kernel headers do not name it.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace molvex {

namespace {

// A folder name that an outside program takes whole as one option word:
// one of letters, digits and a few marks only.
bool plain_folder_name(std::string_view name) {
    return !name.empty() && name.front() == '/' && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
               c == '_' || c == '-';
    });
}

// The base folder of temporary folders: TMPDIR when it is a plain name
// (outside programs run in such folders and are handed TMPDIR, and a
// program may split a name at blanks or quotes, so such a name is passed
// over), else /tmp.
std::string temporary_base() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir && plain_folder_name(tmpdir) ? tmpdir : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

// Opens a folder for a rule beneath it; -1 when it cannot.
int open_rule_folder(const std::string& folder) { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

bool add_beneath_rule(int ruleset, const std::string& folder, __u64 allowed) {
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = allowed;
    beneath.parent_fd = open_rule_folder(folder);
    if (beneath.parent_fd < 0) return false;
    const bool added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    ::close(beneath.parent_fd);
    return added;
}

// The environment of a child: this program's with the changes made.
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) environment.emplace_back(*entry);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(environment, [&](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    return environment;
}

std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Whether a process of that id runs (or exists as one not yet reaped).
bool process_runs(long pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// The ids of the processes that run (or have ended and wait to be reaped),
// as /proc names them.
std::vector<std::string> process_ids() {
    std::vector<std::string> ids;
    DIR* processes = ::opendir("/proc");
    if (!processes) return ids;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string_view name = entry->d_name;
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ids.emplace_back(name);
    }
    ::closedir(processes);
    return ids;
}

// The folders that running processes work in (their current folders), as
// far as this user may read them.
std::vector<std::string> working_folders() {
    std::vector<std::string> folders;
    for (const std::string& id : process_ids()) {
        char target[4096];
        const std::string link = "/proc/" + id + "/cwd";
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
        if (size > 0 && static_cast<std::size_t>(size) < sizeof target) folders.emplace_back(target, size);
    }
    return folders;
}

// The children of this process: those whose parent, in /proc/ID/stat, it
// is. The parent's id follows the state, after the name in parentheses
// (which may hold anything, parentheses too: the last one ends it).
std::vector<pid_t> own_children() {
    const long self = ::getpid();
    std::vector<pid_t> children;
    for (const std::string& id : process_ids()) {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stat(
            std::fopen(("/proc/" + id + "/stat").c_str(), "r"), std::fclose);
        if (!stat) continue;
        char text[512];
        const std::size_t size = std::fread(text, 1, sizeof text - 1, stat.get());
        text[size] = '\0';
        const char* name_end = std::strrchr(text, ')');
        char state = 0;
        long parent = 0;
        if (name_end && std::sscanf(name_end + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back(static_cast<pid_t>(std::atol(id.c_str())));
    }
    return children;
}

// Whether a path lies in the folder or is the folder.
bool lies_in(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

Confinement::Confinement(const ConfinementRule& rule) {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return;
    __u64 writes = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                   LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                   LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                   LANDLOCK_ACCESS_FS_MAKE_SYM;
    // Linking a file into another folder, and truncating one, came later.
    if (abi >= 2) writes |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) writes |= LANDLOCK_ACCESS_FS_TRUNCATE;
    const __u64 reads = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
    landlock_ruleset_attr attributes{};
    // Writes are always held; reads, and running programs, only when a
    // folder bounds them.
    attributes.handled_access_fs = writes;
    if (!rule.readable_folder.empty()) attributes.handled_access_fs |= reads | LANDLOCK_ACCESS_FS_EXECUTE;
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return;
    const bool added = (rule.writable_folder.empty() || add_beneath_rule(ruleset, rule.writable_folder, writes)) &&
                       (rule.readable_folder.empty() || add_beneath_rule(ruleset, rule.readable_folder, reads));
    if (!added) {
        ::close(ruleset);
        return;
    }
    ruleset_ = ruleset;
}

Confinement::~Confinement() {
    if (ruleset_ >= 0) ::close(ruleset_);
}

bool Confinement::apply() const {
    return ruleset_ >= 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_landlock_restrict_self, ruleset_, 0) == 0;
}

void end_with_parent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before the call above left the child to another
    // parent, and no signal will come.
    if (::getppid() != parent) ::_exit(127);
}

void adopt_orphaned_descendants() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void end_descendants() {
    const pid_t own_group = ::getpgrp();
    // Each round ends the children there are; the orphans of those that
    // leave some come up as children for the next. A round takes at least
    // one child, so a few hundred rounds end any tree this program makes.
    for (int round = 0; round < 1000; ++round) {
        const std::vector<pid_t> children = own_children();
        if (children.empty()) return;
        for (const pid_t child : children) {
            // A child that leads a process group of its own (as GNU parallel
            // puts each job) takes the group along.
            if (::getpgid(child) == child && child != own_group) ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

std::uint64_t machine_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page_size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
}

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

Outcome ChildProcess::start(const std::vector<std::string>& arguments, const std::string& log_path,
                            const Setting& setting) {
    if (pid_ > 0 || arguments.empty()) return Outcome::failure("a program is running already");
    exit_code_.reset();
    end_signal_.reset();

    // Everything the child needs is made before the fork: between fork and
    // exec the child of a program with threads may only make system calls.
    const std::vector<std::string> environment = child_environment(setting.environment);
    std::vector<char*> argv = pointers_to(arguments), envp = pointers_to(environment);
    // Reading stays free: the program needs its libraries and its own
    // files wherever they are installed.
    std::optional<Confinement> confinement;
    if (!setting.writable_folder.empty()) confinement.emplace(ConfinementRule{"", setting.writable_folder});
    const char* folder = setting.folder.empty() ? nullptr : setting.folder.c_str();
    // Never more than a limit this program runs under already.
    struct rlimit memory {};
    const bool limit_memory = setting.memory_limit_bytes > 0 && ::getrlimit(RLIMIT_AS, &memory) == 0;
    if (limit_memory && (memory.rlim_cur == RLIM_INFINITY || setting.memory_limit_bytes < memory.rlim_cur))
        memory.rlim_cur = static_cast<rlim_t>(setting.memory_limit_bytes);
    if (limit_memory && memory.rlim_max != RLIM_INFINITY)
        memory.rlim_cur = std::min(memory.rlim_cur, memory.rlim_max);
    const pid_t parent = ::getpid();

    // The child tells why it failed before exec through a pipe that the
    // exec closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return Outcome::failure(std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        auto fail = [&](int error) {
            [[maybe_unused]] const ssize_t sent = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        };
        end_with_parent(parent);
        // This program blocks the ending signals in every thread to take
        // them in one of its own, and ignores some; the child must meet
        // them as any program does.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ})
            ::signal(signal_number, SIG_DFL);
        const int input = ::open("/dev/null", O_RDONLY);
        const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
        if (input < 0 || log < 0) fail(errno);
        if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0)
            fail(errno);
        if (input > STDERR_FILENO) ::close(input);
        if (log > STDERR_FILENO) ::close(log);
        if (folder && ::chdir(folder) != 0) fail(errno);
        if (limit_memory && ::setrlimit(RLIMIT_AS, &memory) != 0) fail(errno);
        if (confinement && confinement->ready() && !confinement->apply()) fail(errno);
        ::execve(argv[0], argv.data(), envp.data());
        fail(errno);
    }
    const int fork_error = errno;
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return Outcome::failure(std::strerror(fork_error));
    }
    int child_error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    pid_ = pid;
    if (got == sizeof child_error) {
        // The child ends before exec; reap it.
        kill();
        return Outcome::failure(std::strerror(child_error));
    }
    return Outcome::success();
}

bool write_confinement_available() { return Confinement(ConfinementRule{}).ready(); }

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
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(5)));
    }
}

void ChildProcess::send_signal(int signal_number) {
    if (pid_ > 0) ::kill(pid_, signal_number);
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    end_signal_ = SIGKILL;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) : TemporaryFolder(prefix, temporary_base()) {}

TemporaryFolder::TemporaryFolder(std::string_view prefix, const std::string& base) {
    std::string name = base + "/" + std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX";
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

int remove_abandoned_folders(std::string_view prefix) {
    const std::string base = temporary_base();
    DIR* folder = ::opendir(base.c_str());
    if (!folder) return 0;
    std::vector<std::string> abandoned;
    const std::vector<std::string> in_use = working_folders();
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        // The process id, then "-": a name of another form is not ours.
        const std::string_view rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
        }
        if (!digits || process_runs(pid)) continue;
        const std::string path = base + "/" + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        // The current folders that the kernel names are real paths.
        std::error_code no_path;
        const std::string real = std::filesystem::canonical(path, no_path).string();
        if (no_path || std::any_of(in_use.begin(), in_use.end(),
                                   [&](const std::string& working) { return lies_in(working, real); }))
            continue;
        abandoned.push_back(path);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& path : abandoned) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        removed += !error;
    }
    return removed;
}

}  // namespace molvex
