// Importing models through the Open Asset Import Library: which names are
// models, the child process the library reads in (confined to the model's
// folder, bounded in time and memory, ended with the program or at the
// caller's word), the library's file access held to ordinary files in that
// folder and a budget of bytes, the walk of the model's nodes that joins
// its meshes in world coordinates, the triangles put into memory shared
// with the program and the report sent back through a pipe, and the free
// name for the triangle file that holds them.
#include "path/model_import.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/fast_atof.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "path/point_files.h"
#include "path/zip_archive.h"
#include "platform/child_process.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"

namespace molvex {

namespace {

// The model as the child reads it and sends it back: its triangles, or one
// line that says why not (empty when it was read).
struct ImportedModel : ImportedMesh {
    std::string failure;
    // Whether the caller ended the import; the failure says so then.
    bool cancelled = false;
};

// A notice holds one line; the library's messages can be long.
constexpr std::size_t max_reason_chars = 72;
// The memory the library may take beyond what the program holds: it held
// a binary STL of the most triangles taken in about half of it (an STL is
// now read without it, in little more than its triangles).
constexpr std::uint64_t max_child_memory_bytes = std::uint64_t{6} << 30;

std::string_view last_part(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The extension with its dot, or "" when the base name has none.
std::string_view extension_of(std::string_view name) {
    const std::string_view base = last_part(name);
    const std::size_t dot = base.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : base.substr(dot);
}

// The first line of a message, shortened to what a notice shows.
std::string one_line(std::string_view text) {
    std::string line(text.substr(0, text.find_first_of("\r\n")));
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    if (line.size() > max_reason_chars) {
        line.resize(max_reason_chars - 3);
        line += "...";
    }
    return line;
}

std::string reason(std::string_view name, std::string_view why) {
    return one_line(std::string(last_part(name)) + ": " + std::string(why));
}

// What the library's readers share while one model is read: the folder
// they may read in, the bytes they may still open, and the first name they
// asked for outside the folder. A reader opens its file more than once (to
// look at its first bytes, then to read it); each file counts once.
struct ReadBudget {
    // The model's folder as a real path, without a last slash.
    std::string folder;
    std::uint64_t bytes_left = 0;
    bool exceeded = false;
    std::string refused;
    std::set<std::pair<dev_t, ino_t>> counted;
};

// The real path of a file or folder, "" when it has none (it is missing).
std::string real_path(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : std::string();
}

// Whether a file the library asks for lies outside the model's folder,
// once every link on its way is followed. A missing file lies nowhere; it
// fails to open as it would anyway. One whose real path cannot be told
// (longer than a path may be, links in a loop) may still open: it counts
// as outside.
bool outside_folder(const std::string& path, const std::string& folder) {
    const std::string real = real_path(path);
    if (real.empty()) return errno != ENOENT && errno != ENOTDIR;
    return !(real.size() > folder.size() && real.starts_with(folder) &&
             (folder == "/" || real[folder.size()] == '/'));
}

// One ordinary file opened for the library, read at any offset.
class BoundedStream : public Assimp::IOStream {
public:
    BoundedStream(int fd, std::size_t size) : fd_(fd), size_(size) {}
    ~BoundedStream() override { ::close(fd_); }

    size_t Read(void* into, size_t item_size, size_t count) override {
        if (item_size == 0 || count == 0 || position_ >= size_) return 0;
        const std::size_t wanted = std::min(count, (size_ - position_) / item_size) * item_size;
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n =
                ::pread(fd_, static_cast<char*>(into) + got, wanted - got, static_cast<off_t>(position_ + got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        position_ += got;
        return got / item_size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        std::size_t from = 0;
        if (origin == aiOrigin_CUR) from = position_;
        if (origin == aiOrigin_END) from = size_;
        if (offset > size_ || from + offset > size_) return aiReturn_FAILURE;
        position_ = from + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return size_; }
    void Flush() override {}

private:
    int fd_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Bytes held in memory, served as a file.
class HeldStream : public Assimp::IOStream {
public:
    explicit HeldStream(std::string bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* into, size_t item_size, size_t count) override {
        if (item_size == 0 || count == 0 || position_ >= bytes_.size()) return 0;
        const std::size_t items = std::min(count, (bytes_.size() - position_) / item_size);
        std::memcpy(into, bytes_.data() + position_, items * item_size);
        position_ += items * item_size;
        return items;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        std::size_t from = 0;
        if (origin == aiOrigin_CUR) from = position_;
        if (origin == aiOrigin_END) from = bytes_.size();
        if (offset > bytes_.size() || from + offset > bytes_.size()) return aiReturn_FAILURE;
        position_ = from + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return bytes_.size(); }
    void Flush() override {}

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// A 3MF file's archive as the library reads it: one with Zip64 records
// (OpenSCAD writes every archive so) made plain, any other as it stands.
Assimp::IOStream* open_3mf_archive(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == size)
        if (std::optional<std::string> plain = zip_without_zip64(bytes)) {
            ::close(fd);
            return new (std::nothrow) HeldStream(std::move(*plain));
        }
    return new (std::nothrow) BoundedStream(fd, size);
}

// The library's only way to files: ordinary files, found as a record's
// names are, opened without waiting, for reading only, within the budget.
class BoundedFiles : public Assimp::IOSystem {
public:
    explicit BoundedFiles(ReadBudget& budget) : budget_(budget) {}

    bool Exists(const char* name) const override {
        const std::string path = find_record_file(name);
        return is_regular_file(path) && !refused_outside(name, path);
    }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* name, const char* mode) override {
        if (mode == nullptr || std::string_view(mode).find_first_of("wa+") != std::string_view::npos) return nullptr;
        const std::string path = find_record_file(name);
        if (refused_outside(name, path)) return nullptr;
        InputFile file = open_input_file(path);
        if (!file.is_open()) return nullptr;
        const auto size = static_cast<std::uint64_t>(std::max<off_t>(file.info().st_size, 0));
        if (!budget_.counted.contains({file.info().st_dev, file.info().st_ino})) {
            if (size > budget_.bytes_left) {
                budget_.exceeded = true;
                return nullptr;
            }
            budget_.bytes_left -= size;
            budget_.counted.insert({file.info().st_dev, file.info().st_ino});
        }
        if (same_ignoring_case(std::filesystem::path(path).extension().string(), ".3mf"))
            return open_3mf_archive(file.release(), static_cast<std::size_t>(size));
        return new (std::nothrow) BoundedStream(file.release(), static_cast<std::size_t>(size));
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    // A file outside the folder is refused, and the first such name kept
    // for the reason.
    bool refused_outside(const char* name, const std::string& path) const {
        if (!outside_folder(path, budget_.folder)) return false;
        if (budget_.refused.empty()) budget_.refused = name;
        return true;
    }

    ReadBudget& budget_;
};

struct Matrix {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

// parent · child: the child's placement seen from above the parent.
Matrix times(const Matrix& parent, const aiMatrix4x4& child) {
    const double c[3][4] = {{child.a1, child.a2, child.a3, child.a4},
                            {child.b1, child.b2, child.b3, child.b4},
                            {child.c1, child.c2, child.c3, child.c4}};
    Matrix out;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            double sum = k == 3 ? parent.m[r][3] : 0;
            for (int j = 0; j < 3; ++j) sum += parent.m[r][j] * c[j][k];
            out.m[r][k] = sum;
        }
    }
    return out;
}

Point3 place(const Matrix& t, const aiVector3D& v) {
    auto row = [&](int r) {
        return static_cast<float>(t.m[r][0] * v.x + t.m[r][1] * v.y + t.m[r][2] * v.z + t.m[r][3]);
    };
    return {row(0), row(1), row(2)};
}

// A triangle with no area as written: two corners alike or all in a line.
bool degenerate(const Triangle& t) {
    const double ax = double(t.v2.x) - t.v1.x, ay = double(t.v2.y) - t.v1.y, az = double(t.v2.z) - t.v1.z;
    const double bx = double(t.v3.x) - t.v1.x, by = double(t.v3.y) - t.v1.y, bz = double(t.v3.z) - t.v1.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    return !(cx * cx + cy * cy + cz * cz > 0);
}

struct PlacedMesh {
    const aiMesh* mesh;
    Matrix transform;
};

// The units and axes a model declares, as the matrix that takes its
// coordinates to metres with +Y up. Of the formats whose files declare them
// the library turns COLLADA's (its unit and up axis) itself, and glTF and
// X3D are metres with +Y up by their definition; an FBX file's it leaves in
// the scene's metadata: its unit in centimetres (UnitScaleFactor), and
// which axis of the file, and which way, is right (CoordAxis), up (UpAxis)
// and towards the viewer (FrontAxis). Those are turned here. A declaration
// that makes no sense (a unit that is not a positive finite number, axes
// that are not the three) is taken as none: the numbers stay as written.
Matrix declared_frame(const aiScene& scene) {
    Matrix frame;
    const aiMetadata* meta = scene.mMetaData;
    aiString format;
    if (!meta || !meta->Get("SourceAsset_Format", format) ||
        std::string_view(format.C_Str()).find("FBX") == std::string_view::npos)
        return frame;
    float unit_cm = 1;
    double metres = 0.01;
    if (meta->Get("UnitScaleFactor", unit_cm) && std::isfinite(unit_cm) && unit_cm > 0 && unit_cm < 1e9f)
        metres = 0.01 * unit_cm;
    int axis[3] = {0, 1, 2};
    int sign[3] = {1, 1, 1};
    const char* axis_keys[3] = {"CoordAxis", "UpAxis", "FrontAxis"};
    const char* sign_keys[3] = {"CoordAxisSign", "UpAxisSign", "FrontAxisSign"};
    bool axes_declared = true;
    for (int row = 0; row < 3; ++row) {
        int32_t value = 0, way = 0;
        if (!meta->Get(axis_keys[row], value) || !meta->Get(sign_keys[row], way) || value < 0 || value > 2 ||
            (way != 1 && way != -1))
            axes_declared = false;
        axis[row] = value;
        sign[row] = way;
    }
    if (!axes_declared || axis[0] == axis[1] || axis[1] == axis[2] || axis[0] == axis[2]) {
        for (int row = 0; row < 3; ++row) {
            axis[row] = row;
            sign[row] = 1;
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 4; ++k) frame.m[row][k] = 0;
        frame.m[row][axis[row]] = sign[row] * metres;
    }
    return frame;
}

// Every mesh that a node names, with the transform of its node and the
// nodes above it, seen through the model's declared frame. A node tree is
// never deep, but a file is not trusted to say so: the walk keeps its own
// stack and stops at a bound of visits.
std::vector<PlacedMesh> placed_meshes(const aiScene& scene) {
    constexpr std::size_t max_visits = 1'000'000;
    std::vector<PlacedMesh> placed;
    std::vector<std::pair<const aiNode*, Matrix>> pending;
    if (scene.mRootNode)
        pending.push_back({scene.mRootNode, times(declared_frame(scene), scene.mRootNode->mTransformation)});
    for (std::size_t visits = 0; !pending.empty() && visits < max_visits; ++visits) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const unsigned index = node->mMeshes[i];
            if (index < scene.mNumMeshes && scene.mMeshes[index])
                placed.push_back({scene.mMeshes[index], transform});
        }
        // Children pushed last first, so that meshes come in the file's order.
        for (unsigned i = node->mNumChildren; i-- > 0;) {
            const aiNode* child = node->mChildren[i];
            if (child) pending.push_back({child, times(transform, child->mTransformation)});
        }
    }
    return placed;
}

}  // namespace

bool is_mesh_or_model_name(std::string_view name) {
    const std::string_view extension = extension_of(name);
    return !extension.empty() && (same_ignoring_case(extension, ".raw") ||
                                  Assimp::Importer().IsExtensionSupported(std::string(extension).c_str()));
}

bool is_model_to_import(std::string_view name) {
    const std::string_view extension = extension_of(name);
    if (extension.empty() || same_ignoring_case(extension, ".raw")) return false;
    if (!Assimp::Importer().IsExtensionSupported(std::string(extension).c_str())) return false;
    // A file that already holds a triangle by the reading rule is a
    // triangle file, whatever its name says.
    return !holds_a_triangle(name);
}

namespace {

// What the child is to import: the model's name as given (for reasons),
// the file found for it, its folder, the bounds, and the confinement that
// the parent made for it.
struct ImportTask {
    std::string_view name;
    std::string path;
    // The model's folder as a real path: the child reads nothing outside it.
    std::string folder;
    std::size_t max_triangles = 0;
    std::uint64_t max_bytes = 0;
    const Confinement* confinement = nullptr;
};

// A name the library asked for, as the user would know it: without the
// model's own folder, which the library puts in front of the names a
// model gives.
std::string shown_reference(const std::string& asked, const std::string& model_path) {
    const std::size_t slash = model_path.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : model_path.substr(0, slash + 1);
    if (!prefix.empty() && asked.starts_with(prefix)) return asked.substr(prefix.size());
    if (asked.starts_with("./")) return asked.substr(2);
    return asked;
}

// Where the child puts the triangles: the memory file that the program
// made for them, sized for as many as the model may hold and filled in
// order. What is never filled is never touched, so it costs nothing.
class TriangleRoom {
public:
    explicit TriangleRoom(int memory_file) : memory_file_(memory_file) {}
    ~TriangleRoom() {
        if (triangles_) ::munmap(triangles_, room_ * sizeof(Triangle));
    }
    TriangleRoom(const TriangleRoom&) = delete;
    TriangleRoom& operator=(const TriangleRoom&) = delete;

