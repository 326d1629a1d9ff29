// Path and mesh files: reading either kind by the one rule (a stream of
// numbers, grouped in threes or nines, stopping at the first text that is no
// number), the cache of parsed mesh files, and the writers. Coordinates are
// world coordinates, as floats.
#include "path/point_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "numbers/format_g.h"

namespace molvex {

namespace fs = std::filesystem;

namespace {

// Reads the numbers as groups of N; an incomplete last group is dropped.
template <std::size_t N, typename Take>
void read_groups(NumberStream& numbers, Take take) {
    float group[N];
    for (;;) {
        for (std::size_t i = 0; i < N; ++i)
            if (!numbers.next(group[i])) return;
        take(group);
    }
}

// Room for more triangles: as many as the rest of the text holds at the
// density read so far, when its size is known, and never less than a
// quarter more, so that a text whose start misleads costs few moves. Room
// reserved and never filled is never touched, so it costs address space
// only; and nothing is reserved before triangles are read, so a huge file
// that holds none reserves nothing.
void make_room(TriangleListBuilder& triangles, std::uint64_t consumed, std::uint64_t text_bytes) {
    const std::size_t have = triangles.size();
    std::size_t want = have + have / 4 + 1024;
    if (have >= 1024 && consumed > 0 && text_bytes > consumed) {
        const double per_byte = static_cast<double>(have) / static_cast<double>(consumed);
        const double expected =
            static_cast<double>(have) + static_cast<double>(text_bytes - consumed) * per_byte * 1.02;
        // Three corners of 12 bytes to a triangle must stay within reach of a vector.
        if (expected > static_cast<double>(want) && expected < static_cast<double>(PTRDIFF_MAX / 36))
            want = static_cast<std::size_t>(expected) + 1024;
    }
    triangles.reserve(want);
}

// Numbers in, triangles out: every ninth number completes a triangle, and
// an incomplete last one is dropped.
class TriangleGatherer {
public:
    // consumed and text_bytes, the bytes read so far and the size of the
    // text, only help to reserve room.
    void take(float value, std::uint64_t consumed = 0, std::uint64_t text_bytes = 0) {
        group_[held_++] = value;
        if (held_ < 9) return;
        held_ = 0;
        if (triangles_.size() >= triangles_.room()) make_room(triangles_, consumed, text_bytes);
        const float* n = group_;
        triangles_.add({{n[0], n[1], n[2]}, {n[3], n[4], n[5]}, {n[6], n[7], n[8]}});
    }
    // Room for the triangles that this many more numbers complete.
    void reserve_for(std::size_t numbers) { triangles_.reserve(triangles_.size() + (held_ + numbers) / 9); }
    TriangleList finish() { return triangles_.finish(); }

private:
    TriangleListBuilder triangles_;
    float group_[9];
    std::size_t held_ = 0;
};

}  // namespace

std::vector<Point3> read_points(NumberStream& numbers) {
    std::vector<Point3> points;
    read_groups<3>(numbers, [&](const float* n) { points.push_back({n[0], n[1], n[2]}); });
    return points;
}

TriangleList read_triangles(NumberStream& numbers, std::uint64_t text_bytes) {
    TriangleGatherer triangles;
    for (float value; numbers.next(value);) triangles.take(value, numbers.consumed(), text_bytes);
    // The cache keeps the triangles for long: room well beyond them goes.
    return triangles.finish();
}

std::size_t read_at_most(const ReadAt& read_at, char* into, std::size_t bytes, std::uint64_t offset) {
    std::size_t got = 0;
    for (std::size_t more; got < bytes && (more = read_at(into + got, bytes - got, offset + got)) > 0;) got += more;
    return got;
}

std::optional<std::uint64_t> first_blank(const ReadAt& read_at, std::uint64_t offset, std::size_t within) {
    std::vector<char> window(within);
    const std::size_t got = read_at_most(read_at, window.data(), window.size(), offset);
    const auto end = window.begin() + static_cast<std::ptrdiff_t>(got);
    const auto blank = std::find_if(window.begin(), end, is_number_blank);
    if (blank == end) return std::nullopt;
    return offset + static_cast<std::uint64_t>(blank - window.begin());
}

NumberStream::Fill fill_between(const ReadAt& read_at, std::uint64_t from, std::uint64_t to) {
    return [&read_at, at = from, to](char* into, std::size_t room) mutable -> std::size_t {
        if (at >= to) return 0;
        const std::size_t got = read_at(into, static_cast<std::size_t>(std::min<std::uint64_t>(room, to - at)), at);
        at += got;
        return got;
    };
}

namespace {

// Below this a text is read in one part: a thread would cost more than it saves.
constexpr std::uint64_t two_part_min_bytes = std::uint64_t{4} << 20;
// How far from the middle the cut looks for a blank.
constexpr std::size_t cut_search_bytes = std::size_t{1} << 16;

// Numbers kept in blocks of a fixed size: growing never moves those
// already kept, which for millions of numbers would cost more than reading
// them. Each block is mapped from the system and given back to it when it
// is freed, whatever the allocator's thresholds have become.
class NumberBlocks {
public:
    void push_back(float value) {
        if (used_ == block_numbers) {
            blocks_.push_back(new_block());
            used_ = 0;
        }
        blocks_.back()[used_++] = value;
    }
    std::size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * block_numbers + used_; }
    // Gives every number in order, each block freed once given: the
    // triangles that the numbers make grow as the blocks go, so the two
    // together take little more than the triangles alone.
    template <typename Take>
    void drain(Take take) {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t count = b + 1 < blocks_.size() ? block_numbers : used_;
            std::for_each(blocks_[b].get(), blocks_[b].get() + count, take);
            blocks_[b].reset();
        }
        blocks_.clear();
        used_ = block_numbers;
    }

private:
    static constexpr std::size_t block_numbers = std::size_t{1} << 18;
    static constexpr std::size_t block_bytes = block_numbers * sizeof(float);
    struct Unmap {
        void operator()(float* block) const { ::munmap(block, block_bytes); }
    };
    using Block = std::unique_ptr<float[], Unmap>;
    static Block new_block() {
        void* block = ::mmap(nullptr, block_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        return Block(static_cast<float*>(block));
    }

    std::vector<Block> blocks_;
    std::size_t used_ = block_numbers;
};

}  // namespace

