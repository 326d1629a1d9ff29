// Importing models through the Open Asset Import Library: which names are
// models, the child process the library reads in (confined to the model's
// folder, bounded in time and memory, ended with the program or at the
// caller's word), the library's file access held to ordinary files in that
// folder and a budget of bytes, the walk of the model's nodes that joins
// its meshes in world coordinates, the triangles sent back through a pipe,
// and the free name for the triangle file that holds them.
#include "path/model_import.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "platform/child_process.h"
#include "platform/files/names.h"
#include "platform/files/reading.h"
#include "platform/number_stream.h"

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
// The memory the library may take beyond what the program holds: a
// binary STL of the most triangles taken reads in about half of it.
constexpr std::uint64_t max_child_memory_bytes = std::uint64_t{6} << 30;

std::string_view base_name(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The extension with its dot, or "" when the base name has none.
std::string_view extension_of(std::string_view name) {
    const std::string_view base = base_name(name);
    const std::size_t dot = base.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : base.substr(dot);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first line of a message, shortened to what a notice shows.
std::string one_line(std::string_view text) {
    std::string line(text.substr(0, text.find_first_of("\r\n")));
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    if (line.size() > max_reason_chars) line = line.substr(0, max_reason_chars - 3) + "...";
    return line;
}

std::string reason(std::string_view name, std::string_view why) {
    return one_line(std::string(base_name(name)) + ": " + std::string(why));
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
// fails to open as it would anyway.
bool outside_folder(const std::string& path, const std::string& folder) {
    const std::string real = real_path(path);
    if (real.empty()) return false;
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

// Every mesh that a node names, with the transform of its node and the
// nodes above it. A node tree is never deep, but a file is not trusted to
// say so: the walk keeps its own stack and stops at a bound of visits.
std::vector<PlacedMesh> placed_meshes(const aiScene& scene) {
    constexpr std::size_t max_visits = 1'000'000;
    std::vector<PlacedMesh> placed;
    std::vector<std::pair<const aiNode*, Matrix>> pending;
    if (scene.mRootNode) pending.push_back({scene.mRootNode, times(Matrix(), scene.mRootNode->mTransformation)});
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

bool is_model_to_import(std::string_view name) {
    const std::string_view extension = extension_of(name);
    if (extension.empty() || equal_ignoring_case(extension, ".raw")) return false;
    if (!Assimp::Importer().IsExtensionSupported(std::string(extension).c_str())) return false;
    // A file that already holds a triangle by the reading rule is a
    // triangle file, whatever its name says.
    InputFile file = open_input_file(find_record_file(name));
    if (!file.is_open()) return true;
    NumberStream numbers(file, 4096);
    float value = 0;
    for (int i = 0; i < 9; ++i)
        if (!numbers.next(value)) return true;
    return false;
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

// The library's part of an import, run in the child process.
ImportedModel read_with_library(const ImportTask& task) {
    const std::string_view name = task.name;
    ImportedModel model;
    ReadBudget budget;
    budget.folder = task.folder;
    budget.bytes_left = task.max_bytes;
    Assimp::Importer importer;
    importer.SetIOHandler(new BoundedFiles(budget));
    // The library is loaded and its readers made: from here on the child
    // reads in the model's folder only, and writes nowhere (what it makes
    // goes back through its pipe). Where the kernel offers no Landlock the
    // library's file access alone keeps to the folder.
    if (task.confinement->ready() && !task.confinement->apply()) {
        model.failure = reason(name, "the importer could not be confined to its folder");
        return model;
    }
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

    try {
        model.triangles.reserve(faces);
    } catch (const std::bad_alloc&) {
        model.failure = reason(name, "too large for the memory");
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
            if (!degenerate(t)) model.triangles.push_back(t);
        }
    }
    if (model.triangles.empty()) {
        model.failure = reason(name, "no triangles in the model");
        return model;
    }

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

// The data path from the child to the parent: a header, then the
// failure's text, then the triangles as they lie in memory.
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

// The child's side of the data path.
bool send_model(int out, const ImportedModel& model) {
    ChildReport report;
    report.failure_chars =
        static_cast<std::uint32_t>(std::min<std::size_t>(model.failure.size(), max_failure_chars));
    report.triangles = model.triangles.size();
    return write_all(out, &report, sizeof report) && write_all(out, model.failure.data(), report.failure_chars) &&
           write_all(out, model.triangles.data(), model.triangles.size() * sizeof(Triangle));
}

[[noreturn]] void run_child(int out, pid_t parent, const ImportTask& task) {
    end_with_parent(parent);
    // A library that stops on a broken file leaves no core and writes
    // nothing on the terminal: the parent tells the user why, in one line.
    const struct rlimit no_core { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    limit_child_memory();
    ImportedModel model;
    try {
        model = read_with_library(task);
    } catch (...) {
        model = ImportedModel();
        model.failure = reason(task.name, "too large for the memory");
    }
    ::_exit(send_model(out, model) ? 0 : 1);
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

// The parent's side of the data path: the model as the child sent it, or
// false when it did not all come. A failure read stands as the model's.
bool receive_model(ChildReader& reader, std::string_view name, std::size_t max_triangles, ImportedModel& model) {
    ChildReport report;
    if (!reader.read(&report, sizeof report) || report.failure_chars > max_failure_chars ||
        report.triangles > max_triangles)
        return false;
    model.failure.resize(report.failure_chars);
    if (!reader.read(model.failure.data(), model.failure.size())) return false;
    if (!model.failure.empty()) return true;
    try {
        model.triangles.resize(static_cast<std::size_t>(report.triangles));
    } catch (const std::bad_alloc&) {
        model.failure = reason(name, "too large for the memory");
        return true;
    }
    return reader.read(model.triangles.data(), model.triangles.size() * sizeof(Triangle));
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

void find_box(ImportedModel& model) {
    model.low = model.high = model.triangles.front().v1;
    for (const Triangle& t : model.triangles) {
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            model.low = {std::min(model.low.x, p.x), std::min(model.low.y, p.y), std::min(model.low.z, p.z)};
            model.high = {std::max(model.high.x, p.x), std::max(model.high.y, p.y), std::max(model.high.z, p.z)};
        }
    }
}

// The folder a found name lies in, as a real path; "" when it has none.
std::string folder_of(const std::string& path) {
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
    task.folder = folder_of(task.path);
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
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        model.failure = reason(name, "cannot start the importer");
        return model;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        run_child(ends[1], parent, task);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        model.failure = reason(name, "cannot start the importer");
        return model;
    }

    bool received = false;
    ChildReader reader(ends[0], limits.time, go_on);
    {
        const RunningChild running(child, ends[0]);
        received = receive_model(reader, name, task.max_triangles, model);
    }
    if (reader.cancelled) {
        model.cancelled = true;
        model.failure = reason(name, "import ended");
    } else if (!received && model.failure.empty()) {
        model.failure =
            reason(name, reader.out_of_time ? "the importer took too long" : "the importer stopped on this file");
    }
    if (!model.failure.empty() || !received) {
        std::vector<Triangle>().swap(model.triangles);
        return model;
    }
    find_box(model);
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

std::string free_triangle_file_name(std::string_view model_name, std::size_t max_chars) {
    std::string_view base = base_name(model_name);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    if (base.empty() || base == "." || base == "..") base = "model";
    constexpr std::string_view extension = ".RAW";
    constexpr int max_tries = 10'000;
    for (int n = 1; n <= max_tries; ++n) {
        const std::string suffix = n == 1 ? std::string() : "_" + std::to_string(n);
        if (suffix.size() + extension.size() >= max_chars) return {};
        const std::size_t room = max_chars - suffix.size() - extension.size();
        const std::string candidate = std::string(base.substr(0, room)) + suffix + std::string(extension);
        // lstat, so that a link is taken even when it leads nowhere.
        struct stat info {};
        if (::lstat(find_file_ignoring_case(candidate).c_str(), &info) != 0) return candidate;
    }
    return {};
}

}  // namespace molvex