    // Empty when the room is made; else why not, for a reason.
    std::string make(std::size_t triangles) {
        if (triangles == 0) return {};
        const std::size_t bytes = triangles * sizeof(Triangle);
        // The memory file counts as a file: a limit on the size of files
        // that the child cannot raise holds it too.
        if (::ftruncate(memory_file_, static_cast<off_t>(bytes)) != 0)
            return errno == EFBIG ? "larger than the limit on file sizes" : "too large for the memory";
        void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory_file_, 0);
        if (mapped == MAP_FAILED) return "too large for the memory";
        triangles_ = static_cast<Triangle*>(mapped);
        room_ = triangles;
        return {};
    }
    void add(const Triangle& t) { triangles_[count_++] = t; }
    std::size_t count() const { return count_; }

private:
    int memory_file_;
    Triangle* triangles_ = nullptr;
    std::size_t room_ = 0;
    std::size_t count_ = 0;
};

// What the child tells the program: why the model was not read, or how
// many triangles it put into their memory.
struct ChildOutcome {
    std::string failure;
    std::size_t triangles = 0;
};

// The library's way to a file, closed by the library when done with.
using OpenedStream = std::unique_ptr<Assimp::IOStream, std::function<void(Assimp::IOStream*)>>;

std::string more_than(const ImportTask& task) {
    return reason(task.name, "more than " + std::to_string(task.max_triangles) + " triangles");
}

// A triangle of three corners, each placed as the library's STL corners
// are: by the identity, in the arithmetic of every placement.
Triangle placed_triangle(const float* corners) {
    const Matrix identity;
    return {place(identity, aiVector3D(corners[0], corners[1], corners[2])),
            place(identity, aiVector3D(corners[3], corners[4], corners[5])),
            place(identity, aiVector3D(corners[6], corners[7], corners[8]))};
}

// A binary STL: an 80-byte header, the count of triangles, and 50 bytes
// for each (a normal, three corners of three floats, two bytes of
// attributes), a file the size of its count. Read in blocks straight into
// the room for the triangles.
ChildOutcome read_binary_stl(const ImportTask& task, Assimp::IOStream& file, std::uint32_t count, int memory_file) {
    constexpr std::size_t record_bytes = 50;
    ChildOutcome outcome;
    if (count > task.max_triangles) {
        outcome.failure = more_than(task);
        return outcome;
    }
    TriangleRoom room(memory_file);
    if (const std::string why = room.make(count); !why.empty()) {
        outcome.failure = reason(task.name, why);
        return outcome;
    }
    constexpr std::size_t block_records = 4096;
    std::vector<unsigned char> block(block_records * record_bytes);
    for (std::size_t left = count; left > 0;) {
        const std::size_t records = file.Read(block.data(), record_bytes, std::min(left, block_records));
        if (records == 0) break;
        for (std::size_t r = 0; r < records; ++r) {
            float corners[9];
            std::memcpy(corners, block.data() + r * record_bytes + 12, sizeof corners);
            const Triangle t = placed_triangle(corners);
            if (!degenerate(t)) room.add(t);
        }
        left -= records;
    }
    outcome.triangles = room.count();
    if (outcome.triangles == 0) outcome.failure = reason(task.name, "no triangles in the model");
    return outcome;
}

// Whether a word is the keyword given, compared in place: the keywords of
// a million facets are compared seven million times.
template <std::size_t N>
bool is_word(std::string_view word, const char (&keyword)[N]) {
    return word.size() == N - 1 && __builtin_memcmp(word.data(), keyword, N - 1) == 0;
}

// The words of a line: at most max_stl_line_words, each a run of printable bytes.
constexpr std::size_t max_stl_line_words = 6;
struct Words {
    std::array<std::string_view, max_stl_line_words> word;
    std::size_t count = 0;
    template <std::size_t N>
    bool are(const char (&keyword)[N]) const {
        return count == 1 && is_word(word[0], keyword);
    }
    template <std::size_t N, std::size_t M>
    bool are(const char (&first)[N], const char (&second)[M]) const {
        return count == 2 && is_word(word[0], first) && is_word(word[1], second);
    }
};

// A text read from a stream in blocks, line by line, each line as its
// words: blanks (spaces and tabs) part them, a line ends with "\n" or
// "\r\n", and lines of nothing but blanks are passed over, as the library
// passes over any run of blanks and line ends. Any other byte below a
// blank (a NUL, a form feed, a "\r" alone), a line of more than max_stl_line_words
// words, or one longer than a block, ends the reading: the library would
// part the text otherwise.
class LinesOfWords {
public:
    explicit LinesOfWords(Assimp::IOStream& file) : file_(file), buffer_(block_bytes + 1) { buffer_[0] = '\0'; }

