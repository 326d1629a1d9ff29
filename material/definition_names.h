// The names of a definition file (TEXTURES.DEF, COLORS.DEF): words parted
// by white space, read a character at a time up to the most a list offers,
// so a file of any size costs no more than the names it gives.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace molvex {

inline constexpr std::size_t max_definition_names = 150;
inline constexpr std::size_t definition_name_chars = 19;

// The names of a definition file's text: words parted by white space, in
// file order, duplicates kept; a word longer than 19 characters is skipped,
// never cut; at most 150 names. A Ctrl-Z ends the text.
std::vector<std::string> read_definition_names(std::string_view text);
// The same, read from an open file.
std::vector<std::string> read_definition_names(std::FILE* file);

}  // namespace molvex
