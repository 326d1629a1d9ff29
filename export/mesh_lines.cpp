// The lines of a mesh: one thread for a small mesh; for a large one a
// helper thread and the caller's share the pieces of each round, and the
// caller writes a round while the helper starts on the next.
#include "export/mesh_lines.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "export/export_shared.h"

namespace molvex {

namespace {

// A piece is the triangles one thread makes into text at a time; a round,
// the pieces written together. Two rounds of buffers are held, about 5 MB.
constexpr std::size_t piece_triangles = 1024;
constexpr std::size_t round_pieces = 8;
// Below this a second thread costs more than it saves.
constexpr std::size_t parallel_min_triangles = 8 * piece_triangles * round_pieces;

char* write_piece(char* p, const TriangleList& triangles, std::size_t first, std::size_t end, TriangleText text) {
    for (std::size_t i = first; i < end; ++i) {
        const Triangle triangle = triangles[i];
        if (triangle_is_finite(triangle)) p = text(p, triangle);
    }
    return p;
}

// The pieces of a mesh and who makes which. Round r is held in buffer
// r % 2; the caller opens round r + 1 only when it has written round r - 1,
// which used the same buffer.
class RoundsOfPieces {
public:
    RoundsOfPieces(const TriangleList& triangles, TriangleText text, std::size_t max_chars)
        : triangles_(triangles), text_(text), piece_bytes_(piece_triangles * max_chars) {
        for (auto& buffer : buffers_) buffer = std::make_unique_for_overwrite<char[]>(round_pieces * piece_bytes_);
    }

    std::size_t rounds() const {
        const std::size_t round_triangles = piece_triangles * round_pieces;
        return (triangles_.size() + round_triangles - 1) / round_triangles;
    }

    // Puts round r's pieces up for taking.
    void open(std::size_t round) {
        std::lock_guard guard(lock_);
        round_ = round;
        next_piece_ = done_ = 0;
        pieces_ =
            std::min(round_pieces, (triangles_.size() - first_of(round, 0) + piece_triangles - 1) / piece_triangles);
        changed_.notify_all();
    }

    // Makes pieces of the open round until none is left, then waits until
    // the helper has finished the one it was making.
    void help_with_round() {
        make_pieces();
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return done_ == pieces_; });
    }

    void write_round(TextWriter& w, std::size_t round) const {
        const char* buffer = buffers_[round % 2].get();
        for (std::size_t piece = 0; piece < round_pieces && first_of(round, piece) < triangles_.size(); ++piece)
            w.raw(std::string_view(buffer + piece * piece_bytes_, used_[round % 2][piece]));
    }

    // The helper thread's work: pieces of each round as it opens, until stopped.
    void helper(std::stop_token stop) {
        std::stop_callback wake(stop, [&] {
            std::lock_guard guard(lock_);
            changed_.notify_all();
        });
        for (;;) {
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [&] { return stop.stop_requested() || next_piece_ < pieces_; });
                if (stop.stop_requested()) return;
            }
            make_pieces();
        }
    }

private:
    std::size_t first_of(std::size_t round, std::size_t piece) const {
        return (round * round_pieces + piece) * piece_triangles;
    }

    void make_pieces() {
        for (;;) {
            std::size_t round = 0, piece = 0;
            {
                std::lock_guard guard(lock_);
                if (next_piece_ == pieces_) return;
                round = round_;
                piece = next_piece_++;
            }
            const std::size_t first = first_of(round, piece);
            const std::size_t end = std::min(first + piece_triangles, triangles_.size());
            char* start = buffers_[round % 2].get() + piece * piece_bytes_;
            used_[round % 2][piece] =
                static_cast<std::size_t>(write_piece(start, triangles_, first, end, text_) - start);
            std::lock_guard guard(lock_);
            if (++done_ == pieces_) changed_.notify_all();
        }
    }

    const TriangleList& triangles_;
    const TriangleText text_;
    const std::size_t piece_bytes_;
    std::unique_ptr<char[]> buffers_[2];
    std::size_t used_[2][round_pieces] = {};

    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t round_ = 0, next_piece_ = 0, pieces_ = 0, done_ = 0;
};

}  // namespace

void write_triangle_texts(TextWriter& w, const TriangleList& triangles, TriangleText text, std::size_t max_chars) {
    if (triangles.size() < parallel_min_triangles || std::thread::hardware_concurrency() < 2) {
        for (const Triangle& triangle : triangles)
            if (triangle_is_finite(triangle)) w.commit(text(w.reserve(max_chars), triangle));
        return;
    }
    RoundsOfPieces pieces(triangles, text, max_chars);
    std::jthread helper([&](std::stop_token stop) { pieces.helper(stop); });
    const std::size_t rounds = pieces.rounds();
    pieces.open(0);
    pieces.help_with_round();
    for (std::size_t round = 0; round < rounds; ++round) {
        if (round + 1 < rounds) pieces.open(round + 1);
        pieces.write_round(w, round);
        if (round + 1 < rounds) pieces.help_with_round();
    }
}

}  // namespace molvex