    // The next line's words, which stay while the line is the last read; a
    // word is followed in memory by a blank, a line end or a NUL, where a
    // reader of numbers stops. False at the end of the text, or where the
    // reading ends (refused is set then).
    bool next(Words& words) {
        for (;;) {
            words.count = 0;
            const char* p = buffer_.data() + begin_;
            const char* const end = buffer_.data() + end_;
            bool whole = false;
            while (!whole) {
                const auto c = static_cast<unsigned char>(*p);
                if (c > ' ') {
                    const char* const start = p;
                    while (static_cast<unsigned char>(*++p) > ' ') {
                    }
                    if (words.count == max_stl_line_words) return refuse();
                    words.word[words.count++] = std::string_view(start, static_cast<std::size_t>(p - start));
                } else if (c == ' ' || c == '\t') {
                    ++p;
                } else if (c == '\n' || (c == '\r' && p[1] == '\n')) {
                    p += c == '\r' ? 2 : 1;
                    whole = true;
                } else if (p == end || (c == '\r' && p + 1 == end)) {
                    // The block ends within the line: read on, unless the
                    // text ends there.
                    if (at_end_ && p == end) {
                        whole = true;
                    } else {
                        if (at_end_ || !refill()) return refuse();
                        break;
                    }
                } else {
                    return refuse();
                }
            }
            if (!whole) continue;
            begin_ = static_cast<std::size_t>(p - buffer_.data());
            if (words.count > 0) return true;
            if (begin_ == end_ && at_end_) return false;
            passed_over = true;
        }
    }
    bool refused = false;
    // Whether a line of blanks has been passed over.
    bool passed_over = false;

private:
    static constexpr std::size_t block_bytes = std::size_t{1} << 20;

