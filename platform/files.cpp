// File services: names that ignore case, the browser's directory search,
// opening files for reading and reading whole texts of bounded size, the
// program's own folder, and the one file writer (a temporary file beside the
// target that replaces it once complete, or an in-place write where a rename
// would break a hard link or cannot be made).
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace molvex {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Ignoring case first gives "a.cad", "B.CAD", "c.cad" rather than all
// capitals before all small letters; names equal but for case then stand in
// byte order, so the order never depends on the directory.
bool before_ignoring_case(const std::string& a, const std::string& b) {
    const auto [x, y] =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) { return lower(p) == lower(q); });
    if (x == a.end() || y == b.end()) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
    return static_cast<unsigned char>(lower(*x)) < static_cast<unsigned char>(lower(*y));
}

// The mode a new file gets from open(2): 0666 less the process's mask. The
// program has one thread, so reading the mask by setting it is safe.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool has_write_permission(const struct stat& info) { return (info.st_mode & 0222) != 0; }

// Writes all the bytes at the offset, going on after short writes.
bool write_all_at(int fd, const char* bytes, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the first size bytes of one file over the start of another, a
// block at a time, so that a text of any size costs one block of memory.
bool copy_bytes(int from, int to, off_t size) {
    std::vector<char> block(std::size_t{1} << 16);
    for (off_t done = 0; done < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(block.size()), size - done));
        const ssize_t n = ::pread(from, block.data(), want, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!write_all_at(to, block.data(), static_cast<std::size_t>(n), done)) return false;
        done += n;
    }
    return true;
}

// A file with no name in the temporary folder ($TMPDIR, or /tmp when that
// takes none), gone when closed: room for a text that must not be held in
// memory.
int anonymous_file() {
    const char* tmpdir = std::getenv("TMPDIR");
    for (const std::string& folder : {std::string(tmpdir != nullptr ? tmpdir : ""), std::string("/tmp")}) {
        if (folder.empty()) continue;
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        // A file system without unnamed files: a named one, unlinked at once.
        std::string name = folder + "/.molvex-spool-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
    }
    return -1;
}

std::string host_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "host";
    return name;
}

// Temporary files beside a target are named ".molvex-PID-HOST-XXXXXX", so
// that one left behind by a process that was killed can be told from one
// still being written.
constexpr std::string_view temporary_prefix = ".molvex-";

std::string temporary_template(const fs::path& folder) {
    return (folder / (std::string(temporary_prefix) + std::to_string(::getpid()) + "-" + host_name() + "-XXXXXX"))
        .string();
}

// Removes the temporary files of this machine's processes that no longer
// run: a session killed during a save leaves its file, and the next write
// in that folder takes it away. A file of a process that still runs, or of
// another machine sharing the folder, is left alone.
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

// Stores the folder's entries (a rename, a new file) on the disk. A folder
// that cannot be synced still holds them; the sync only hastens it.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// One target of a save, from its check to its place.
struct Target {
    fs::path path;
    fs::path folder;
    bool exists = false;
    struct stat old {};
    bool in_place = false;
    std::string temp;  // the text stored beside the target, when renamed
    // When written in place: the new text in the temporary folder, the
    // target opened once its room is reserved, and its old text kept aside
    // until the new one is in place.
    int spool = -1;
    off_t spool_size = 0;
    int fd = -1;
    int backup = -1;
    off_t old_size = 0;
    bool reserved = false, placed = false;
    // A folder of the name that is a symbolic link, when that refused it.
    fs::path link_folder;
    // The file's status once its new text is in place.
    struct stat status {};

    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        if (!temp.empty()) ::unlink(temp.c_str());
        // A save given up after the room was reserved hands the room back:
        // punched out past the end, and the file cut at its own length,
        // which is how ext4 gives back blocks kept past the end.
        if (reserved && !placed && spool_size > old_size) {
            ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old_size, spool_size - old_size);
            struct stat now {};
            [[maybe_unused]] const bool cut = ::fstat(fd, &now) == 0 && ::ftruncate(fd, now.st_size) == 0;
        }
        for (const int open_fd : {spool, fd, backup})
            if (open_fd >= 0) ::close(open_fd);
    }
};

// True when the name is no symbolic link and its folder, every link
// resolved, is the current folder or one below it. A folder that is not
// there takes no file either.
bool lies_below_current_folder(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return false;
    std::error_code error;
    const fs::path here = fs::canonical(fs::current_path(error), error);
    if (error) return false;
    const fs::path folder = fs::canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
    if (error) return false;
    return std::mismatch(here.begin(), here.end(), folder.begin(), folder.end()).first == here.end();
}

