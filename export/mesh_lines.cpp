// The lines of a mesh, made from its file's text as it is read: by the
// caller alone, or with a helper thread that reads while the caller makes
// the lines and writes them.
#include "export/mesh_lines.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace molvex {

namespace {

// From this size of file on, a helper thread saves more than it costs.
constexpr off_t two_threads_min_bytes = off_t{1} << 20;

// Room for a line: each piece is copied whole, its room and all.
std::size_t max_line_chars(const MeshLine& line) {
    static_assert(number_chars >= g_text_bytes);
    std::size_t chars = 9 * number_chars + MeshLine::Piece::room;
    for (const MeshLine::Piece& piece : line.pieces) chars += piece.size;
    return chars;
}

char* put_piece(char* p, const MeshLine::Piece& piece) {
    std::memcpy(p, piece.bytes, MeshLine::Piece::room);
    return p + piece.size;
}

// The next line at p, which has room for the longest: its end, or p itself
// where a coordinate is not finite (the line is left out); nullptr when
// the numbers end before the ninth.
char* make_line(char* const p, NumberStream& numbers, const MeshLine& line) {
    char* q = put_piece(p, line.pieces[0]);
    bool finite = true;
    for (std::size_t i = 1; i <= 9; ++i) {
        float value = 0;
        char* const end = numbers.next_g_text(q, value);
        if (end == nullptr) return nullptr;
        if (end != q) {
            q = end;
        } else {
            finite = finite && std::isfinite(value);
            q = format_number_g(value, q);
        }
        q = put_piece(q, line.pieces[i]);
    }
    return finite ? q : p;
}

// The numbers of a mesh read by a helper thread into buffers in turn,
// made into lines and written by the caller: reading and the formatting of
// numbers that need it are shared between the two. A triangle is nine
// slots: the length of a "%g" text and the text, or 0 and the float to
// format. Triangles that are not finite are left out as they are read.
class TriangleBuffers {
public:
    TriangleBuffers(NumberStream& numbers, const MeshLine& line) : numbers_(numbers), line_(line) {
        // A text is copied with the bytes behind it: room past the last slot.
        for (auto& buffer : buffers_) buffer = std::make_unique_for_overwrite<char[]>(buffer_bytes + g_text_bytes);
    }

    // The helper's work: fills buffer k % buffer_count once the caller has
    // used buffer k - buffer_count, until the numbers end.
    void fill(std::stop_token stop) {
        try {
            for (std::size_t k = 0;; ++k) {
                {
                    std::unique_lock guard(lock_);
                    changed_.wait(guard, [&] { return stop.stop_requested() || k < used_up_ + buffer_count; });
                    if (stop.stop_requested()) return;
                }
                char* const start = buffers_[k % buffer_count].get();
                std::size_t count = 0;
                bool ended = false;
                while (!ended && count < buffer_triangles) ended = !read_triangle(start + count * triangle_bytes, count);
                std::lock_guard guard(lock_);
                counts_[k % buffer_count] = count;
                filled_ = k + 1;
                ended_ = ended;
                changed_.notify_all();
                if (ended) return;
            }
        } catch (...) {
            std::lock_guard guard(lock_);
            failed_ = std::current_exception();
            ended_ = true;
            changed_.notify_all();
        }
    }

    // The caller's work: makes and writes the lines of each buffer as it is
    // filled, in order.
    void write(TextWriter& w) {
        const std::size_t max_chars = max_line_chars(line_);
        for (std::size_t k = 0;; ++k) {
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [&] { return filled_ > k || ended_; });
                if (failed_) std::rethrow_exception(failed_);
                if (filled_ == k) return;
            }
            const char* slot = buffers_[k % buffer_count].get();
            for (std::size_t t = 0; t < counts_[k % buffer_count]; ++t) {
                char* p = put_piece(w.reserve(max_chars), line_.pieces[0]);
                for (std::size_t i = 1; i <= 9; ++i, slot += slot_bytes) {
                    const auto length = static_cast<unsigned char>(slot[0]);
                    if (length != 0) {
                        std::memcpy(p, slot + 1, g_text_bytes);
                        p += length;
                    } else {
                        float value = 0;
                        std::memcpy(&value, slot + 1, sizeof value);
                        p = format_number_g(value, p);
                    }
                    p = put_piece(p, line_.pieces[i]);
                }
                w.commit(p);
            }
            std::lock_guard guard(lock_);
            used_up_ = k + 1;
            changed_.notify_all();
        }
    }

    void wake() {
        std::lock_guard guard(lock_);
        changed_.notify_all();
    }

private:
    static constexpr std::size_t slot_bytes = 16;
    static constexpr std::size_t triangle_bytes = 9 * slot_bytes;
    // Several buffers, so that a moment's delay on one side seldom stops the other.
    static constexpr std::size_t buffer_count = 4;
    static constexpr std::size_t buffer_triangles = 4096;
    static constexpr std::size_t buffer_bytes = buffer_triangles * triangle_bytes;
    static_assert(g_text_bytes < slot_bytes + g_text_bytes && 9 < slot_bytes);

    // The next triangle into its slots, counted only when it is finite;
    // false when the numbers end before its ninth.
    bool read_triangle(char* slot, std::size_t& count) {
        bool finite = true;
        for (int i = 0; i < 9; ++i, slot += slot_bytes) {
            float value = 0;
            char* const end = numbers_.next_g_text(slot + 1, value);
            if (end == nullptr) return false;
            slot[0] = static_cast<char>(end - (slot + 1));
            if (end == slot + 1) {
                finite = finite && std::isfinite(value);
                std::memcpy(slot + 1, &value, sizeof value);
            }
        }
        count += finite;
        return true;
    }

    NumberStream& numbers_;
    const MeshLine& line_;
    std::unique_ptr<char[]> buffers_[buffer_count];
    std::size_t counts_[buffer_count] = {};

    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t filled_ = 0, used_up_ = 0;
    bool ended_ = false;
    std::exception_ptr failed_;
};

}  // namespace

void write_mesh_lines(TextWriter& w, NumberStream& numbers, const MeshLine& line, LineThreads threads) {
    if (threads == LineThreads::one) {
        const std::size_t max_chars = max_line_chars(line);
        for (char* end; (end = make_line(w.reserve(max_chars), numbers, line)) != nullptr;) w.commit(end);
        return;
    }
    TriangleBuffers buffers(numbers, line);
    std::jthread helper([&](std::stop_token stop) {
        std::stop_callback wake(stop, [&] { buffers.wake(); });
        buffers.fill(stop);
    });
    buffers.write(w);
}

void write_mesh_lines(TextWriter& w, InputFile& file, const MeshLine& line) {
    const bool large = file.info().st_size >= two_threads_min_bytes && std::thread::hardware_concurrency() > 1;
    NumberStream numbers(file);
    write_mesh_lines(w, numbers, line, large ? LineThreads::two : LineThreads::one);
}

}  // namespace molvex
