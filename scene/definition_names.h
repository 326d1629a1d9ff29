// The names of a definition file (TEXTURES.DEF, COLORS.DEF): words parted
// by white space, read a character at a time up to the most a list offers
// or the most of a file that is read, whichever comes first, so a file of
// any size costs no more than a small one.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace molvex {

inline constexpr std::size_t max_definition_names = 150;
inline constexpr std::size_t definition_name_chars = 19;
// The most of a definition file that is read: twenty times what 150 names of
// 19 characters need with their line ends, so a list laid out loosely is
// read whole, and a huge file or one endless word costs no more than this.
inline constexpr std::size_t max_definition_bytes = 64 * 1024;

// The names of a definition file's text: words parted by white space, in
// file order, duplicates kept; a word longer than 19 characters is skipped,
// never cut; at most 150 names, from the first 64 KiB. A Ctrl-Z ends the
// text.
std::vector<std::string> read_definition_names(std::string_view text);
// The same, read from an open file.
std::vector<std::string> read_definition_names(std::FILE* file);

}  // namespace molvex
