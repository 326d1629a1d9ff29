// Reading the files the program is given: opening an ordinary file (never
// a folder, a pipe or a device) whatever the case of its name, the one way
// from a name in a scene to its file (outside the scene's folder only once
// the user has said yes), and whole texts of bounded size.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace molvex {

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

}  // namespace molvex
