// The one file writer: a temporary file beside the target that replaces it
// once complete, or an in-place write where a rename would break a hard
// link or cannot be made, each target checked first against links and
// refusals, and the room of each written in place reserved.
#include "platform/files/writing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files/cleanup.h"
#include "platform/files/names.h"

namespace molvex {

namespace fs = std::filesystem;

namespace {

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
[[nodiscard]] bool copy_bytes(int from, int to, off_t size) {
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
    std::string temp = temporary_file_template(target.folder);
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
        // The failure is told whether or not the old bytes go back: a disk
        // that refuses them leaves nothing more to try.
        [[maybe_unused]] const bool restored = copy_bytes(target.backup, fd, target.old_size);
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

std::optional<std::uint64_t> free_bytes_beside(const std::string& name) {
    const fs::path path(find_file_ignoring_case(name));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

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
