// Opening files for reading, the place of a file a record names against
// the scene's folder, and whole texts read up to a bound.
#include "platform/files/reading.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/files/names.h"

namespace molvex {

namespace fs = std::filesystem;

namespace {

// Reads until the end, an error or max_bytes + 1 bytes: one byte more than
// allowed tells a text that is too long.
TextRead read_up_to(int fd, std::size_t max_bytes, std::string& text) {
    text.clear();
    char block[1 << 16];
    for (;;) {
        const std::size_t room = std::min(sizeof block, max_bytes + 1 - text.size());
        const ssize_t n = ::read(fd, block, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TextRead::failed;
        if (n == 0) return TextRead::done;
        text.append(block, static_cast<std::size_t>(n));
        if (text.size() > max_bytes) {
            text.resize(max_bytes);
            return TextRead::too_long;
        }
    }
}

// A descriptor opened without waiting, so that neither the open nor a read
// of a pipe can block: takes it back to ordinary reads that wait.
void wait_on_reads(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Editors on some systems begin a UTF-8 text with a byte-order mark. Every
// file opened here is read as text, and the mark is no part of it: left in,
// it would stick to the first word (a record's type, a first number).
void skip_byte_order_mark(int fd) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    char start[3] = {};
    if (::pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(mark.size()) &&
        std::string_view(start, sizeof start) == mark)
        ::lseek(fd, static_cast<off_t>(mark.size()), SEEK_SET);
}

// The current folder with every link resolved: the scene's folder. Empty
// when it cannot be told (it was removed), and then no file lies in it.
fs::path real_current_folder() {
    std::error_code error;
    fs::path here = fs::canonical(fs::current_path(error), error);
    return error ? fs::path() : here;
}

// Whether a path with every link resolved is the folder or lies below it,
// compared part by part ("/a/bc" is not below "/a/b").
bool lies_within(const fs::path& folder, const fs::path& real) {
    if (folder.empty() || real.empty()) return false;
    return std::mismatch(folder.begin(), folder.end(), real.begin(), real.end()).first == folder.end();
}

}  // namespace

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_), info_(other.info_) { other.fd_ = -1; }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        info_ = other.info_;
        other.fd_ = -1;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* into, std::size_t room) {
    if (fd_ < 0) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, into, room);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

std::size_t InputFile::read_at(char* into, std::size_t room, std::uint64_t offset) const {
    if (fd_ < 0 || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
    for (;;) {
        const ssize_t n = ::pread(fd_, into, room, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

std::uint64_t InputFile::position() const {
    const off_t at = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool InputFile::unchanged() const {
    struct stat now {};
    return fd_ >= 0 && ::fstat(fd_, &now) == 0 && now.st_size == info_.st_size &&
           now.st_mtim.tv_sec == info_.st_mtim.tv_sec && now.st_mtim.tv_nsec == info_.st_mtim.tv_nsec;
}

int InputFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

InputFile open_input_file(std::string_view name) {
    InputFile file;
    const std::string path = find_file_ignoring_case(name);
    if (path.empty()) return file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return file;
    }
    wait_on_reads(fd);
    skip_byte_order_mark(fd);
    file.fd_ = fd;
    file.info_ = info;
    return file;
}

bool lies_outside_scene_folder(std::string_view name) {
    const std::string path = find_record_file(name);
    if (path.empty()) return false;
    // The links resolved as far as the path is there; the rest, a file not
    // there yet, taken as named with its ".." steps.
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::absolute(path, error), error);
    return error || !lies_within(real_current_folder(), real);
}

std::optional<std::string> readable_record_file(std::string_view name, OutsideReads reads) {
    const std::string path = find_record_file(name);
    if (path.empty()) return std::nullopt;
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) return std::nullopt;
    if (reads == OutsideReads::refused && !lies_within(real_current_folder(), real)) return std::nullopt;
    return real.string();
}

InputFile open_record_file(std::string_view name, OutsideReads reads) {
    const std::string path = find_record_file(name);
    // A file outside is not even opened before the yes: an open alone can
    // act (a pipe's writer goes on, a serial device resets what hangs on it).
    if (reads == OutsideReads::refused && !readable_record_file(name, reads)) return InputFile();
    InputFile file = open_input_file(path);
    if (!file.is_open() || reads == OutsideReads::allowed) return file;
    // Where the file that was opened really lies, whatever led to it (a
    // link changed since the look above); from its name where the system
    // does not tell (no /proc).
    std::error_code error;
    fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(file.fd_), error);
    if (error) real = fs::canonical(path, error);
    if (error || !lies_within(real_current_folder(), real)) return InputFile();
    return file;
}

std::FILE* open_file_for_reading(std::string_view name) {
    InputFile file = open_input_file(name);
    if (!file.is_open()) return nullptr;
    const int fd = file.release();
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) ::close(fd);
    return stream;
}

TextRead read_named_text(std::string_view name, std::size_t max_bytes, std::string& text) {
    const std::string path = find_file_ignoring_case(name);
    if (path.empty()) return TextRead::missing;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return TextRead::missing;
    struct stat info {};
    TextRead result = TextRead::not_a_file;
    if (::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        // A pipe opened without waiting reads as ended until a writer comes;
        // the writer is waited for here, and then every read waits for more.
        pollfd ready{fd, POLLIN, 0};
        if (S_ISFIFO(info.st_mode)) {
            while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
            }
        }
        wait_on_reads(fd);
        result = read_up_to(fd, max_bytes, text);
    }
    ::close(fd);
    return result;
}

TextRead read_descriptor_text(int fd, std::size_t max_bytes, std::string& text) {
    return read_up_to(fd, max_bytes, text);
}

}  // namespace molvex
