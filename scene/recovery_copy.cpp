// The recovery copy's files: the folder, the names by session, the marker
// that a running session holds locked, and the pruning of old copies.
#include "scene/recovery_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "platform/files/reading.h"
#include "platform/files/writing.h"

namespace molvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view copy_extensions[] = {".CAD", ".TEX", ".WRL"};
constexpr std::string_view marker_extension = ".RUN";
// Files beside a copy: its scene's file name, and whether the user has been
// asked about it or a scripted start has named it.
constexpr std::string_view name_extension = ".NAM";
constexpr std::string_view answered_extension = ".ASK";
constexpr std::string_view told_extension = ".TLD";
constexpr std::string_view extra_extensions[] = {name_extension, answered_extension, told_extension};
// A scene's file name is short; the file beside the copy is read with a bound.
constexpr std::size_t max_kept_name_bytes = 4096;
// "YYYYMMDD-HHMMSS", the part of a stamp before the process id.
constexpr std::size_t time_chars = 15;

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for a stamp this program makes; nothing else in the folder is ever
// touched.
bool is_stamp(std::string_view stem) {
    return stem.size() > time_chars + 1 && all_digits(stem.substr(0, 8)) && stem[8] == '-' &&
           all_digits(stem.substr(9, 6)) && stem[time_chars] == '-' && all_digits(stem.substr(time_chars + 1));
}

// Older first: by the time, then by the process id as a number.
bool older(const std::string& a, const std::string& b) {
    const std::string_view time_a = std::string_view(a).substr(0, time_chars);
    const std::string_view time_b = std::string_view(b).substr(0, time_chars);
    if (time_a != time_b) return time_a < time_b;
    const std::string_view pid_a = std::string_view(a).substr(time_chars + 1);
    const std::string_view pid_b = std::string_view(b).substr(time_chars + 1);
    if (pid_a.size() != pid_b.size()) return pid_a.size() < pid_b.size();
    return pid_a < pid_b;
}

std::string file_of(const std::string& folder, std::string_view stem, std::string_view extension) {
    return (fs::path(folder) / (std::string(stem) + std::string(extension))).string();
}

// The stamps in the folder, by the extensions their files carry.
struct FolderStamps {
    std::set<std::string> with_copy;
    std::set<std::string> with_marker;
};

FolderStamps stamps_in(const std::string& folder) {
    FolderStamps found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) continue;
        const std::string stem = name.substr(0, dot);
        const std::string_view extension = std::string_view(name).substr(dot);
        if (!is_stamp(stem)) continue;
        if (extension == copy_extensions[0]) found.with_copy.insert(stem);
        if (extension == marker_extension) found.with_marker.insert(stem);
    }
    return found;
}

// A session runs while it holds the lock on its marker; the lock goes with
// the process, however it ends.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The stem and folder of a copy's .CAD path.
std::string folder_of(const std::string& cad_path) { return fs::path(cad_path).parent_path().string(); }
std::string stem_of(const std::string& cad_path) { return fs::path(cad_path).stem().string(); }

