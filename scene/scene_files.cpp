// Reading and writing the scene's three text files. Reading goes character
// by character and stops as soon as the file is known not to fit, so a huge
// file costs no more than the scene it could hold.
#include "scene/scene_files.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "numbers/number_stream.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"

namespace molvex {

namespace {

constexpr int end_of_text = -1;
// A .WRL file holds two short lines; a small block reads it at once.
constexpr std::size_t world_limits_block_bytes = 4096;

// The lines of a text that next() gives one character at a time, with
// end_of_text at its end; a Ctrl-Z ends it too. Each line comes without
// its double quotes and its line end: LF, or CR LF (a CR that the text's end
// follows as well; any other CR is a character of the line).
template <typename Next>
class QuotedLineReader {
public:
    QuotedLineReader(Next next, std::size_t line_chars) : next_(next), line_chars_(line_chars) {}

    // Whether a line follows: any character starts one, a quote or a line
    // end included.
    bool more() { return peek() != end_of_text; }

    // The next line; false, reading no further, when it holds a NUL (no text
    // slot can keep one) or more than line_chars characters.
    bool read(std::string& line) {
        line.clear();
        for (int c = take(); c != end_of_text && c != '\n'; c = take()) {
            if (c == '"') continue;
            if (c == '\r' && (peek() == '\n' || peek() == end_of_text)) continue;
            line += static_cast<char>(c);
            if (c == '\0' || line.size() > line_chars_) return false;
        }
        return true;
    }

private:
    int peek() {
        if (!ahead_) {
            const int c = ended_ ? end_of_text : next_();
            ended_ = c == end_of_text || c == dos_end_of_file;
            ahead_ = ended_ ? end_of_text : c;
        }
        return *ahead_;
    }
    int take() {
        const int c = peek();
        ahead_.reset();
        return c;
    }

    Next next_;
    std::size_t line_chars_;
    std::optional<int> ahead_;
    bool ended_ = false;
};

template <typename Next>
QuotedLines read_lines(Next next, std::size_t line_chars, std::size_t max_lines, ExtraLines extra) {
    QuotedLines result;
    result.opened = true;
    if (max_lines == 0 && extra == ExtraLines::ignored) return result;
    QuotedLineReader<Next> reader(next, line_chars);
    std::string line;
    while (reader.more()) {
        // Any character after the last line wanted starts a line too many.
        if (result.lines.size() == max_lines || !reader.read(line)) {
            result.fits = false;
            break;
        }
        result.lines.push_back(line);
        if (result.lines.size() == max_lines && extra == ExtraLines::ignored) break;
    }
    return result;
}

void write_quoted(std::FILE* out, const std::string& text) {
    std::fputc('"', out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputs("\"\r\n", out);
}

}  // namespace

std::string base_name(std::string_view file_name) {
    const std::size_t last_part = file_name.rfind('/');
    const std::size_t dot = file_name.find('.', last_part == std::string_view::npos ? 0 : last_part + 1);
    return std::string(file_name.substr(0, dot));
}

std::string find_scene_file(std::string_view name) {
    const std::vector<std::string> found = find_all_ignoring_case(name);
    for (const std::string& file : found)
        if (file == name) return file;
    const std::string base = base_name(name);
    for (const std::string& file : found)
        if (base_name(file) == base) return file;
    return find_file_ignoring_case(name);
}

std::string companion_file(std::string_view cad_name, std::string_view extension) {
    const std::string cad = find_scene_file(cad_name);
    const std::string base = base_name(cad);
    const std::string wanted = base + std::string(extension);
    const std::vector<std::string> found = find_all_ignoring_case(wanted);
    // The scene's own: its base name exactly, the extension in any case.
    for (const std::string& name : found)
        if (name == wanted) return name;
    for (const std::string& name : found)
        if (base_name(name) == base) return name;
    // A base name in another case: a scene copied from DOS, unless another
    // scene has that base name exactly.
    for (const std::string& name : found) {
        const std::string other = base_name(name);
        bool other_scene = false;
        for (const std::string& scene : find_all_ignoring_case(other + ".CAD"))
            other_scene = other_scene || (scene != cad && base_name(scene) == other);
        if (!other_scene) return name;
    }
    return "";
}

std::string first_named_file_outside_folder(std::span<const std::string> records) {
    for (const std::string& record : records) {
        const ParsedRecord parsed = parse_record(record);
        if (!names_file(parsed.type)) continue;
        const std::string_view name = record_word(parsed.words, 2);
        if (!name.empty() && lies_outside_scene_folder(name)) return std::string(name);
    }
    return "";
}

Outcome write_scene_files(const std::string& cad_name, const SceneList& scene, const WorldRect& limits) {
    const std::string cad = find_scene_file(cad_name);
    // A companion not there yet is made under the scene's base name exactly.
    auto companion = [&](std::string_view extension) {
        const std::string found = companion_file(cad, extension);
        return found.empty() ? base_name(cad) + std::string(extension) : found;
    };
    const FileToWrite files[] = {
        {cad, [&](std::FILE* out) { write_cad_text(out, scene); }, true},
        {companion(".TEX"), [&](std::FILE* out) { write_tex_text(out, scene); }, true},
        {companion(".WRL"), [&](std::FILE* out) { write_wrl_text(out, limits); }, true},
    };
    return write_files(files);
}

bool usable_scene_name(std::string_view file_name) {
    const std::string base = base_name(file_name);
    return !base.empty() && !base.ends_with('/') && base.size() <= base_name_chars &&
           file_name.size() <= scene_file_name_chars;
}

void write_cad_text(std::FILE* out, const SceneList& scene) {
    for (const ObjectRecord& record : scene.used_records()) write_quoted(out, record);
}

void write_tex_text(std::FILE* out, const SceneList& scene) {
    for (const int i : scene.objects()) write_quoted(out, scene.texture(i));
}

void write_wrl_text(std::FILE* out, const WorldRect& limits) {
    std::fprintf(out, "%f %f\r\n", static_cast<double>(limits.xmin), static_cast<double>(limits.ymin));
    std::fprintf(out, "%f %f\r\n", static_cast<double>(limits.xmax), static_cast<double>(limits.ymax));
}

QuotedLines read_quoted_lines(std::string_view name, std::size_t line_chars, std::size_t max_lines,
                              ExtraLines extra) {
    const std::unique_ptr<std::FILE, FileCloser> file(open_file_for_reading(name));
    if (!file) return {};
    return read_lines([&] { return std::getc(file.get()); }, line_chars, max_lines, extra);
}

QuotedLines parse_quoted_lines(std::string_view text, std::size_t line_chars, std::size_t max_lines,
                               ExtraLines extra) {
    std::size_t next = 0;
    return read_lines([&] { return next < text.size() ? static_cast<unsigned char>(text[next++]) : end_of_text; },
                      line_chars, max_lines, extra);
}

int read_world_limits(std::string_view name, WorldRect& limits) {
    InputFile file = open_input_file(name);
    if (!file.is_open()) return -1;
    NumberStream numbers(file, world_limits_block_bytes);
    return read_world_limits(numbers, limits);
}

int read_world_limits(NumberStream& numbers, WorldRect& limits) {
    int taken = 0;
    for (float* limit : {&limits.xmin, &limits.ymin, &limits.xmax, &limits.ymax}) {
        float value = 0;
        if (!numbers.next(value)) break;
        // "nan" or a number beyond the float range would leave a view that
        // neither zooms nor pans, and be saved back as it was read.
        if (!std::isfinite(value)) continue;
        *limit = value;
        ++taken;
    }
    return taken;
}

}  // namespace molvex
