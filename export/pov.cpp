// POV-Ray export: the box in which the user picks a raytracer, and the writer
// that turns every record of the scene into POV-Ray source, in scene order.
// The output is DOS text (every line ends with CR LF) and numbers are the
// "%g" form of the single-precision values read from the records.
#include "export/pov.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "path/point_files.h"
#include "shell/app.h"
#include "ui/buttons.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"
#include "view/wireframes.h"
#include "version.h"

namespace molvex {
namespace {

constexpr std::string_view default_export_name = "MOLVEX.OUT";
constexpr std::string_view maker_credit = "(c) 2026 The MOLVEX authors";

// One field of a template: "%g" takes a number, "%s" a text, "%d" a whole
// number. Torus coefficients are computed in extended precision and keep it
// up to their conversion, so they are rounded to six digits only once.
struct Field {
    enum class Kind { number, extended, text, whole };
    Field(double v) : kind(Kind::number), number(v) {}
    Field(long double v) : kind(Kind::extended), extended(v) {}
    Field(std::string_view t) : kind(Kind::text), text(t) {}
    Field(int v) : kind(Kind::whole), whole(v) {}

    Kind kind;
    double number = 0;
    long double extended = 0;
    std::string_view text;
    int whole = 0;
};

// All output goes through one buffer that reaches the file in large blocks:
// a mesh of a million triangles makes nine million numbers, and the cost of
// a stdio call per piece would dominate the export.
class PovWriter {
public:
    explicit PovWriter(std::FILE* out) : out_(out) {}
    PovWriter(const PovWriter&) = delete;
    PovWriter& operator=(const PovWriter&) = delete;
    ~PovWriter() { flush(); }