bool session_runs(const std::string& folder, const std::string& stem) {
    const int fd = ::open(file_of(folder, stem, marker_extension).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

}  // namespace

bool make_state_folder(const std::string& folder) {
    fs::path built;
    for (const fs::path& part : fs::path(folder)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string recovery_folder(const char* xdg_state_home, const char* home, bool scripted) {
    // A relative value is no folder of the user's state, wherever the
    // program happens to run.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') return (fs::path(xdg_state_home) / "molvex").string();
    if (scripted || home == nullptr || home[0] != '/') return "";
    return (fs::path(home) / ".local" / "state" / "molvex").string();
}

std::string session_stamp(std::time_t start, long process_id) {
    std::tm parts{};
    localtime_r(&start, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%ld", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, process_id);
    return text;
}

std::string newest_unclean_copy(const std::string& folder) {
    const FolderStamps stamps = stamps_in(folder);
    std::vector<std::string> unclean;
    for (const std::string& stem : stamps.with_copy)
        if (stamps.with_marker.contains(stem) && !session_runs(folder, stem)) unclean.push_back(stem);
    if (unclean.empty()) return "";
    return file_of(folder, *std::max_element(unclean.begin(), unclean.end(), older), copy_extensions[0]);
}

std::string copy_to_offer(const std::string& folder) {
    const FolderStamps stamps = stamps_in(folder);
    std::vector<std::string> left;
    for (const std::string& stem : stamps.with_copy)
        if (!session_runs(folder, stem)) left.push_back(stem);
    if (left.empty()) return "";
    const std::string& newest = *std::max_element(left.begin(), left.end(), older);
    if (exists(file_of(folder, newest, answered_extension))) return "";
    return file_of(folder, newest, copy_extensions[0]);
}

std::string copy_to_tell_once(const std::string& folder) {
    const std::string copy = newest_unclean_copy(folder);
    if (copy.empty()) return "";
    const std::string told = file_of(folder, stem_of(copy), told_extension);
    if (exists(told) || !write_whole_file(told, [](std::FILE*) {})) return "";
    return copy;
}

void mark_copy_answered(const std::string& cad_path) {
    // A marker that cannot be written costs only the question again at the
    // next start.
    (void)write_whole_file(file_of(folder_of(cad_path), stem_of(cad_path), answered_extension), [](std::FILE*) {});
}

std::string copy_scene_name(const std::string& cad_path) {
    std::string text;
    const std::string name_file = file_of(folder_of(cad_path), stem_of(cad_path), name_extension);
    if (read_named_text(name_file, max_kept_name_bytes, text) != TextRead::done) return "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string copy_time_text(const std::string& cad_path) {
    struct stat info {};
    if (::stat(cad_path.c_str(), &info) != 0) return "";
    std::tm parts{};
    localtime_r(&info.st_mtime, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min);
    return text;
}

RecoveryCopy::RecoveryCopy(std::string folder, std::string stamp)
    : folder_(std::move(folder)), stamp_(std::move(stamp)) {}

RecoveryCopy::~RecoveryCopy() { release_lock(); }

RecoveryCopy::RecoveryCopy(RecoveryCopy&& other) noexcept
    : folder_(std::move(other.folder_)),
      stamp_(std::move(other.stamp_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      pruned_(other.pruned_) {}

RecoveryCopy& RecoveryCopy::operator=(RecoveryCopy&& other) noexcept {
    if (this != &other) {
        release_lock();
        folder_ = std::move(other.folder_);
        stamp_ = std::move(other.stamp_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        pruned_ = other.pruned_;
    }
    return *this;
}

std::string RecoveryCopy::path_of(std::string_view extension) const { return file_of(folder_, stamp_, extension); }

std::string RecoveryCopy::cad_path() const { return path_of(copy_extensions[0]); }

void RecoveryCopy::release_lock() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

// The marker is written before the copy, so a copy never stands without it
// while the session runs, and is locked for the session's life.
bool RecoveryCopy::hold_marker() {
    const std::string marker = path_of(marker_extension);
    if (!write_whole_file(marker, [](std::FILE*) {})) return false;
    const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // A file system without locks still keeps the copy; the session would
    // only look crashed to another one started meanwhile.
    ::flock(fd, LOCK_EX | LOCK_NB);
    lock_fd_ = fd;
    return true;
}

void RecoveryCopy::remove_older_copies() const {
    const FolderStamps stamps = stamps_in(folder_);
    std::vector<std::string> all(stamps.with_copy.begin(), stamps.with_copy.end());
    for (const std::string& stem : stamps.with_marker)
        if (!stamps.with_copy.contains(stem)) all.push_back(stem);
    std::sort(all.begin(), all.end(), older);
    const std::size_t surplus = all.size() > kept_recovery_copies ? all.size() - kept_recovery_copies : 0;
    for (std::size_t i = 0; i < surplus; ++i) {
        if (all[i] == stamp_ || session_runs(folder_, all[i])) continue;
        for (std::string_view extension : copy_extensions) ::unlink(file_of(folder_, all[i], extension).c_str());
        for (std::string_view extension : extra_extensions) ::unlink(file_of(folder_, all[i], extension).c_str());
        ::unlink(file_of(folder_, all[i], marker_extension).c_str());
    }
}

bool RecoveryCopy::write(const SceneList& scene, const WorldRect& limits) {
    if (!enabled() || !make_state_folder(folder_)) return false;
    if (lock_fd_ < 0 && !hold_marker()) return false;
    if (!pruned_) {
        remove_older_copies();
        pruned_ = true;
    }
    if (!write_scene_files(cad_path(), scene, limits)) return false;
    // The name the scene had, for a restore to give it again; none for a
    // scene never saved.
    const std::string& name = scene.scene_file_name;
    if (name.empty()) return ::unlink(path_of(name_extension).c_str()) == 0 || errno == ENOENT;
    return write_whole_file(path_of(name_extension),
                            [&name](std::FILE* out) { std::fprintf(out, "%s\r\n", name.c_str()); })
        .ok();
}

void RecoveryCopy::remove() {
    if (!enabled()) return;
    for (std::string_view extension : copy_extensions) ::unlink(path_of(extension).c_str());
    for (std::string_view extension : extra_extensions) ::unlink(path_of(extension).c_str());
    end_cleanly();
}

RecoveryCopy RecoveryCopy::successor(std::time_t now, long process_id) const {
    if (!enabled()) return {};
    // Stamps order by their time first: a later one sorts after this copy,
    // so pruning takes this one before the copy that follows it.
    const FolderStamps stamps = stamps_in(folder_);
    for (;; ++now) {
        const std::string stem = session_stamp(now, process_id);
        if (stem != stamp_ && !older(stem, stamp_) && !stamps.with_copy.contains(stem) &&
            !stamps.with_marker.contains(stem))
            return RecoveryCopy(folder_, stem);
    }
}

void RecoveryCopy::end_cleanly() {
    if (!enabled()) return;
    if (lock_fd_ >= 0) ::unlink(path_of(marker_extension).c_str());
    release_lock();
}

}  // namespace molvex
