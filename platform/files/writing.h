// The one writer of every file the program writes: several files saved as
// one, each through a temporary file beside it or written in place, never
// through a symbolic link; and the room a file's disk has free.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/base/outcome.h"

namespace molvex {

// The bytes that the file system holding the named file's folder has free
// for this user; none when it cannot be told.
std::optional<std::uint64_t> free_bytes_beside(const std::string& name);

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