    bool refuse() {
        refused = true;
        return false;
    }
    // Keeps the line begun at the start of the block and reads more behind
    // it; false when the line fills the block.
    bool refill() {
        const std::size_t kept = end_ - begin_;
        if (kept == block_bytes) return false;
        std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
        begin_ = 0;
        const std::size_t got = file_.Read(buffer_.data() + kept, 1, block_bytes - kept);
        end_ = kept + got;
        at_end_ = got == 0;
        buffer_[end_] = '\0';
        return true;
    }

    Assimp::IOStream& file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    bool at_end_ = false;
};

// What the library's number reader throws here, where it cannot read a
// number: the library's own error is not one the program can make.
struct NumberRefused {
    template <typename... Parts>
    explicit NumberRefused(Parts&&...) {}
};

// A number as the library's reader reads it, which must take the word
// whole. (It stops at the blank, line end or NUL after the word.)
bool read_number(std::string_view word, float& value) {
    return Assimp::fast_atoreal_move<float, NumberRefused>(word.data(), value) == word.data() + word.size();
}

// Whether the library's reader takes the word whole, without reading it:
// at once for a plain decimal (a sign, digits with a point among or after
// them or a point and digits, an exponent with digits; at most 18 digits
// before the point, which the reader's whole number holds), else by
// reading it. The normals of the facets, which are read for nothing else.
bool takes_number(std::string_view word) {
    const char* p = word.data();
    const char* const end = p + word.size();
    const auto digits = [&] {
        const char* const start = p;
        while (p != end && *p >= '0' && *p <= '9') ++p;
        return p - start;
    };
    if (p != end && (*p == '-' || *p == '+')) ++p;
    const auto whole = digits();
    const bool point = p != end && *p == '.';
    const auto places = point ? (++p, digits()) : 0;
    bool plain = whole <= 18 && whole + places > 0;
    if (plain && p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '-' || *p == '+')) ++p;
        const auto exponent = digits();
        plain = exponent > 0 && exponent <= 18;
    }
    if (plain && p == end) return true;
    float value = 0;
    return read_number(word, value);
}