TriangleList read_triangles_in_two_parts(const ReadAt& read_at, std::uint64_t begin, std::uint64_t end,
                                         std::uint64_t cut, std::size_t held_apart) {
    const std::optional<std::uint64_t> blank =
        cut > begin ? first_blank(read_at, cut, cut_search_bytes) : std::nullopt;
    if (!blank) {
        NumberStream numbers(fill_between(read_at, begin, to_the_end));
        return read_triangles(numbers, end > begin ? end - begin : 0);
    }
    // The second part's numbers, read while this thread reads the first, up
    // to held_apart of them (64 MB at most by default, however large the
    // text); the rest of the second part is read on here. They join the first part's only when its numbers go
    // on to its end: text that is no number stops the reading there, as it
    // would in one part.
    NumberStream second_numbers(fill_between(read_at, *blank, to_the_end));
    NumberBlocks later;
    bool second_read_whole = false;
    std::exception_ptr later_failed;
    std::jthread second([&] {
        try {
            float value = 0;
            while (later.size() < held_apart && second_numbers.next(value)) later.push_back(value);
            second_read_whole = later.size() < held_apart;
        } catch (...) {
            later_failed = std::current_exception();
        }
    });
    // The whole text's size: room is reserved for the triangles of both parts.
    const std::uint64_t text_bytes = std::max(end, *blank) - begin;
    TriangleGatherer triangles;
    NumberStream first(fill_between(read_at, begin, *blank));
    for (float value; first.next(value);) triangles.take(value, first.consumed(), text_bytes);
    second.join();
    if (later_failed) std::rethrow_exception(later_failed);
    if (first.reached_end()) {
        triangles.reserve_for(later.size());
        later.drain([&](float value) { triangles.take(value); });
        if (!second_read_whole)
            for (float value; second_numbers.next(value);)
                triangles.take(value, *blank - begin + second_numbers.consumed(), text_bytes);
    }
    return triangles.finish();
}