bool is_symbolic_link(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The first folder of a relative name, from the current folder on, that is
// a symbolic link: the file would land in another folder than the one the
// name names. None for an absolute name, whose folder was chosen as it
// resolves (the recovery copy's folder, a private temporary folder, a whole
// path typed by the user), and none once a part is not there.
std::optional<fs::path> link_on_the_way(const fs::path& path) {
    if (path.is_absolute() || !path.has_parent_path()) return std::nullopt;
    fs::path at;
    for (const fs::path& part : path.parent_path()) {
        at /= part;
        if (part == "." || part == "..") continue;
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) return std::nullopt;
        if (S_ISLNK(info.st_mode)) return at;
    }
    return std::nullopt;
}

// Why a target is not written.
enum class Refusal { none, link, failed };

// Decides where and how a file is written, or refuses it: the name is found
// whatever its case, and a target that is a symbolic link, or that a link
// among its folders would put into another folder, is never written. A
// received folder may hold links planted to lead a save onto the user's
// other files; a rename would only replace the link, but writing in place
// or through a linked folder would not.
Refusal plan(const FileToWrite& file, Target& target) {
    const std::string& name = file.name;
    if (name.empty()) return Refusal::failed;
    const fs::path path(file.exact ? name : find_file_ignoring_case(name));
    if (is_symbolic_link(path)) return Refusal::link;
    if (const std::optional<fs::path> link = link_on_the_way(path)) {
        target.link_folder = *link;
        return Refusal::link;
    }
    if (file.place == WritePlace::below_current_folder && !lies_below_current_folder(path)) return Refusal::failed;
    target.path = path;
    target.folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    const bool folder_writable = ::access(target.folder.c_str(), W_OK | X_OK) == 0;
    if (::lstat(path.c_str(), &target.old) != 0) {
        // Nothing there yet: the folder must take a new file.
        return errno == ENOENT && folder_writable ? Refusal::none : Refusal::failed;
    }
    target.exists = true;
    // A file the user may not write is never replaced, and one the user made
    // read-only not even by a user whom the system would let write it (root).
    if (!S_ISREG(target.old.st_mode) || !has_write_permission(target.old)) return Refusal::failed;
    if (::access(path.c_str(), W_OK) != 0) return Refusal::failed;
    // A rename gives the name a new inode: another hard link would keep the
    // old text, so such a file is written where it is.
    target.in_place = target.old.st_nlink > 1 || !folder_writable;
    return Refusal::none;
}

// Makes the text in a temporary file beside the target, flushed and synced.
// Returns false when the temporary file cannot be made there.
bool prepare_temporary(Target& target, const std::function<void(std::FILE*)>& write, bool& written) {
    remove_abandoned_temporaries(target.folder);
    std::string temp = temporary_template(target.folder);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    target.temp = temp;
    if (target.exists) {
        // Best effort: only a privileged user may give a file away.
        [[maybe_unused]] const int owned = ::fchown(fd, target.old.st_uid, target.old.st_gid);
        ::fchmod(fd, target.old.st_mode & 07777);
    } else {
        ::fchmod(fd, new_file_mode());
    }
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        written = false;
        return true;
    }
    write(out);
    // The status taken now stays the file's: the rename that puts it in
    // place changes neither its inode, its size nor its modification time.
    bool ok = std::fflush(out) == 0 && std::ferror(out) == 0 && ::fsync(fd) == 0 && ::fstat(fd, &target.status) == 0;
    ok = std::fclose(out) == 0 && ok;
    written = ok;
    return true;
}

// Makes the text in the temporary folder, for a target written in place:
// never whole in memory, however large it is.
bool prepare_spool(Target& target, const std::function<void(std::FILE*)>& write) {
    target.spool = anonymous_file();
    if (target.spool < 0) return false;
    const int stream_fd = ::dup(target.spool);
    std::FILE* out = stream_fd >= 0 ? ::fdopen(stream_fd, "wb") : nullptr;
    if (out == nullptr) {
        if (stream_fd >= 0) ::close(stream_fd);
        return false;
    }
    write(out);
    bool ok = std::fflush(out) == 0 && std::ferror(out) == 0;
    ok = std::fclose(out) == 0 && ok;
    struct stat info {};
    ok = ok && ::fstat(target.spool, &info) == 0;
    target.spool_size = info.st_size;
    return ok;
}

// Before any file of a save changes: opens a target written in place and
// makes sure that its new text will go in whole. The disk keeps room for
// all of it (where the file system can say so), the size is within what
// the process may write, and the old text is kept aside, so that a write
// failing part of the way can still be undone. Nothing of the file changes.
bool reserve(Target& target) {
    target.fd = ::open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (target.fd < 0) return false;
    struct stat now {};
    if (::fstat(target.fd, &now) != 0 || !S_ISREG(now.st_mode)) return false;
    target.old_size = now.st_size;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(target.spool_size) > limit.rlim_cur)
        return false;
    if (target.spool_size > 0) {
        if (::fallocate(target.fd, FALLOC_FL_KEEP_SIZE, 0, target.spool_size) == 0) target.reserved = true;
        else if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    }
    target.backup = anonymous_file();
    return target.backup >= 0 && copy_bytes(target.fd, target.backup, target.old_size);
}

