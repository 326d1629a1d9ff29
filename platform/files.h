// The system's file services, standing in for the DOS ones: names that
// ignore case, the directory search of the file browser, opening a text
// file for reading, the folder the program runs from, and the one writer
// through which every file the program writes reaches the disk.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molvex {

// Finds a file whatever the case of its name: the name as given when it
// exists, else the entry of its folder that matches it ignoring case (the
// first in byte order when several do), else the name as given.
std::string find_file_ignoring_case(std::string_view name);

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

// Opens an ordinary file for reading in binary, the name found whatever its
// case; nullptr when there is none (a folder, a pipe or a device counts as
// none, so a reader never blocks or reads for ever).
std::FILE* open_file_for_reading(std::string_view name);

// The folder that holds the running program, or "" when it cannot be told.
std::string program_folder();

// One file for write_files: its name, found whatever its case, and what is
// written into it. Writing reports its faults through the stream.
struct FileToWrite {
    std::string name;
    std::function<void(std::FILE*)> write;
};

// Writes several files as one save. First every file's text is made in full
// and stored beside its target (a temporary file, flushed and synced); only
// when all of them are ready does each take its target's place, by a rename.
// Where a rename cannot keep the target (its folder is not writable while
// the file is, or the file has other hard links) the text is written over
// the file in place, keeping its inode. A link is followed: the file it
// points to changes. A replaced file keeps its mode (and its owner where the
// system allows); a new one gets the mode of a plain create (0666 less the
// umask). A file with no write permission, a folder, a pipe or a device is
// never written.
//
// Returns true when every file was written. False when any step failed:
// then, if the failure came before the first target changed (every check,
// every text made and stored), no target changed at all; a failure while
// the targets take their places (a rename or an in-place write refused
// after every check passed) leaves the targets already placed new and the
// others as they were, and an in-place write that fails puts the old bytes
// back.
bool write_files(std::span<const FileToWrite> files);
bool write_whole_file(const std::string& name, const std::function<void(std::FILE*)>& write);

}  // namespace molvex
