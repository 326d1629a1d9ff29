// Names as the system's DOS heritage takes them: a file found whatever the
// case of its name (every part of it, a folder's names read once and used
// again while its times say it is unchanged), a name from a record with "\\"
// between its parts, the DOS patterns of the file browser's search, and the
// folder the program runs from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace molvex {

// Whether two names are the same but for the case of their ASCII letters.
bool same_ignoring_case(std::string_view a, std::string_view b);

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

// The folder that holds the running program, or "" when it cannot be told.
std::string program_folder();

}  // namespace molvex