bool prepare(Target& target, const std::function<void(std::FILE*)>& write) {
    if (!target.in_place) {
        bool written = false;
        if (prepare_temporary(target, write, written)) return written;
        // The folder refused the temporary file after all (a file system
        // that allows no new entries, say): an existing file takes the text
        // in place.
        if (!target.exists) return false;
        target.in_place = true;
    }
    return prepare_spool(target, write);
}

// Writes the text over the file, keeping its inode, and cuts it to length.
// A write that fails part of the way puts the old bytes back.
bool place_in_place(Target& target) {
    const int fd = target.fd;
    target.placed = true;
    const bool ok = copy_bytes(target.spool, fd, target.spool_size) && ::ftruncate(fd, target.spool_size) == 0 &&
                    ::fsync(fd) == 0 && ::fstat(fd, &target.status) == 0;
    if (!ok) {
        copy_bytes(target.backup, fd, target.old_size);
        if (::ftruncate(fd, target.old_size) == 0) ::fsync(fd);
    }
    return ok;
}

bool place(Target& target) {
    if (target.in_place) return place_in_place(target);
    if (std::rename(target.temp.c_str(), target.path.c_str()) != 0) return false;
    target.temp.clear();
    sync_folder(target.folder);
    return true;
}

}  // namespace

namespace {

bool exists_as_named(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Ignoring case first, then in byte order: names equal but for case stand
// together, the first in byte order leading them.
bool folded_before(std::string_view a, std::string_view b) {
    const auto [x, y] =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) { return lower(p) == lower(q); });
    if (x == a.end() || y == b.end()) return a.size() != b.size() ? a.size() < b.size() : a < b;
    return static_cast<unsigned char>(lower(*x)) < static_cast<unsigned char>(lower(*y));
}

// What was read of one folder: its entries in the order above, and the
// folder's identity and times when it was read, which say whether it may
// have changed since.
struct FolderListing {
    std::string folder;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    std::vector<std::string> entries;
};

// The folders read last. A redraw or an export looks up names in a few
// folders, many times over; a folder of more entries than this is read
// afresh each time rather than held.
constexpr std::size_t kept_listings = 4;
constexpr std::size_t most_entries_kept = 1000000;
std::vector<FolderListing> listings;
std::size_t folder_reads = 0;
// The folders read last and the count of readings, for any thread.
std::mutex listings_lock;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool unchanged(const FolderListing& listing, const std::string& folder, const struct stat& info) {
    return listing.folder == folder && listing.device == info.st_dev && listing.inode == info.st_ino &&
           same_time(listing.modified, info.st_mtim) && same_time(listing.changed, info.st_ctim);
}

// Whether the folder's last change lies far enough before the moment its
// reading began that a later change cannot carry the same times.
bool settled(const struct stat& info, const timespec& read_at) {
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    const long long last = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    return last + folder_settle_seconds * 1000000000LL < nanoseconds(read_at);
}

FolderListing read_listing(const std::string& folder, const struct stat& info) {
    ++folder_reads;
    FolderListing listing{folder, info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, {}};
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        listing.entries.push_back(entry->path().filename().string());
    std::sort(listing.entries.begin(), listing.entries.end(), folded_before);
    return listing;
}

// The entries whose names match the part ignoring case: they stand
// together in the listing, in byte order.
std::vector<std::string> entries_in(const FolderListing& listing, std::string_view part) {
    auto at = std::lower_bound(
        listing.entries.begin(), listing.entries.end(), part, [](const std::string& entry, std::string_view p) {
            const auto [x, y] = std::mismatch(entry.begin(), entry.end(), p.begin(), p.end(),
                                              [](char e, char q) { return lower(e) == lower(q); });
            if (x == entry.end() || y == p.end()) return entry.size() < p.size();
            return static_cast<unsigned char>(lower(*x)) < static_cast<unsigned char>(lower(*y));
        });
    std::vector<std::string> found;
    for (; at != listing.entries.end() && same_ignoring_case(*at, part); ++at) found.push_back(*at);
    return found;
}