// An ASCII STL as CAD tools write it: "solid" and a name, then for each
// facet "facet normal" and three numbers, "outer loop", three lines of
// "vertex" and three numbers, "endloop" and "endfacet", and "endsolid" at
// the end, any blanks around the words. The library holds the whole text,
// then its corners and normals, in memory; such a text is read here in
// blocks, line by line, each number by the library's own reader, straight
// into the room for the triangles, so that they are the library's, bit for
// bit. A text that departs from this form in any way (another word, a
// number written otherwise, a second solid, no end) is left to the
// library, whatever was read of it (nullopt).
std::optional<ChildOutcome> read_ascii_stl(const ImportTask& task, Assimp::IOStream& file, int memory_file) {
    // A facet takes at least 86 bytes ("facet normal 0 0 0", "outer loop",
    // three "vertex 0 0 0", "endloop", "endfacet", each with its line end).
    constexpr std::size_t least_facet_bytes = 86;
    LinesOfWords lines(file);
    Words words;
    // "solid" on the first line, and at most a name, as the library names
    // the mesh; a word after the name would be read by the library as one
    // of the facets'.
    if (!lines.next(words) || lines.passed_over || words.count > 2 || !is_word(words.word[0], "solid") ||
        (words.count == 2 && words.word[1].size() >= 1000))
        return std::nullopt;

    ChildOutcome outcome;
    TriangleRoom room(memory_file);
    const std::size_t room_for = std::min(file.FileSize() / least_facet_bytes + 1, task.max_triangles);
    if (const std::string why = room.make(room_for); !why.empty()) {
        outcome.failure = reason(task.name, why);
        return outcome;
    }
    // Anything the library reads otherwise is left to it, and the memory
    // filled so far given back.
    const auto leave_to_library = [&]() -> std::optional<ChildOutcome> {
        [[maybe_unused]] const int emptied = ::ftruncate(memory_file, 0);
        return std::nullopt;
    };
    std::size_t facets = 0;
    float corners[9];
    try {
        for (;;) {
            if (!lines.next(words)) return leave_to_library();
            if (words.word[0].starts_with("endsolid")) break;
            if (words.count != 5 || !is_word(words.word[0], "facet") || !is_word(words.word[1], "normal"))
                return leave_to_library();
            for (std::size_t k = 2; k < 5; ++k)
                if (!takes_number(words.word[k])) return leave_to_library();
            if (!lines.next(words) || !words.are("outer", "loop")) return leave_to_library();
            for (int corner = 0; corner < 3; ++corner) {
                if (!lines.next(words) || words.count != 4 || !is_word(words.word[0], "vertex"))
                    return leave_to_library();
                for (int k = 0; k < 3; ++k)
                    if (!read_number(words.word[1 + k], corners[3 * corner + k])) return leave_to_library();
            }
            if (!lines.next(words) || !words.are("endloop")) return leave_to_library();
            if (!lines.next(words) || !words.are("endfacet")) return leave_to_library();
            if (++facets > task.max_triangles) {
                outcome.failure = more_than(task);
                return outcome;
            }
            if (facets > room_for) return leave_to_library();
            const Triangle t = placed_triangle(corners);
            if (!degenerate(t)) room.add(t);
        }
    } catch (const NumberRefused&) {
        // The library's reader refused a number: the library says why.
        return leave_to_library();
    }
    // Nothing after the end but blanks: the library would read another
    // solid, or pass over what is no solid.
    if (lines.next(words) || lines.refused || facets == 0) return leave_to_library();
    outcome.triangles = room.count();
    if (outcome.triangles == 0) outcome.failure = reason(task.name, "no triangles in the model");
    return outcome;
}