    // Makes room for n characters after the cursor.
    char* reserve(size_t n)
    {
        if (buffer_.size() - used_ < n) flush();
        return buffer_.data() + used_;
    }
    void commit(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

    // Copies text as it is; no line-end translation.
    void raw(std::string_view s)
    {
        if (s.size() > buffer_.size() - used_) {
            flush();
            if (s.size() > buffer_.size()) {
                std::fwrite(s.data(), 1, s.size(), out_);
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, s.data(), s.size());
        used_ += s.size();
    }

    // Template text: every "\n" ends a DOS line.
    void text(std::string_view s)
    {
        for (size_t end = s.find('\n'); end != std::string_view::npos; end = s.find('\n')) {
            raw(s.substr(0, end));
            raw("\r\n");
            s.remove_prefix(end + 1);
        }
        raw(s);
    }

    void number(double v) { commit(format_pov_number(v, reserve(pov_number_chars))); }

    void flush()
    {
        if (used_ > 0) std::fwrite(buffer_.data(), 1, used_, out_);
        used_ = 0;
    }

private:
    std::FILE* out_;
    size_t used_ = 0;
    std::array<char, 1 << 16> buffer_;
};

// Writes a template, putting the fields in for its "%g", "%s" and "%d" in
// order; texts such as texture names go in exactly as stored. The templates
// hold no other "%".
void put(PovWriter& w, std::string_view tmpl, std::initializer_list<Field> fields = {}) {
    const Field* field = fields.begin();
    for (size_t pos = tmpl.find('%'); pos != std::string_view::npos; pos = tmpl.find('%')) {
        w.text(tmpl.substr(0, pos));
        tmpl.remove_prefix(std::min(pos + 2, tmpl.size()));
        if (field == fields.end()) continue;
        switch (field->kind) {
        case Field::Kind::number: w.number(field->number); break;
        case Field::Kind::text: w.raw(field->text); break;
        case Field::Kind::extended: {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "%Lg", field->extended);
            w.raw(std::string_view(buf, static_cast<size_t>(std::clamp(n, 0, 63))));
            break;
        }
        case Field::Kind::whole: {
            char buf[16];
            w.raw(std::string_view(buf, std::to_chars(buf, buf + sizeof buf, field->whole).ptr - buf));
            break;
        }
        }
        ++field;
    }
    w.text(tmpl);
}

// Word n of a split record, or the empty word when the record is shorter.
std::string_view word(const RecordWords& words, int n) {
    return n >= 1 && n <= std::min(word_count(words), max_words) ? std::string_view(words.slot[n])
                                                                   : std::string_view();
}

float parameter(const RecordWords& words, int n) { return word_value(word(words, n)); }

bool is_opener(std::string_view type) {
    return type == "UNION" || type == "DIFFR" || type == "INTRS" || type == "COMPS";
}

// The comment line and the object wrapper that open a complete object; a
// member of an outermost union, difference or intersection is written bare.
void head(PovWriter& w, bool bare, std::string_view comment, std::string_view wrapper = "object {\n") {
    if (bare) return;
    put(w, comment);
    put(w, wrapper);
}

void tail(PovWriter& w, bool bare, std::string_view texture_line, std::string_view texture) {
    if (bare) return;
    put(w, texture_line, {texture});
    put(w, "}\n\n");
}

void scale_line(PovWriter& w, const float s[3]) {
    if (s[0] != 1 || s[1] != 1 || s[2] != 1) put(w, "    scale <%g  %g  %g>\n", {s[0], s[1], s[2]});
}

void rotate_line(PovWriter& w, const float r[3]) {
    if (r[0] != 0 || r[1] != 0 || r[2] != 0) put(w, "    rotate <%g  %g  %g>\n", {r[0], r[1], r[2]});
}

void translate_line(PovWriter& w, const float t[3]) {
    if (t[0] != 0 || t[1] != 0 || t[2] != 0) put(w, "    translate <%g  %g  %g>\n", {t[0], t[1], t[2]});
}

void transform_lines(PovWriter& w, const Transform& t) {
    scale_line(w, t.scale);
    rotate_line(w, t.rotation);
    translate_line(w, t.translation);
}

// The longest triangle line: fixed text and nine numbers.
constexpr size_t triangle_line_chars = 32 + 9 * pov_number_chars;

char* append(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The hot path of a large mesh: the line is built straight in the buffer.
void triangle_line(PovWriter& w, const Triangle& t) {
    char* p = append(w.reserve(triangle_line_chars), "    triangle{<");
    const Point3* vertices[3] = {&t.v1, &t.v2, &t.v3};
    for (int v = 0; v < 3; ++v) {
        p = format_pov_number(vertices[v]->x, p);
        *p++ = ' ';
        p = format_pov_number(vertices[v]->y, p);
        *p++ = ' ';
        p = format_pov_number(vertices[v]->z, p);
        p = append(p, v < 2 ? std::string_view("> <") : std::string_view(">}\r\n"));
    }
    w.commit(p);
}

// A mesh whose file cannot be opened is left out entirely, comment included.
void write_mesh(PovWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                const Transform& t) {
    const auto mesh = read_mesh_file(find_file_ignoring_case(word(words, 2)));
    if (!mesh || !mesh->opened) return;
    head(w, bare, "// RAW DATA\n", "object{\n");
    put(w, "  union {\n");
    for (const Triangle& triangle : mesh->triangles) triangle_line(w, triangle);
    put(w, "  }\n");
    if (bare) return;
    put(w, "  texture {%s}\n", {texture});
    transform_lines(w, t);
    put(w, "}\n\n");
}

void write_torus(PovWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                 const Transform& t) {
    const long double major = parameter(words, 2);
    const long double minor = parameter(words, 3);
    const long double sum = major * major + minor * minor;
    const long double difference = major * major - minor * minor;
    head(w, bare, "// TORUS\n");
    put(w, "    quartic {\n");
    put(w, "      < 1.0   0.0   0.0    0.0     2.0   0.0   0.0   2.0   0.0    %g\n", {-2 * sum});
    put(w, "        0.0   0.0   0.0    0.0     0.0   0.0   0.0   0.0   0.0    0.0\n");
    put(w, "        1.0   0.0   0.0    2.0     0.0   %g    0.0   0.0   0.0    0.0\n", {2 * difference});
    put(w, "        1.0   0.0   %g     0.0     %g>\n", {-2 * sum, difference * difference});
    transform_lines(w, t);
    put(w, "   }\n");
    tail(w, bare, "   texture { %s }\n", texture);
}

void write_height_field(PovWriter& w, const RecordWords& words, std::string_view texture, bool bare,
                        const Transform& t) {
    head(w, bare, "// HEIGHT_FIELD\n");
    put(w, " // GIF file is assumed, change if necessary\n");
    put(w, "    height_field { gif \"%s\"  water_level 0\n", {word(words, 2)});
    put(w, "    scale <%g %g %g>\n", {t.scale[0] / 2, t.scale[1] / 2, t.scale[2] / 2});
    put(w, "    }\n");
    if (bare) return;
    put(w, "    texture {%s}\n", {texture});
    rotate_line(w, t.rotation);
    translate_line(w, t.translation);
    put(w, "}\n\n");
}

void write_light(PovWriter& w, const Transform& t, std::string_view colour, bool bare) {
    head(w, bare, "// LIGHT_SOURCE\n");
    put(w, "  light_source{<%g %g %g> color %s\n",
        {t.translation[0], t.translation[1], t.translation[2], colour});
    put(w, "    // If you need a spotlight, use the statements below\n");
    put(w, "    // replace ? with proper values\n");
    put(w, "    //spotlight\n");
    put(w, "    //point_at < ? ? ? >\n");
    put(w, "    //radius ?\n");
    put(w, "    //falloff ?\n");
    put(w, "    //tightness ?\n");
    put(w, "  }\n");
    if (!bare) put(w, "}\n\n");
}

void write_object(PovWriter& w, std::string_view record, std::string_view texture, bool bare,
                  int depth) {
    RecordWords words;
    split_record(record, words);
    const std::string_view type = word(words, 1);
    const Transform t = read_transform(words);

    if (type == "PLN") {
        const std::string_view axis = word(words, 2);
        head(w, bare, "// PLANE\n");
        if (axis == "X") put(w, "    quadric {Plane_YZ\n");
        else if (axis == "Y") put(w, "    quadric {Plane_XZ\n");
        else if (axis == "Z") put(w, "    quadric {Plane_XY\n");
        transform_lines(w, t);
        put(w, "    }\n");
        tail(w, bare, "    texture { %s }\n", texture);
    } else if (type == "CYL") {
        const float radius = parameter(words, 2), length = parameter(words, 3);
        head(w, bare, "// CYLINDER\n");
        put(w, " intersection {\n");
        put(w, "  intersection {\n");
        put(w, "    quadric {Cylinder_Y}\n");
        put(w, "    plane {<0.0 1.0 0.0> %g inverse}\n", {-length / 2});
        put(w, "    plane {<0.0 1.0 0.0> %g }\n", {length / 2});
        put(w, "  }\n");
        put(w, "  scale <%g 1 %g>\n", {radius, radius});
        transform_lines(w, t);
        put(w, " }\n");
        tail(w, bare, "    texture { %s }\n", texture);
    } else if (type == "CON") {
        const float radius = parameter(words, 2), length = parameter(words, 3);
        head(w, bare, "// CONE\n");
        put(w, " intersection {\n");
        put(w, "  intersection {Cone_Y\n");
        put(w, "    translate < 0 -1 0 >\n");
        put(w, "   }\n");
        put(w, "   scale <%g %g %g>\n", {radius, length / 2, radius});
        transform_lines(w, t);
        put(w, " }\n");
        tail(w, bare, " texture { %s }\n", texture);
    } else if (type == "SPH") {
        // The product of two floats is exact in double precision.
        const double radius = double(parameter(words, 2)) * double(t.scale[0]);
        head(w, bare, "// SPHERE\n");
        put(w, " sphere {<%g %g %g> %g}\n",
            {t.translation[0], t.translation[1], t.translation[2], radius});
        tail(w, bare, " texture { %s }\n", texture);
    } else if (type == "ELI") {
        // The comment line stays even inside a bare group.
        put(w, "// ELLIPSOID\n");
        if (!bare) put(w, "object {\n");
        put(w, "    quadric {\n");
        put(w, "       <1 1 1>\n");
        put(w, "       <0 0 0>\n");
        put(w, "       <0 0 0>\n");
        put(w, "        -1.0\n");
        put(w, "    scale <%g %g %g>\n", {parameter(words, 2), parameter(words, 3), parameter(words, 4)});
        transform_lines(w, t);
        put(w, "   }\n");
        tail(w, bare, "   texture { %s }\n", texture);
    } else if (type == "TOR") {
        write_torus(w, words, texture, bare, t);
    } else if (type == "BOX") {
        head(w, bare, "// BOX\n");
        put(w, " intersection{Cube\n");
        transform_lines(w, t);
        put(w, " }\n");
        tail(w, bare, " texture { %s }\n", texture);
    } else if (type == "HFL") {
        write_height_field(w, words, texture, bare, t);
    } else if (type == "RAW" || type == "SWP") {
        write_mesh(w, words, texture, bare, t);
    } else if (type == "UNION" || type == "DIFFR" || type == "INTRS") {
        // Only an outermost group is wrapped; a nested one is a member.
        if (depth == 1) put(w, "object {\n");
        if (type == "UNION") put(w, "  union {\n");
        else if (type == "DIFFR") put(w, "  difference {\n");
        else put(w, "  intersection {\n");
    } else if (type == "COMPS") {
        put(w, "  composite{\n");
    } else if (type == "END") {
        put(w, " }\n");
    } else if (type == "ENDF") {
        // A bare group takes the closer's texture as a whole; a composite's
        // members carry their own.
        if (bare) {
            put(w, "  }\n");
            put(w, "  texture{%s}\n", {texture});
        } else {
            put(w, " scale < 1  1  1 >\n");
            put(w, " rotate < 0  0  0 >\n");
            put(w, " translate < 0  0  0 >\n");
        }
        put(w, "}\n\n");
    } else if (type == "LTS") {
        write_light(w, t, texture, bare);
    }
    // Any other type ("PTH", "POL", "CSG", ...) has no POV-Ray form.
}

void write_header(PovWriter& w, std::string_view name_as_typed, CalendarDate date) {
    // The credit follows the version with no blank between.
    put(w, "//PROGRAM: %s GENERATED WITH MOLVEX %s%s\n",
        {name_as_typed, std::string_view(molvex_version), maker_credit});
    put(w, "//Created on %d/%d/%d\n", {date.month, date.day, date.year});
    put(w, "#include \"colors.inc\"\n");
    put(w, "#include \"textures.inc\"\n");
    put(w, "#include \"shapes.inc\"\n\n");
    put(w, "/*  Modify as needed\n");
    put(w, "camera {\n");
    put(w, " location  <       >\n");
    put(w, " direction <       >\n");
    put(w, " up        <       >\n");
    put(w, " right     <       >\n");
    put(w, " look_at   <       >\n");
    put(w, "} */\n\n");
}

// The mode a new file gets from open(2): 0666 less the process's mask. The
// program has one thread, so reading the mask by setting it is safe.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Powers of ten from 10^-22 to 10^22; those from 10^0 up are exact doubles.
double power_of_ten(int n) {
    static constexpr auto table = [] {
        std::array<double, 45> powers{};
        double p = 1;
        for (int i = 0; i <= 22; ++i, p *= 10) powers[22 + i] = p;
        for (int i = 1; i <= 22; ++i) powers[22 - i] = 1 / powers[22 + i];
        return powers;
    }();
    return table[size_t(n + 22)];
}

char* general_format(double value, char* first) {
    return std::to_chars(first, first + pov_number_chars, value, std::chars_format::general, 6).ptr;
}

}  // namespace

char* format_pov_number(double value, char* first) {
    // Six significant digits of a coordinate are found with one exact power
    // of ten: value × 10^k (or value / 10^-k) is rounded once, so the scaled
    // value is within 2^-33 of the true one and rounding it to a whole number
    // gives printf's digits unless it lies next to a half. Near halves,
    // outside the range where every power used is exact, and for zeros,
    // infinities and NaNs, to_chars does the work: with the general format
    // and a precision it is defined as printf's "%g" in the C locale.
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return general_format(value, first);

    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary_exponent = int(bits >> 52) - 1023;
    // floor(binary_exponent × log10 2), which is the decimal exponent or one less.
    int exponent = (binary_exponent * 78913) >> 18;
    if (magnitude >= power_of_ten(exponent + 1)) ++exponent;

    double scaled = 0;
    for (;;) {
        const int k = 5 - exponent;
        scaled = k >= 0 ? magnitude * power_of_ten(k) : magnitude / power_of_ten(-k);
        if (scaled >= 100000) break;
        --exponent;  // the comparison with an inexact negative power missed
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-7) return general_format(value, first);
    uint32_t digits_value = uint32_t(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits_value >= 1000000) {
        digits_value = 100000;
        ++exponent;
    }

    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = char('0' + digits_value % 10);
        digits_value /= 10;
    }
    int last = 5;  // the last digit kept: trailing zeros are dropped
    while (last > 0 && digits[last] == '0') --last;

