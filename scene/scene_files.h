// The three files of a saved scene, as text: the .CAD file (one record a
// line between double quotes), the .TEX file (one texture name a line
// between double quotes) and the .WRL file (the world limits, two numbers a
// line). They are DOS text files: written with CR LF; read with CR LF or LF,
// a last line without a line end counting as a line. No pixels, no prompts.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/outcome.h"
#include "scene/geometry.h"
#include "scene/records.h"

namespace molvex {

class NumberStream;

// Longest base name of a scene's files, and longest whole file name.
inline constexpr std::size_t base_name_chars = 39;
inline constexpr std::size_t scene_file_name_chars = file_name_chars - 1;

// The name before the first "." of its last part ("scene.old" gives
// "scene", "v1.2/scene.cad" gives "v1.2/scene"); the whole name when that
// part holds no ".".
std::string base_name(std::string_view file_name);
// True when a name may name a scene: its base name is not empty and holds
// at most 39 characters, and the whole name at most 80.
bool usable_scene_name(std::string_view file_name);

// The .CAD file that a scene name means: the name as given when it exists;
// else, of the files that match it ignoring case, the one whose base name
// is the name's exactly ("a.CAD" means "a.cad" beside "A.CAD"); else the
// one find_file_ignoring_case finds.
std::string find_scene_file(std::string_view name);

// The file beside a scene's .CAD file (the name found by find_scene_file)
// that holds its textures (".TEX") or limits (".WRL"). Names that differ
// only in case are one file, but never two files that both exist: a file
// whose base name is the scene's exactly comes first; one whose base name
// differs in case is the scene's only when no other .CAD file has that base
// name exactly (it is then the other scene's). Empty when there is none: a
// save then makes it under the scene's base name exactly.
std::string companion_file(std::string_view cad_name, std::string_view extension);

// The first file that the records name (in record order) lying outside the
// scene's folder (lies_outside_scene_folder), as the record names it; ""
// when every named file lies in the folder.
std::string first_named_file_outside_folder(std::span<const std::string> records);

void write_cad_text(std::FILE* out, const SceneList& scene);
void write_tex_text(std::FILE* out, const SceneList& scene);
void write_wrl_text(std::FILE* out, const WorldRect& limits);
// The three files of a scene, written as one save through the one file
// writer: the .CAD under its name (found whatever its case), the .TEX and
// .WRL beside it (companion_file). A failure, naming the file that refused
// (see write_files), with no file changed, when any cannot be written.
Outcome write_scene_files(const std::string& cad_name, const SceneList& scene, const WorldRect& limits);

// The lines of a .CAD or .TEX file. Every double quote is dropped wherever
// it stands; CR LF and LF end a line alike; a last line without a line end
// is a line; a Ctrl-Z ends the file, as DOS tools wrote it.
struct QuotedLines {
    bool opened = false;
    // False when a line is longer than allowed (or holds a NUL, which no
    // text slot can keep), or when the file has more lines than allowed and
    // the extra lines are refused.
    bool fits = true;
    std::vector<std::string> lines;
};
enum class ExtraLines { refused, ignored };
// Reads up to max_lines lines; a file that cannot be opened (or is no
// ordinary file) gives opened false. The name is found whatever its case.
QuotedLines read_quoted_lines(std::string_view name, std::size_t line_chars, std::size_t max_lines,
                              ExtraLines extra);
QuotedLines parse_quoted_lines(std::string_view text, std::size_t line_chars, std::size_t max_lines,
                               ExtraLines extra);

// Reads up to four numbers as the scanf conversion "%f" does, any white
// space between them, into the limits in order; the limits it does not
// reach stay as they were, and so does a limit whose number is no finite
// float ("nan", "inf", "1e40"). Returns the count of limits taken, or -1
// when the file cannot be opened (or is no ordinary file).
int read_world_limits(std::string_view name, WorldRect& limits);
int read_world_limits(NumberStream& numbers, WorldRect& limits);

}  // namespace molvex
