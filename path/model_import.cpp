// Importing models through the Open Asset Import Library: which names are
// models, the library's file access held to ordinary files and a budget of
// bytes, the walk of the model's nodes that joins its meshes in world
// coordinates, and the free name for the triangle file that holds them.
#include "path/model_import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "platform/files.h"
#include "platform/number_stream.h"

namespace molvex {

namespace {

// A notice holds one line; the library's messages can be long.
constexpr std::size_t max_reason_chars = 72;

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
    std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    if (line.size() > max_reason_chars) line = line.substr(0, max_reason_chars - 3) + "...";
    return line;
}

std::string reason(std::string_view name, std::string_view why) {
    return one_line(std::string(base_name(name)) + ": " + std::string(why));
}

// What the library's readers share while one model is read: the bytes they
// may still open. A reader opens its file more than once (to look at its
// first bytes, then to read it); each file counts once.
struct ReadBudget {
    std::uint64_t bytes_left = 0;
    bool exceeded = false;
    std::set<std::pair<dev_t, ino_t>> counted;
};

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
            const ssize_t n = ::pread(fd_, static_cast<char*>(into) + got, wanted - got,
                                      static_cast<off_t>(position_ + got));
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

    bool Exists(const char* name) const override { return is_regular_file(find_record_file(name)); }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* name, const char* mode) override {
        if (mode == nullptr || std::string_view(mode).find_first_of("wa+") != std::string_view::npos) return nullptr;
        InputFile file = open_input_file(find_record_file(name));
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
            if (index < scene.mNumMeshes && scene.mMeshes[index]) placed.push_back({scene.mMeshes[index], transform});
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

ImportedModel import_model(std::string_view name, std::size_t max_triangles, std::uint64_t max_bytes) {
    ImportedModel model;
    const std::string path = find_record_file(name);
    {
        InputFile file = open_input_file(path);
        if (!file.is_open()) {
            struct stat info {};
            model.failure = reason(name, ::stat(path.c_str(), &info) == 0 ? "not a file" : "no such file");
            return model;
        }
        if (static_cast<std::uint64_t>(file.info().st_size) > max_bytes) {
            model.failure = reason(name, "too large to import");
            return model;
        }
    }

    ReadBudget budget;
    budget.bytes_left = max_bytes;
    Assimp::Importer importer;
    importer.SetIOHandler(new BoundedFiles(budget));
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(path, aiProcess_Triangulate);
    } catch (const std::exception& error) {
        model.failure = reason(name, error.what());
        return model;
    }
    if (budget.exceeded) {
        model.failure = reason(name, "too large to import");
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
        if (faces > max_triangles) {
            model.failure = reason(name, "more than " + std::to_string(max_triangles) + " triangles");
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

    model.low = model.high = model.triangles.front().v1;
    for (const Triangle& t : model.triangles) {
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            model.low = {std::min(model.low.x, p.x), std::min(model.low.y, p.y), std::min(model.low.z, p.z)};
            model.high = {std::max(model.high.x, p.x), std::max(model.high.y, p.y), std::max(model.high.z, p.z)};
        }
    }
    return model;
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