// STL, the form of most large scans and prints, binary or ASCII. The
// library reads a file named ".stl" whose size is that of the count in its
// header (in 32 bits) as a binary STL, and any other beginning with
// "solid" as ASCII; either way it holds the whole file, then its corners,
// normals and faces, in memory several times the triangles' size. A binary
// STL whose size is exactly its count's, and an ASCII STL in the form CAD
// tools write, are read here instead, in blocks, with the same triangles,
// bit for bit. Any other file, or one that cannot be opened, is left to
// the library (nullopt).
std::optional<ChildOutcome> read_stl(const ImportTask& task, Assimp::IOSystem& files, int memory_file) {
    constexpr std::size_t header_bytes = 84;
    if (!same_ignoring_case(extension_of(task.path), ".stl")) return std::nullopt;
    const OpenedStream file(files.Open(task.path.c_str(), "rb"),
                            [&files](Assimp::IOStream* opened) { files.Close(opened); });
    if (!file) return std::nullopt;
    const std::size_t size = file->FileSize();
    unsigned char header[header_bytes];
    if (size >= header_bytes && file->Read(header, header_bytes, 1) == 1) {
        const std::uint32_t count = std::uint32_t{header[80]} | std::uint32_t{header[81]} << 8 |
                                    std::uint32_t{header[82]} << 16 | std::uint32_t{header[83]} << 24;
        if (static_cast<std::uint32_t>(count * 50u + header_bytes) == size) {
            if (count == 0 || size != header_bytes + std::uint64_t{count} * 50) return std::nullopt;
            return read_binary_stl(task, *file, count, memory_file);
        }
    }
    if (file->Seek(0, aiOrigin_SET) != aiReturn_SUCCESS) return std::nullopt;
    return read_ascii_stl(task, *file, memory_file);
}

// The library's part of an import, run in the child process: the
// triangles go into the memory file.
ChildOutcome read_with_library(const ImportTask& task, int memory_file) {
    const std::string_view name = task.name;
    ChildOutcome model;
    ReadBudget budget;
    budget.folder = task.folder;
    budget.bytes_left = task.max_bytes;
    Assimp::Importer importer;
    importer.SetIOHandler(new BoundedFiles(budget));
    // The library is loaded and its readers made: from here on the child
    // reads in the model's folder only, and writes nowhere (what it makes
    // goes into the memory it shares with the program). Where the kernel
    // offers no Landlock the library's file access alone keeps to the
    // folder.
    if (task.confinement->ready() && !task.confinement->apply()) {
        model.failure = reason(name, "the importer could not be confined to its folder");
        return model;
    }
    if (std::optional<ChildOutcome> read = read_stl(task, *importer.GetIOHandler(), memory_file)) return *read;
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(task.path, aiProcess_Triangulate);
    } catch (const std::exception& error) {
        model.failure = reason(name, error.what());
        return model;
    }
    if (budget.exceeded) {
        model.failure = reason(name, "too large to import");
        return model;
    }
    if (!scene && !budget.refused.empty()) {
        model.failure =
            reason(name, "names a file outside its folder: " + shown_reference(budget.refused, task.path));
        return model;
    }
    if (!scene) {
        const std::string why = importer.GetErrorString();
        model.failure = reason(name, why.empty() ? "not a model the importer reads" : why);
        return model;
    }

    const std::vector<PlacedMesh> meshes = placed_meshes(*scene);
    // Faces bound the triangles from above: every face is a triangle now,
    // or a point or a line, which is no triangle.
    std::size_t faces = 0;
    for (const PlacedMesh& placed : meshes) {
        faces += placed.mesh->mNumFaces;
        if (faces > task.max_triangles) {
            model.failure = reason(name, "more than " + std::to_string(task.max_triangles) + " triangles");
            return model;
        }
    }

    TriangleRoom room(memory_file);
    if (const std::string why = room.make(faces); !why.empty()) {
        model.failure = reason(name, why);
        return model;
    }
    for (const PlacedMesh& placed : meshes) {
        const aiMesh& mesh = *placed.mesh;
        if (!mesh.mVertices || !mesh.mFaces) continue;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3 || !face.mIndices) continue;
            if (face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
                face.mIndices[2] >= mesh.mNumVertices)
                continue;
            const Triangle t{place(placed.transform, mesh.mVertices[face.mIndices[0]]),
                             place(placed.transform, mesh.mVertices[face.mIndices[1]]),
                             place(placed.transform, mesh.mVertices[face.mIndices[2]])};
            if (!degenerate(t)) room.add(t);
        }
    }
    model.triangles = room.count();
    if (model.triangles == 0) model.failure = reason(name, "no triangles in the model");
    return model;
}

// The memory the library may take beyond what the program holds now:
// enough for the largest model taken, never the whole machine.
void limit_child_memory() {
    struct rlimit memory {};
    if (::getrlimit(RLIMIT_AS, &memory) != 0) return;
    std::uint64_t used = 0;
    if (std::FILE* status = std::fopen("/proc/self/statm", "r")) {
        unsigned long pages = 0;
        if (std::fscanf(status, "%lu", &pages) == 1) used = std::uint64_t{pages} * ::sysconf(_SC_PAGESIZE);
        std::fclose(status);
    }
    const std::uint64_t wanted = used + max_child_memory_bytes;
    if (memory.rlim_max == RLIM_INFINITY || wanted < memory.rlim_max) {
        memory.rlim_cur = static_cast<rlim_t>(wanted);
        ::setrlimit(RLIMIT_AS, &memory);
    }
}

// The report from the child to the parent: a header, then the failure's
// text. The triangles lie in the memory file.
struct ChildReport {
    std::uint32_t failure_chars = 0;
    std::uint64_t triangles = 0;
};
constexpr std::uint32_t max_failure_chars = 4096;