namespace {

// Every redraw draws every mesh record, and a mesh from sweep or extrude
// can hold a hundred thousand triangles: parsing its text again at each
// repaint would cost far more than drawing it. An entry of the mesh cache
// stays valid while the name leads to the same file with the same size and
// modification time, as the opened file itself tells them; the writers below
// drop the entry of any file they write, so a file rewritten within one tick
// of the file system's clock is read anew as well.

// A scene names at most 100 mesh files; the bound only keeps a long session
// that opens many scenes from holding every mesh it ever drew.
constexpr std::size_t max_cached_meshes = 100;

std::string cache_key(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

// The writers drop the cached mesh of the file that a reader of the name
// would find, which is the file they write: writing "MESH.RAW" replaces an
// existing "mesh.raw" instead of adding a second file beside it.
Outcome write_points_file(MeshCache& meshes, std::string_view name, WritePlace place,
                          const std::function<void(std::FILE*)>& write, struct stat* written_status = nullptr) {
    const std::string path = find_record_file(name);
    meshes.forget(path);
    const FileToWrite file{path, write, true, place, written_status};
    return write_files(std::span<const FileToWrite>(&file, 1));
}

}  // namespace

PathFile read_path_file(std::string_view name, OutsideReads reads) {
    PathFile result;
    InputFile file = open_record_file(name, reads);
    if (!file.is_open()) return result;
    result.opened = true;
    NumberStream numbers(file);
    result.points = read_points(numbers);
    return result;
}

void MeshCache::forget(const std::string& path) {
    std::lock_guard guard(lock_);
    entries_.erase(cache_key(path));
}

void MeshCache::keep(const std::string& path, const struct stat& written, std::shared_ptr<const MeshFile> mesh) {
    const std::string key = cache_key(path);
    const FileStamp stamp{written.st_dev, written.st_ino, written.st_size, written.st_mtim.tv_sec,
                          written.st_mtim.tv_nsec};
    std::lock_guard guard(lock_);
    if (entries_.size() >= max_cached_meshes) entries_.clear();
    entries_[key] = {stamp, std::move(mesh)};
}

bool holds_a_triangle(std::string_view name) {
    InputFile file = open_input_file(find_record_file(name));
    if (!file.is_open()) return false;
    NumberStream numbers(file, 4096);
    float value = 0;
    for (int i = 0; i < 9; ++i)
        if (!numbers.next(value)) return false;
    return true;
}

std::shared_ptr<const MeshFile> read_mesh_file(MeshCache& meshes, std::string_view name, OutsideReads reads) {
    const std::string path = find_record_file(name);
    InputFile file = open_record_file(name, reads);
    if (!file.is_open()) return std::make_shared<MeshFile>();
    const std::string key = cache_key(path);
    const struct stat& info = file.info();
    const MeshCache::FileStamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                                     info.st_mtim.tv_nsec};

    {
        std::lock_guard guard(meshes.lock_);
        auto hit = meshes.entries_.find(key);
        if (hit != meshes.entries_.end() && hit->second.stamp == stamp) return hit->second.mesh;
    }

    auto mesh = std::make_shared<MeshFile>();
    mesh->opened = true;
    const std::uint64_t begin = file.position();
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(stamp.size, 0));
    if (size >= begin + two_part_min_bytes && std::thread::hardware_concurrency() > 1) {
        const ReadAt read_at = [&file](char* into, std::size_t room, std::uint64_t offset) {
            return file.read_at(into, room, offset);
        };
        mesh->triangles = read_triangles_in_two_parts(read_at, begin, size, begin + (size - begin) / 2);
    } else {
        NumberStream numbers(file);
        mesh->triangles = read_triangles(numbers, size);
    }

    // A file that changed while it was read is not kept: the next read
    // takes it afresh.
    if (file.unchanged()) {
        std::lock_guard guard(meshes.lock_);
        if (meshes.entries_.size() >= max_cached_meshes) meshes.entries_.clear();
        meshes.entries_[key] = {stamp, mesh};
    }
    return mesh;
}