    char* p = first;
    if (value < 0) *p++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *p++ = digits[0];
        if (last > 0) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + last + 1, p);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int size = std::abs(exponent);
        *p++ = char('0' + size / 10);
        *p++ = char('0' + size % 10);
    } else if (exponent >= 0) {
        p = std::copy(digits, digits + exponent + 1, p);
        if (last > exponent) {
            *p++ = '.';
            p = std::copy(digits + exponent + 1, digits + last + 1, p);
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -exponent - 1, '0');
        p = std::copy(digits, digits + last + 1, p);
    }
    return p;
}

void write_pov_scale(std::FILE* out, const float scale[3]) {
    PovWriter w(out);
    scale_line(w, scale);
}

void write_pov_rotate(std::FILE* out, const float rotation[3]) {
    PovWriter w(out);
    rotate_line(w, rotation);
}

void write_pov_translate(std::FILE* out, const float translation[3]) {
    PovWriter w(out);
    translate_line(w, translation);
}

void write_pov_object(std::FILE* out, std::string_view record, std::string_view texture, bool bare,
                      int depth) {
    PovWriter w(out);
    write_object(w, record, texture, bare, depth);
}

void write_pov_scene(std::FILE* out, const SceneList& scene, std::string_view name_as_typed,
                     CalendarDate date) {
    PovWriter w(out);
    write_header(w, name_as_typed, date);

    // The outermost open group decides how everything inside it is written,
    // nested groups included. The walk repairs nothing: unbalanced brackets
    // are written as they come.
    std::string group_kind;
    bool bare = false;
    int depth = 0;
    std::string previous_type;
    const int count = std::clamp<int>(scene.count, 0, max_objects);
    for (int i = 1; i <= count; ++i) {
        // The reset waits until the closer has been written, so the closer
        // still sees the flag of its group.
        if (previous_type == "ENDF") {
            group_kind.clear();
            bare = false;
        }
        RecordWords words;
        split_record(scene.records[i], words);
        const std::string_view type = word(words, 1);
        previous_type = type;
        if (is_opener(type)) {
            if (group_kind.empty()) {
                group_kind = type;
                bare = type != "COMPS";
            }
            ++depth;
        } else if (type == "END" || type == "ENDF") {
            --depth;
        }
        write_object(w, scene.records[i], scene.textures[i], bare, depth);
    }
}

