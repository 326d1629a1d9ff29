// Fuzz target: the readers of a scene's files. The text as a .CAD or .TEX
// file (its lines between double quotes) under every limit the commands
// use, and as a .WRL file (up to four numbers).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "numbers/number_stream.h"
#include "scene/records.h"
#include "scene/scene_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;

void check_lines(std::string_view text, std::size_t line_chars, std::size_t max_lines, molvex::ExtraLines extra) {
    const molvex::QuotedLines read = molvex::parse_quoted_lines(text, line_chars, max_lines, extra);
    require(read.opened, "a text is always open");
    if (!read.fits) return;
    require(read.lines.size() <= max_lines, "no more lines than allowed");
    for (const std::string& line : read.lines) {
        require(line.size() <= line_chars, "no line longer than allowed");
        require(line.find('"') == std::string::npos, "double quotes are dropped");
        require(line.find('\0') == std::string::npos, "no NUL in a line that fits");
        require(line.find('\n') == std::string::npos, "a line holds no line feed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{molvex::max_objects}}) {
        check_lines(text, molvex::record_chars, room, molvex::ExtraLines::refused);
        check_lines(text, molvex::texture_chars, room, molvex::ExtraLines::ignored);
    }
    molvex::WorldRect limits = {-1, -2, 3, 4};
    molvex::NumberStream numbers(text);
    const int read = molvex::read_world_limits(numbers, limits);
    require(read >= 0 && read <= 4, "at most four limits");
    // A number that is no finite float is passed over: its limit stays and
    // the next number goes to the next limit.
    const float before[4] = {-1, -2, 3, 4};
    const float after[4] = {limits.xmin, limits.ymin, limits.xmax, limits.ymax};
    int changed = 0;
    for (int i = 0; i < 4; ++i) {
        const float limit = after[i];
        require(std::isfinite(limit), "every limit stays finite");
        if (limit != before[i]) ++changed;
    }
    require(changed <= read, "no more limits changed than taken");
    return 0;
}