bool write_all(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child's side of the report.
bool send_outcome(int out, const ChildOutcome& outcome) {
    ChildReport report;
    report.failure_chars =
        static_cast<std::uint32_t>(std::min<std::size_t>(outcome.failure.size(), max_failure_chars));
    report.triangles = outcome.triangles;
    return write_all(out, &report, sizeof report) && write_all(out, outcome.failure.data(), report.failure_chars);
}

[[noreturn]] void run_child(int out, int memory_file, pid_t parent, const ImportTask& task) {
    end_with_parent(parent);
    // A library that stops on a broken file leaves no core and writes
    // nothing on the terminal: the parent tells the user why, in one line.
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    limit_child_memory();
    // The child writes no file, only the memory it shares with the
    // program, which a limit on the size of files would cut short (and end
    // the child with SIGXFSZ): the limit is raised as far as it goes, and
    // a size it still refuses is a failure like any want of memory.
    struct rlimit file_size {};
    if (::getrlimit(RLIMIT_FSIZE, &file_size) == 0) {
        file_size.rlim_cur = file_size.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &file_size);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    ChildOutcome outcome;
    try {
        outcome = read_with_library(task, memory_file);
    } catch (...) {
        outcome = ChildOutcome();
        outcome.failure = reason(task.name, "too large for the memory");
    }
    ::_exit(send_outcome(out, outcome) ? 0 : 1);
}

// Reads what the child sends; false when the child ended first, ran out of
// time or the caller ended it. Looks at the caller's go_on between reads.
class ChildReader {
public:
    ChildReader(int fd, std::chrono::milliseconds time, const std::function<bool()>& go_on)
        : fd_(fd), end_(std::chrono::steady_clock::now() + time), go_on_(go_on) {}
    bool read(void* into, std::size_t size) {
        char* at = static_cast<char*>(into);
        while (size > 0) {
            if (!wait_for_bytes()) return false;
            const ssize_t n = ::read(fd_, at, std::min<std::size_t>(size, 1 << 20));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool out_of_time = false;
    bool cancelled = false;

private:
    // How often the caller's go_on is asked: about a frame's time.
    static constexpr auto look_interval = std::chrono::milliseconds(20);

    bool wait_for_bytes() {
        for (;;) {
            if (go_on_ && std::chrono::steady_clock::now() >= next_look_) {
                if (!go_on_()) {
                    cancelled = true;
                    return false;
                }
                next_look_ = std::chrono::steady_clock::now() + look_interval;
            }
            const auto left = end_ - std::chrono::steady_clock::now();
            if (left <= left.zero()) {
                out_of_time = true;
                return false;
            }
            struct pollfd ready {
                fd_, POLLIN, 0
            };
            const auto wait = std::min<std::chrono::steady_clock::duration>(
                left, go_on_ ? std::chrono::steady_clock::duration(look_interval) : std::chrono::seconds(1));
            const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() + 1;
            const int n = ::poll(&ready, 1, static_cast<int>(wait_ms));
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
    }

    int fd_;
    std::chrono::steady_clock::time_point end_;
    const std::function<bool()>& go_on_;
    std::chrono::steady_clock::time_point next_look_{};
};

// The parent's side of the report: the failure the child sent, or the
// count of its triangles; false when it did not all come or cannot be
// true.
bool receive_outcome(ChildReader& reader, std::size_t max_triangles, ChildOutcome& outcome) {
    ChildReport report;
    if (!reader.read(&report, sizeof report) || report.failure_chars > max_failure_chars ||
        report.triangles > max_triangles)
        return false;
    outcome.failure.resize(report.failure_chars);
    if (!reader.read(outcome.failure.data(), outcome.failure.size())) return false;
    outcome.triangles = static_cast<std::size_t>(report.triangles);
    // A model read holds triangles; else the child says why not.
    return !outcome.failure.empty() || outcome.triangles > 0;
}

// The memory file the child puts the triangles in, made before the child
// starts so that both hold it.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("molvex-import", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {}
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The triangles the child reported, once it has ended. The child ran the
// library on a stranger's file, so what it left is not trusted: the memory
// file is first sealed, so that nothing that may still hold it (a process
// the child started) can change it or cut it short while it is read, and
// must then hold every triangle reported. Empty when it cannot be taken.
ImportedTriangles take_triangles(int memory_file, std::size_t count) {
    if (::fcntl(memory_file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return {};
    struct stat info {};
    if (::fstat(memory_file, &info) != 0 || static_cast<std::uint64_t>(info.st_size) / sizeof(Triangle) < count)
        return {};
    return ImportedTriangles::map(memory_file, count);
}

// The child from the parent's side: ended and reaped on every way out of
// the import (done, refused, cancelled, or the end of the program thrown
// from the caller's go_on), so that none outlives it.
class RunningChild {
public:
    RunningChild(pid_t pid, int pipe) : pid_(pid), pipe_(pipe) {}
    ~RunningChild() {
        ::kill(pid_, SIGKILL);
        ::close(pipe_);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

private:
    pid_t pid_;
    int pipe_;
};

// The folder a found name lies in, as a real path; "" when it has none.
std::string real_folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return real_path(".");
    return real_path(slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

namespace {

ImportedModel read_model(std::string_view name, const ImportLimits& limits, const std::function<bool()>& go_on) {
    ImportedModel model;
    ImportTask task;
    task.name = name;
    task.path = find_record_file(name);
    task.max_triangles = limits.triangles;
    task.max_bytes = limits.bytes;
    // The folder the model is named in bounds what the child reads; a
    // model that is itself a link out of it is not read, not even opened.
    task.folder = real_folder_of(task.path);
    if (task.folder.empty() || outside_folder(task.path, task.folder)) {
        model.failure = reason(name, task.folder.empty() ? "no such file" : "a link to a file outside its folder");
        return model;
    }
    {
        InputFile file = open_input_file(task.path);
        if (!file.is_open()) {
            struct stat info {};
            model.failure = reason(name, ::stat(task.path.c_str(), &info) == 0 ? "not a file" : "no such file");
            return model;
        }
        if (static_cast<std::uint64_t>(file.info().st_size) > task.max_bytes) {
            model.failure = reason(name, "too large to import");
            return model;
        }
    }
    const Confinement confinement(ConfinementRule{task.folder, ""});
    task.confinement = &confinement;

    // The library runs in a child process: a file that makes it stop, loop
    // or take all memory ends the child, never the program.
    const MemoryFile memory;
    int ends[2];
    if (memory.fd() < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        model.failure = reason(name, "cannot start the importer");
        return model;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        run_child(ends[1], memory.fd(), parent, task);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        model.failure = reason(name, "cannot start the importer");
        return model;
    }

    bool received = false;
    ChildOutcome outcome;
    ChildReader reader(ends[0], limits.time, go_on);
    {
        const RunningChild running(child, ends[0]);
        received = receive_outcome(reader, task.max_triangles, outcome);
    }
    if (reader.cancelled) {
        model.cancelled = true;
        model.failure = reason(name, "import ended");
    } else if (!received) {
        model.failure =
            reason(name, reader.out_of_time ? "the importer took too long" : "the importer stopped on this file");
    } else if (!outcome.failure.empty()) {
        model.failure = std::move(outcome.failure);
    } else {
        model.triangles = take_triangles(memory.fd(), outcome.triangles);
        if (model.triangles.empty()) model.failure = reason(name, "the importer stopped on this file");
    }
    if (!model.failure.empty()) {
        model.triangles = ImportedTriangles();
        return model;
    }
    const CornerBox box = box_around(model.triangles);
    model.low = box.low;
    model.high = box.high;
    return model;
}

}  // namespace

Result<ImportedMesh, ImportFailure> import_model(std::string_view name, const ImportLimits& limits,
                                                 const std::function<bool()>& go_on) {
    ImportedModel model = read_model(name, limits, go_on);
    if (!model.failure.empty())
        return Result<ImportedMesh, ImportFailure>::failed({std::move(model.failure), model.cancelled});
    return ImportedMesh(std::move(model));
}

ImportedTriangles::ImportedTriangles(ImportedTriangles&& other) noexcept
    : triangles_(std::exchange(other.triangles_, nullptr)), count_(std::exchange(other.count_, 0)) {}

ImportedTriangles& ImportedTriangles::operator=(ImportedTriangles&& other) noexcept {
    if (this != &other) {
        ImportedTriangles old(std::move(*this));
        triangles_ = std::exchange(other.triangles_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

ImportedTriangles::~ImportedTriangles() {
    if (triangles_) ::munmap(const_cast<Triangle*>(triangles_), count_ * sizeof(Triangle));
}

ImportedTriangles ImportedTriangles::map(int memory_file, std::size_t count) {
    ImportedTriangles taken;
    if (count == 0) return taken;
    // Every page at once: the triangles are about to be read, all of them.
    void* mapped = ::mmap(nullptr, count * sizeof(Triangle), PROT_READ, MAP_SHARED | MAP_POPULATE, memory_file, 0);
    if (mapped == MAP_FAILED) return taken;
    taken.triangles_ = static_cast<const Triangle*>(mapped);
    taken.count_ = count;
    return taken;
}

TriangleFileName free_triangle_file_name(std::string_view model_name, std::size_t max_chars) {
    std::string_view whole = last_part(model_name);
    const std::size_t dot = whole.rfind('.');
    if (dot != std::string_view::npos && dot > 0) whole = whole.substr(0, dot);
    if (whole.empty() || whole == "." || whole == "..") whole = "model";
    std::string base(whole);
    for (char& c : base)
        if (c == ' ' || c == '"') c = '_';
    constexpr std::string_view extension = ".RAW";
    constexpr int max_tries = 10'000;
    for (int n = 1; n <= max_tries; ++n) {
        const std::string suffix = n == 1 ? std::string() : "_" + std::to_string(n);
        if (suffix.size() + extension.size() >= max_chars) return {};
        const std::size_t room = max_chars - suffix.size() - extension.size();
        std::string kept = base.substr(0, room);
        const bool shortened = kept.size() < base.size();
        if (shortened) {
            while (kept.size() > 1 && (kept.back() == '_' || kept.back() == '-' || kept.back() == '.'))
                kept.pop_back();
        }
        const std::string candidate = kept + suffix + std::string(extension);
        // lstat, so that a link is taken even when it leads nowhere.
        struct stat info {};
        if (::lstat(find_file_ignoring_case(candidate).c_str(), &info) != 0) return {candidate, shortened};
    }
    return {};
}

}  // namespace molvex