// The entries of the folder whose names match the part ignoring case, in
// byte order. What was read of a folder serves again while the folder's
// times say it is unchanged, so a hundred records naming missing files in a
// folder of 200,000 cost one reading of it, not a hundred at every redraw.
std::vector<std::string> entries_ignoring_case(const std::string& given_folder, std::string_view part) {
    const std::string folder = given_folder.empty() ? "." : given_folder;
    timespec read_at{};
    ::clock_gettime(CLOCK_REALTIME, &read_at);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    const std::lock_guard guard(listings_lock);
    for (const FolderListing& listing : listings)
        if (unchanged(listing, folder, info)) return entries_in(listing, part);
    FolderListing listing = read_listing(folder, info);
    std::vector<std::string> found = entries_in(listing, part);
    if (settled(info, read_at) && listing.entries.size() <= most_entries_kept) {
        std::erase_if(listings, [&](const FolderListing& kept) { return kept.folder == folder; });
        if (listings.size() == kept_listings) listings.erase(listings.begin());
        listings.push_back(std::move(listing));
    }
    return found;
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

}  // namespace

std::string find_file_ignoring_case(std::string_view name) {
    const std::string given(name);
    if (name.empty() || exists_as_named(given)) return given;
    // The name is rebuilt part by part, its separators kept as they stand.
    std::string found;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        const std::string folder = found;
        found += part;
        if (!part.empty() && part != "." && part != ".." && !exists_as_named(found)) {
            // The first in byte order when several match; when nothing
            // does, the rest of the name stays as given.
            const std::vector<std::string> entries = entries_ignoring_case(folder, part);
            if (entries.empty()) return folder + std::string(name.substr(start));
            found = folder + entries.front();
        }
        if (end == name.size()) break;
        found += '/';
        start = end + 1;
    }
    return found;
}

std::size_t folder_name_reads() {
    const std::lock_guard guard(listings_lock);
    return folder_reads;
}

std::vector<std::string> find_all_ignoring_case(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::string folder =
        slash == std::string_view::npos ? "" : find_file_ignoring_case(name.substr(0, slash + 1));
    std::vector<std::string> found = entries_ignoring_case(folder, part);
    for (std::string& entry : found) entry.insert(0, folder);
    return found;
}

std::string find_record_file(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return find_file_ignoring_case(slashed);
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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

namespace {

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

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // The usual two-pointer match: on a mismatch after a "*", the star takes
    // one more character and the rest is tried again.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> find_matching_files(std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with('.') || !matches_pattern(name, pattern) || !is_regular_file(name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), before_ignoring_case);
    return names;
}

BrowsedFolder list_folder(const std::string& folder) {
    BrowsedFolder listing;
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    for (fs::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        struct stat info {};
        if (name.starts_with('.') || ::stat(entry->path().c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) listing.folders.push_back(name);
        if (S_ISREG(info.st_mode)) listing.files.push_back(name);
    }
    std::sort(listing.folders.begin(), listing.folders.end(), before_ignoring_case);
    std::sort(listing.files.begin(), listing.files.end(), before_ignoring_case);
    return listing;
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

std::optional<std::uint64_t> free_bytes_beside(const std::string& name) {
    const fs::path path(find_file_ignoring_case(name));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string program_folder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return exe.parent_path().string();
}

namespace {

// Past a file-size limit ("ulimit -f") the system ends the process with
// SIGXFSZ unless the signal is ignored. Ignored while files are written, a
// file too large is a write that fails, and the save is refused whole.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &old_);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &old_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
};

}  // namespace

Outcome write_files(std::span<const FileToWrite> files) {
    const FileSizeSignalIgnored size_limit_fails_writes;
    const auto failed = [](const FileToWrite& file) { return Outcome::failure("Could not write " + file.name); };
    std::vector<Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Refusal refusal = plan(files[i], targets[i]);
        if (refusal == Refusal::link && targets[i].link_folder.empty())
            return Outcome::failure(files[i].name + " is a link: not written");
        if (refusal == Refusal::link)
            return Outcome::failure(files[i].name + ": " + targets[i].link_folder.string() +
                                    " is a link: not written");
        if (refusal == Refusal::failed) return failed(files[i]);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!prepare(targets[i], files[i].write)) return failed(files[i]);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (targets[i].in_place && !reserve(targets[i])) return failed(files[i]);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!place(targets[i])) return failed(files[i]);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].written_status) *files[i].written_status = targets[i].status;
    return Outcome::success();
}

Outcome write_whole_file(const std::string& name, const std::function<void(std::FILE*)>& write) {
    const FileToWrite file{name, write};
    return write_files(std::span<const FileToWrite>(&file, 1));
}

Outcome write_encoded_file(const std::string& name, const std::function<bool(std::FILE*)>& encode) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&bytes, &size);
    if (!memory) return Outcome::failure("Could not write " + name);
    const bool encoded = encode(memory);
    const bool made = std::fclose(memory) == 0 && encoded;
    const std::unique_ptr<char, decltype(&std::free)> text(bytes, &std::free);
    if (!made) return Outcome::failure("Could not write " + name);
    return write_whole_file(name, [&](std::FILE* out) { std::fwrite(text.get(), 1, size, out); });
}

}  // namespace molvex