namespace {

// Text made in a buffer of whole lines and handed to the file in large
// blocks: a mesh of a million triangles is nine million numbers. Every
// 8 MB the disk is asked to start writing what it has been given, so that
// the sync that ends the file's writing finds little left to wait for.
class LineBuffer {
public:
    explicit LineBuffer(std::FILE* file) : file_(file) {}
    // Room for a line of this many numbers and a few more bytes; nullptr
    // once the file has taken less than it was given, when writing on is
    // of no use.
    char* room_for(int numbers) {
        if (buffer_.size() - used_ < static_cast<std::size_t>(numbers) * (number_chars + 2) + 4) flush();
        return failed_ ? nullptr : buffer_.data() + used_;
    }
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    // A block of whole lines made elsewhere, after what the buffer holds;
    // false once the file has taken less than it was given.
    bool put(const char* bytes, std::size_t size) {
        flush();
        if (failed_) return false;
        failed_ = std::fwrite(bytes, 1, size, file_) != size;
        unstarted_ += size;
        flush();
        return !failed_;
    }
    void flush() {
        failed_ = failed_ || std::fwrite(buffer_.data(), 1, used_, file_) != used_;
        unstarted_ += used_;
        used_ = 0;
        // Not for a stream that is no file, and no harm where it cannot start.
        if (unstarted_ >= start_writing_bytes && !failed_) {
            unstarted_ = 0;
            const int fd = ::fileno(file_);
            if (fd >= 0 && std::fflush(file_) == 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        }
    }

private:
    static constexpr std::size_t start_writing_bytes = std::size_t{8} << 20;

    std::FILE* file_;
    std::size_t used_ = 0;
    std::size_t unstarted_ = 0;
    bool failed_ = false;
    std::array<char, 1 << 16> buffer_;
};

// Each point as "%g  %g  %g"; the generators put no line end after the last
// point, the path-save command does.
Outcome write_points(MeshCache& meshes, std::string_view name, const std::vector<Point3>& points,
                     bool final_line_end, WritePlace place) {
    return write_points_file(meshes, name, place, [&](std::FILE* file) {
        LineBuffer lines(file);
        for (std::size_t i = 0; i < points.size(); ++i) {
            char* p = lines.room_for(3);
            if (p == nullptr) return;
            p = format_number_g(points[i].x, p);
            p = std::copy_n("  ", 2, p);
            p = format_number_g(points[i].y, p);
            p = std::copy_n("  ", 2, p);
            p = format_number_g(points[i].z, p);
            if (i + 1 < points.size() || final_line_end) p = std::copy_n("\r\n", 2, p);
            lines.commit(p);
        }
        lines.flush();
    });
}

}  // namespace

Outcome write_path_file(MeshCache& meshes, std::string_view name, const std::vector<Point3>& points,
                        WritePlace place) {
    return write_points(meshes, name, points, false, place);
}

Outcome write_path_file_terminated(MeshCache& meshes, std::string_view name, const std::vector<Point3>& points,
                                   WritePlace place) {
    return write_points(meshes, name, points, true, place);
}

// The text of each triangle in turn, and the triangles the text reads back
// as; the end of the text. Room for max_line_bytes a triangle.
constexpr std::size_t max_line_bytes = 9 * (number_chars + 1) + 2;
char* mesh_text(std::span<const Triangle> triangles, char* text, Triangle* read_back) {
    char* p = text;
    for (const Triangle& t : triangles) {
        Triangle& read = *read_back++;
        for (auto [corner, into] : {std::pair{&t.v1, &read.v1}, {&t.v2, &read.v2}, {&t.v3, &read.v3}}) {
            p = format_number_g(corner->x, p, into->x);
            *p++ = ' ';
            p = format_number_g(corner->y, p, into->y);
            *p++ = ' ';
            p = format_number_g(corner->z, p, into->z);
            *p++ = ' ';
        }
        // The last blank becomes the line end.
        p[-1] = '\r';
        *p++ = '\n';
    }
    return p;
}

// A mesh's text made in parts of part_triangles, by the caller alone or by
// a helper thread and the caller, each taking the next part; the caller
// alone writes the parts, in order, and gathers what they read back as.
// Formatting is most of a large mesh's writing, and a part needs nothing
// of the others.
class MeshTextParts {
public:
    static constexpr std::size_t part_triangles = 2048;

    explicit MeshTextParts(std::span<const Triangle> triangles) : triangles_(triangles) {
        for (Part& part : parts_) {
            part.text = std::make_unique_for_overwrite<char[]>(part_triangles * max_line_bytes + number_chars);
            part.read_back = std::make_unique_for_overwrite<Triangle[]>(part_triangles);
        }
    }

    // The helper's work: makes parts until none is left to take.
    void help(std::stop_token stop) {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] { return stop.stop_requested() || can_take() || taken_ == count(); });
            if (stop.stop_requested() || !can_take()) return;
            make_next(guard);
        }
    }

    // The caller's work: hands each part to take as soon as it is made,
    // in order, and makes parts while it waits; false as soon as take does.
    template <typename Take>
    bool write(Take take) {
        std::unique_lock guard(lock_);
        while (written_ < count()) {
            Part& part = parts_[written_ % parts_ahead];
            if (written_ < taken_ && part.made) {
                guard.unlock();
                const bool taken = take(std::string_view(part.text.get(), part.bytes),
                                        std::span<const Triangle>(part.read_back.get(), part.triangles));
                guard.lock();
                if (!taken) return false;
                part.made = false;
                ++written_;
                changed_.notify_all();
            } else if (can_take()) {
                make_next(guard);
            } else {
                changed_.wait(guard);
            }
        }
        return true;
    }

    void wake() {
        std::lock_guard guard(lock_);
        changed_.notify_all();
    }