bool write_pov_file(const std::string& path, const SceneList& scene, std::string_view name_as_typed,
                    CalendarDate date) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // Writing through a link changes the file it points to, not the link.
    if (fs::is_symlink(target, ec)) {
        const fs::path real = fs::weakly_canonical(target, ec);
        if (!ec) target = real;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // Opening the target itself would empty it before anything is written;
    // instead the text goes to a temporary file beside it that takes the
    // target's place only when every byte has been written and stored.
    std::string temp_name = (folder / ".molvex-export-XXXXXX").string();
    const int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return false;
    struct stat old {};
    const bool replaces_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    ::fchmod(fd, replaces_file ? (old.st_mode & 07777) : new_file_mode());

    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        ::unlink(temp_name.c_str());
        return false;
    }
    write_pov_scene(out, scene, name_as_typed, date);
    bool ok = std::fflush(out) == 0 && std::ferror(out) == 0 && ::fsync(fd) == 0;
    ok = std::fclose(out) == 0 && ok;
    ok = ok && std::rename(temp_name.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp_name.c_str());
    return ok;
}

void export_pov(App& app) {
    const CalendarDate date = app.io.devices->today();
    if (app.scene.count <= 0) return;
    std::string name = prompt_text(app.io, "EXPORT: Save as [MOLVEX.OUT]", text_mode);
    if (name.empty()) name = default_export_name;
    // A file that cannot be written ends the command without a message.
    write_pov_file(name, app.scene, name, date);
}

void choose_raytracer(App& app) {
    if (app.scene.count <= 0) return;

    constexpr std::array<std::string_view, 3> labels = {"  Pov", " Polyray", " Cancel"};
    std::array<Button, 3> buttons;
    make_button_row(180, 200, 55, 15, light_grey, 10, 3, labels, buttons);

    Graphics& gfx = app.io.gfx;
    mouse_cursor(app.io, 0);
    full_screen_viewport(app.io);
    // The panel's outline takes whatever drawing colour is current.
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(150, 150, 400, 220, 0, 0);
    for (const Button& b : buttons) draw_button(app.io, b);
    gfx.setcolor(black);
    gfx.outtextxy(160, 160, "           SELECT A RAYTRACER");
    mouse_cursor(app.io, 1);

    PointerPosition at;
    do {
        at = mouse_position(app.io);
    } while (mouse_presses(app.io) == 0);

    clear_drawing_area(app);
    redraw_scene(app);

    if (button_hit(buttons[0], at.x, at.y)) {
        export_pov(app);
    } else if (button_hit(buttons[1], at.x, at.y)) {
        // The Polyray writer does not exist yet: until it does, this choice
        // writes nothing, like " Cancel".
    }
}

}  // namespace molvex
