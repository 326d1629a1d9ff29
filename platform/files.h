// The system's file services, standing in for the DOS ones: names that
// ignore case, the directory search of the file browser, opening a file for
// reading and reading a whole text of bounded size, the folder the program
// runs from, and the one writer through which every file the program writes
// reaches the disk.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

namespace molvex {

// Finds a file whatever the case of its name, part by part: the name as
// given when it exists; else each part of its folders and then the last
// part is the entry of the folder before it that matches it ignoring case
// (the first in byte order when several do), or stays as given from the
// first part that matches nothing on. So "sub/tri.raw" finds "Sub/Tri.raw",
// and a new file "sub/new.raw" goes into the folder "Sub".
std::string find_file_ignoring_case(std::string_view name);

// How many times a folder's entries were read to find a name whatever its
// case, since the program started: what was read of a folder is used again
// while the folder stays unchanged.
std::size_t folder_name_reads();
// A folder changed within this many seconds is read afresh at every lookup:
// a change made in the same tick of the file system's clock as the last one
// would leave its times as they were.
inline constexpr int folder_settle_seconds = 2;

// Every entry of the name's folder (found as above) whose name matches the
// last part of the name ignoring case, in byte order, each named with the
// folder as found: all the files that the name could mean.
std::vector<std::string> find_all_ignoring_case(std::string_view name);

// Finds a file named in a record, which may come from a DOS scene: "\" and
// "/" both part the folders, and every part is found whatever its case. The
// same for reading and writing, so a file written under such a name is the
// one read back under it. Only the writers take it as it is; a reader goes
// through readable_record_file or open_record_file below.
std::string find_record_file(std::string_view name);

// True when the name (links followed) is an ordinary file: not a folder, a
// pipe or a device.
bool is_regular_file(const std::string& path);

// Whether a name matches a DOS pattern ("*" any run of characters, "?" one
// character), ignoring case.
bool matches_pattern(std::string_view name, std::string_view pattern);

// The ordinary files of the current folder whose names match the pattern,
// hidden ones (a name beginning with ".") left out, sorted ignoring case
// (names equal but for case in byte order), so the list is the same on
// every machine.
std::vector<std::string> find_matching_files(std::string_view pattern);

// What a folder holds for a browser ("" is the current folder): its
// subfolders and its ordinary files, links followed, hidden ones left out,
// each list sorted as find_matching_files sorts.
struct BrowsedFolder {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
BrowsedFolder list_folder(const std::string& folder);

enum class OutsideReads;

// An ordinary file opened for reading: its descriptor, closed with it, and
// what the system says of the file that was opened.
class InputFile {
public:
    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool is_open() const { return fd_ >= 0; }
    const struct stat& info() const { return info_; }
    // Reads up to room bytes into the buffer: the count read, 0 at the end
    // of the file or after an error.
    std::size_t read(char* into, std::size_t room);
    // The same from the given offset of the file, leaving where read()
    // goes on untouched; several threads may read at once.
    std::size_t read_at(char* into, std::size_t room, std::uint64_t offset) const;
    // The offset read() goes on from: past a byte-order mark at the start.
    std::uint64_t position() const;
    // True when the file still has the size and modification time it had
    // when it was opened.
    bool unchanged() const;
    // Hands the descriptor over to the caller, who then closes it.
    int release();

private:
    friend InputFile open_input_file(std::string_view name);
    friend InputFile open_record_file(std::string_view name, OutsideReads reads);
    int fd_ = -1;
    struct stat info_ {};
};

// Opens an ordinary file for reading, the name found whatever its case; an
// InputFile that is not open when there is none. A folder, a pipe, a device
// or a socket counts as none, so a reader never blocks on it or reads it for
// ever: the name is opened without waiting (a pipe with no writer cannot
// hold the open up) and the kind is checked on what was opened, never on a
// name that may change in between. The file is read as text: a UTF-8
// byte-order mark at its start is passed over.
InputFile open_input_file(std::string_view name);
// The files a scene names: the meshes, paths and height-field pictures of
// its records, and its own .TEX and .WRL files beside the .CAD file. A scene
// may come from anyone, and a name may lead anywhere: an absolute name, a
// ".." step (after "/" or "\"), a symbolic link that leaves the folder. Such
// a file is read only once the user has said yes for the scene that is open
// (the scene holds the answer, SceneList::outside_reads). The scene's folder
// is the current folder: the command line makes a scene's folder the current
// one before it opens it, and the file browser lists the current folder.
enum class OutsideReads { refused, allowed };

// Whether the file a record names (found as find_record_file finds it) lies
// outside the scene's folder: its path, every link resolved as far as the
// file is there, is not the current folder's own or below it. A name that
// may be read only with the user's yes.
bool lies_outside_scene_folder(std::string_view name);

// The one way from a name in a scene to the file it names, for a reader.
// The real path of the file (every link resolved) when it is there and the
// scene may read it: it lies in the scene's folder or below it, or anywhere
// once the user has allowed reads outside. None when it is not there or may
// not be read. A program that reads a scene for itself (a render from the
// command line) asks with OutsideReads::refused.
std::optional<std::string> readable_record_file(std::string_view name, OutsideReads reads);
// Opens the file a record names as open_input_file opens a file, under the
// same rule: not open when it may not be read. The place is checked on the
// file that was opened, so a link changed between a check and the open
// cannot lead the read out of the folder.
InputFile open_record_file(std::string_view name, OutsideReads reads);

// The same as a stream, for readers that take a character at a time;
// nullptr when there is no ordinary file.
std::FILE* open_file_for_reading(std::string_view name);
// Closes such a stream: std::unique_ptr<std::FILE, FileCloser> owns one.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// DOS tools ended a text file with Ctrl-Z; what follows it is not text.
inline constexpr int dos_end_of_file = 0x1A;

// What reading a whole text found.
enum class TextRead {
    done,        // the whole text is read
    missing,     // nothing of that name can be opened
    not_a_file,  // a folder, a device or a socket
    too_long,    // more than the most allowed: reading stopped there
    failed,      // an error while reading
};
// Reads the whole text of an ordinary file (the name found whatever its
// case) or of a named pipe (waiting for its writer and reading until the
// writer ends), stopping after max_bytes so that a source that never ends
// costs no more than that.
TextRead read_named_text(std::string_view name, std::size_t max_bytes, std::string& text);
// The same for a descriptor that is already open, whatever it is (standard
// input: a file, a pipe, a terminal or a device).
TextRead read_descriptor_text(int fd, std::size_t max_bytes, std::string& text);

// The bytes that the file system holding the named file's folder has free
// for this user; none when it cannot be told.
std::optional<std::uint64_t> free_bytes_beside(const std::string& name);

// The folder that holds the running program, or "" when it cannot be told.
std::string program_folder();

// Where a file may be written: wherever the caller names it, or, for a name
// read from a record (a record may come from someone else's scene), only
// into the current folder or below it, its folder taken with every link
// resolved. Neither place takes a write through a symbolic link.
enum class WritePlace { anywhere, below_current_folder };

// One file for write_files: its name, found whatever its case unless it is
// exact (the caller has already chosen between names that differ only in
// case), what is written into it, and where it may be. Writing reports its
// faults through the stream. The text may be asked for more than once.
// Where written_status is given, it receives the status of the file once
// its text is in place (its device, inode, size and modification time
// then), when every file was written.
struct FileToWrite {
    std::string name;
    std::function<void(std::FILE*)> write;
    bool exact = false;
    WritePlace place = WritePlace::anywhere;
    struct stat* written_status = nullptr;
};

// Writes several files as one save. First every file's text is made in full
// and stored beside its target (a temporary file named ".molvex-PID-HOST-…",
// flushed and synced); only when all of them are ready does each take its
// target's place, by a rename, after which the folder is synced. Temporary
// files of this machine's processes that no longer run (a session killed
// during a save) are removed at the next write in their folder.
// Where a rename cannot keep the target (its folder is not writable while
// the file is, or the file has other hard links) the text is written over
// the file in place, keeping its inode: the text is made in the temporary
// folder, never whole in memory, and before any target changes the room of
// every such file is reserved on its disk and its old text kept aside. A
// replaced file keeps its mode (and its owner where the system allows); a
// new one gets the mode of a plain create (0666 less the umask). A file with
// no write permission, a folder, a pipe or a device is never written. A
// file-size limit makes a write fail; it does not end the program.
//
// Nothing is ever written through a symbolic link: a target that is one
// (whether it leads into the folder, out of it, to a folder or nowhere), or
// a relative name one of whose folders is one, so that the file would land
// in another folder than the one its name names, is refused before anything
// is made. The folder a relative name names is taken from the current
// folder as it really is; an absolute name's folder (the recovery copy's,
// a private temporary folder, a whole path typed) is taken as it resolves.
//
// Succeeds when every file was written. Fails, naming the file that refused
// as the caller named it, with "NAME is a link: not written" for a link,
// "NAME: FOLDER is a link: not written" for a folder that is one, and "Could
// not write NAME" for any other fault: then, if the failure came
// before the first target changed (every check, every text made and stored,
// every room reserved), no target changed at all; a failure while the
// targets take their places (a rename or an in-place write refused after
// every check passed) leaves the targets already placed new and the others
// as they were, and an in-place write that fails puts the old bytes back.
Outcome write_files(std::span<const FileToWrite> files);
Outcome write_whole_file(const std::string& name, const std::function<void(std::FILE*)>& write);
// The same for a file whose text an encoder makes and may fail to make (a
// picture): the text is made in memory first, and nothing is written
// unless the encoder reports success.
Outcome write_encoded_file(const std::string& name, const std::function<bool(std::FILE*)>& encode);

}  // namespace molvex