private:
    // Parts made and not yet written, at most.
    static constexpr std::size_t parts_ahead = 4;

    struct Part {
        std::unique_ptr<char[]> text;
        std::size_t bytes = 0;
        std::unique_ptr<Triangle[]> read_back;
        std::size_t triangles = 0;
        bool made = false;
    };

    std::size_t count() const { return (triangles_.size() + part_triangles - 1) / part_triangles; }
    bool can_take() const { return taken_ < count() && taken_ < written_ + parts_ahead; }

    // Takes the next part, makes it with the lock let go, and says so.
    void make_next(std::unique_lock<std::mutex>& guard) {
        const std::size_t index = taken_++;
        Part& part = parts_[index % parts_ahead];
        guard.unlock();
        const std::span<const Triangle> these = triangles_.subspan(
            index * part_triangles, std::min(part_triangles, triangles_.size() - index * part_triangles));
        part.bytes =
            static_cast<std::size_t>(mesh_text(these, part.text.get(), part.read_back.get()) - part.text.get());
        part.triangles = these.size();
        guard.lock();
        part.made = true;
        changed_.notify_all();
    }

    std::span<const Triangle> triangles_;
    Part parts_[parts_ahead];
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t taken_ = 0, written_ = 0;
};

// From this many triangles on, a helper thread saves more than it costs.
constexpr std::size_t two_threads_min_triangles = 4 * MeshTextParts::part_triangles;

Outcome write_mesh_file(MeshCache& meshes, std::string_view name, std::span<const Triangle> triangles,
                        WritePlace place) {
    // What the file reads back as, gathered while its text is made: each
    // number as the readers read its text. Where there is no memory for
    // it, the file is written all the same and read when it is drawn.
    std::shared_ptr<MeshFile> read_back;
    const auto write = [&](std::FILE* file) {
        read_back.reset();
        TriangleListBuilder built;
        bool building = true;
        try {
            built.reserve(triangles.size());
        } catch (const std::bad_alloc&) {
            building = false;
        }
        LineBuffer lines(file);
        const auto keep = [&](std::span<const Triangle> read) {
            for (const Triangle& t : read) {
                if (!building) return;
                try {
                    built.add(t);
                } catch (const std::bad_alloc&) {
                    building = false;
                    built = TriangleListBuilder();
                }
            }
        };
        const auto take = [&](std::string_view text, std::span<const Triangle> read) {
            if (!lines.put(text.data(), text.size())) return false;
            keep(read);
            return true;
        };
        // A large mesh in parts on two threads where there is the memory
        // and a thread for it; else line by line.
        std::unique_ptr<MeshTextParts> parts;
        if (triangles.size() >= two_threads_min_triangles && std::thread::hardware_concurrency() > 1) {
            try {
                parts = std::make_unique<MeshTextParts>(triangles);
                std::jthread helper([&](std::stop_token stop) {
                    std::stop_callback wake(stop, [&] { parts->wake(); });
                    parts->help(stop);
                });
                if (!parts->write(take)) return;
            } catch (const std::bad_alloc&) {
                parts.reset();
            } catch (const std::system_error&) {
                if (parts && !parts->write(take)) return;
            }
        }
        if (!parts) {
            for (std::size_t i = 0; i < triangles.size(); ++i) {
                char* p = lines.room_for(9);
                if (p == nullptr) return;
                Triangle read;
                lines.commit(mesh_text(triangles.subspan(i, 1), p, &read));
                keep({&read, 1});
            }
        }
        lines.flush();
        if (!building) return;
        try {
            auto mesh = std::make_shared<MeshFile>();
            mesh->opened = true;
            mesh->triangles = built.finish();
            read_back = std::move(mesh);
        } catch (const std::bad_alloc&) {
        }
    };
    struct stat written {};
    if (Outcome outcome = write_points_file(meshes, name, place, write, &written); !outcome) return outcome;
    if (read_back) meshes.keep(find_record_file(name), written, std::move(read_back));
    return Outcome::success();
}

Outcome write_mesh_file(MeshCache& meshes, std::string_view name, const std::vector<Triangle>& triangles,
                        WritePlace place) {
    return write_mesh_file(meshes, name, std::span<const Triangle>(triangles), place);
}

}  // namespace molvex
