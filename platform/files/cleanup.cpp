// The writer's temporary files: their names, which carry the process id and
// the host, and the removal of those whose process no longer runs.
#include "platform/files/cleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace molvex {

namespace fs = std::filesystem;

namespace {

std::string host_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "host";
    return name;
}

// Temporary files beside a target are named ".molvex-PID-HOST-XXXXXX", so
// that one left behind by a process that was killed can be told from one
// still being written.
constexpr std::string_view temporary_prefix = ".molvex-";

}  // namespace

std::string temporary_file_template(const fs::path& folder) {
    return (folder / (std::string(temporary_prefix) + std::to_string(::getpid()) + "-" + host_name() + "-XXXXXX"))
        .string();
}

void remove_abandoned_temporaries(const fs::path& folder) {
    const std::string host = host_name();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(temporary_prefix)) continue;
        std::size_t at = temporary_prefix.size();
        long long pid = 0;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && pid < 1'000'000'000)
            pid = pid * 10 + (name[at++] - '0');
        const std::string_view rest = std::string_view(name).substr(at);
        const std::size_t random_chars = 6;
        if (pid <= 0 || rest.size() != host.size() + 2 + random_chars || rest[0] != '-' ||
            rest.substr(1, host.size()) != host || rest[1 + host.size()] != '-')
            continue;
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(entry->path().c_str());
    }
}

}  // namespace molvex
