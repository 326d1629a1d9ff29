// Path and mesh files: reading either kind by the one rule (a stream of
// numbers, grouped in threes or nines, stopping at the first text that is no
// number), the cache of parsed mesh files, and the writers. Coordinates are world coordinates, as floats.
#include "path/point_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

namespace molvex {

namespace fs = std::filesystem;

namespace {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> read_whole_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    std::fclose(file);
    return text;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads numbers the way the scanf conversion "%f" does: white space first,
// then an optional sign and a decimal or hexadecimal number ("1.", ".5",
// "1e3", "-0", "+2", "inf", "0x1p3"). Text that is no number ends the stream.
class NumberStream {
public:
    explicit NumberStream(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

    bool next(float& value) {
        while (next_ != end_ && is_blank(*next_)) ++next_;
        const char* p = next_;
        bool negative = false;
        if (p != end_ && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        // from_chars takes no '+' at all and a '-' of its own; one sign is
        // taken here, so a second one is no number.
        if (p == end_ || *p == '+' || *p == '-') return false;
        float magnitude = 0;
        std::from_chars_result read{};
        if (end_ - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
            (std::isxdigit(static_cast<unsigned char>(p[2])) || p[2] == '.')) {
            read = std::from_chars(p + 2, end_, magnitude, std::chars_format::hex);
            // "0x" followed by nothing that reads is the number 0.
            if (read.ptr == p + 2) read = std::from_chars(p, p + 1, magnitude);
        } else {
            read = std::from_chars(p, end_, magnitude);
            if (read.ptr == p) return false;
        }
        const char* stop = read.ptr;
        const std::errc error = read.ec;
        if (error == std::errc::result_out_of_range) {
            // Beyond the float range: strtof gives infinity or zero, as scanf does.
            magnitude = std::strtof(std::string(p, stop).c_str(), nullptr);
        } else if (error != std::errc{}) {
            return false;
        }
        value = negative ? -magnitude : magnitude;
        next_ = stop;
        return true;
    }

private:
    const char* next_;
    const char* end_;
};

// Reads the text as groups of N numbers; an incomplete last group is dropped.
template <std::size_t N, typename Take>
void read_groups(std::string_view text, Take take) {
    NumberStream numbers(text);
    float group[N];
    for (;;) {
        for (std::size_t i = 0; i < N; ++i)
            if (!numbers.next(group[i])) return;
        take(group);
    }
}

std::vector<Point3> parse_points(std::string_view text) {
    std::vector<Point3> points;
    read_groups<3>(text, [&](const float* n) { points.push_back({n[0], n[1], n[2]}); });
    return points;
}

std::vector<Triangle> parse_triangles(std::string_view text) {
    std::vector<Triangle> triangles;
    // A mesh line is about 9 numbers of 8 characters; reserving avoids most
    // of the regrowth on large files.
    triangles.reserve(text.size() / 72 + 1);
    read_groups<9>(text, [&](const float* n) {
        triangles.push_back({{n[0], n[1], n[2]}, {n[3], n[4], n[5]}, {n[6], n[7], n[8]}});
    });
    return triangles;
}

// Parsed mesh files by absolute path. Every redraw draws every mesh record,
// and a mesh from sweep or extrude can hold a hundred thousand triangles:
// parsing its text again at each repaint would cost far more than drawing it.
// An entry stays valid while the file keeps its size and modification time;
// the writers below drop the entry of any file they write, so a file
// rewritten within one tick of the file system's clock is read anew as well.
struct MeshCacheEntry {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    std::shared_ptr<const MeshFile> mesh;
};

struct MeshCache {
    std::mutex lock;
    std::unordered_map<std::string, MeshCacheEntry> entries;
};

MeshCache& mesh_cache() {
    static MeshCache cache;
    return cache;
}

// A scene names at most 100 mesh files; the bound only keeps a long session
// that opens many scenes from holding every mesh it ever drew.
constexpr std::size_t max_cached_meshes = 100;

std::string cache_key(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

void forget_cached_mesh(const std::string& path) {
    MeshCache& cache = mesh_cache();
    std::lock_guard guard(cache.lock);
    cache.entries.erase(cache_key(path));
}

// The writers drop the cached mesh of the file that a reader of the name
// would find, which is the file they write: writing "MESH.RAW" replaces an
// existing "mesh.raw" instead of adding a second file beside it.
bool write_points_file(std::string_view name, const std::function<void(std::FILE*)>& write) {
    const std::string path = find_file_ignoring_case(name);
    forget_cached_mesh(path);
    return write_whole_file(path, write);
}

int print_number(char* out, std::size_t size, float value) {
    return std::snprintf(out, size, "%g", static_cast<double>(value));
}

}  // namespace

PathFile read_path_file(std::string_view name) {
    PathFile result;
    const std::optional<std::string> text = read_whole_file(find_file_ignoring_case(name));
    if (!text) return result;
    result.opened = true;
    result.points = parse_points(*text);
    return result;
}

std::shared_ptr<const MeshFile> read_mesh_file(std::string_view name) {
    const std::string path = find_file_ignoring_case(name);
    const std::string key = cache_key(path);
    std::error_code size_error, time_error;
    const std::uintmax_t size = fs::file_size(path, size_error);
    const fs::file_time_type modified = fs::last_write_time(path, time_error);
    const bool known_state = !size_error && !time_error;

    MeshCache& cache = mesh_cache();
    if (known_state) {
        std::lock_guard guard(cache.lock);
        auto hit = cache.entries.find(key);
        if (hit != cache.entries.end() && hit->second.size == size && hit->second.modified == modified)
            return hit->second.mesh;
    }

    auto mesh = std::make_shared<MeshFile>();
    const std::optional<std::string> text = read_whole_file(path);
    if (!text) return mesh;
    mesh->opened = true;
    mesh->triangles = parse_triangles(*text);

    // The size must be the one just read: a file growing between the look at
    // its state and the read would otherwise be cached with the wrong text.
    if (known_state && text->size() == size) {
        std::lock_guard guard(cache.lock);
        if (cache.entries.size() >= max_cached_meshes) cache.entries.clear();
        cache.entries[key] = {size, modified, mesh};
    }
    return mesh;
}

namespace {

// Each point as "%g  %g  %g"; the generators put no line end after the last
// point, the path-save command does.
bool write_points(std::string_view name, const std::vector<Point3>& points, bool final_line_end) {
    return write_points_file(name, [&](std::FILE* file) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            char x[32], y[32], z[32];
            print_number(x, sizeof x, points[i].x);
            print_number(y, sizeof y, points[i].y);
            print_number(z, sizeof z, points[i].z);
            const char* line_end = i + 1 < points.size() || final_line_end ? "\r\n" : "";
            if (std::fprintf(file, "%s  %s  %s%s", x, y, z, line_end) < 0) return;
        }
    });
}

}  // namespace

bool write_path_file(std::string_view name, const std::vector<Point3>& points) {
    return write_points(name, points, false);
}

bool write_path_file_terminated(std::string_view name, const std::vector<Point3>& points) {
    return write_points(name, points, true);
}

bool write_mesh_file(std::string_view name, const std::vector<Triangle>& triangles) {
    return write_points_file(name, [&](std::FILE* file) {
        for (const Triangle& t : triangles) {
            const float n[9] = {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z};
            char line[9 * 32 + 4];
            int used = 0;
            for (int k = 0; k < 9; ++k) {
                if (k > 0) line[used++] = ' ';
                used += print_number(line + used, sizeof line - static_cast<std::size_t>(used), n[k]);
            }
            line[used++] = '\r';
            line[used++] = '\n';
            if (std::fwrite(line, 1, static_cast<std::size_t>(used), file) != static_cast<std::size_t>(used)) return;
        }
    });
}

}  // namespace molvex
