// The lines of a mesh, made from its file's text as it is read: by the
// caller alone, or in parts by a helper thread and the caller.
#include "export/mesh_lines.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "numbers/format_g.h"

namespace molvex {

namespace {

// From this size of file on, a helper thread saves more than it costs.
constexpr std::uint64_t two_threads_min_bytes = std::uint64_t{1} << 20;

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

// A mesh line built from its coordinates' texts one after another, kept
// in the writer's buffer until the ninth completes it. A coordinate that
// is not finite leaves its line out.
class LineBuilder {
public:
    LineBuilder(TextWriter& w, const MeshLine& line) : w_(w), line_(line), max_chars_(max_line_chars(line)) {}

    // Takes a text of at most g_text_bytes, with the bytes behind it up to
    // that many readable; an empty one stands for a coordinate that is not finite.
    void take(const char* text, std::size_t length) {
        if (placed_ == 0) {
            end_ = put_piece(w_.reserve(max_chars_), line_.pieces[0]);
            finite_ = true;
        }
        std::memcpy(end_, text, g_text_bytes);
        end_ += length;
        finite_ = finite_ && length != 0;
        end_ = put_piece(end_, line_.pieces[++placed_]);
        if (placed_ == 9) {
            if (finite_) w_.commit(end_);
            placed_ = 0;
        }
    }

private:
    TextWriter& w_;
    const MeshLine& line_;
    const std::size_t max_chars_;
    char* end_ = nullptr;
    std::size_t placed_ = 0;
    bool finite_ = true;
};

// The text of the next number of a stream for a line, at text, which has
// room for g_text_bytes: its own "%g" text, or its float formatted (at
// most 12 characters, "-1.17549e-38"); its length, 0 when the number is
// not finite, -1 at the end of the numbers.
int next_text(NumberStream& numbers, char* text) {
    float value = 0;
    const char* const end = numbers.next_g_text(text, value);
    if (end == nullptr) return -1;
    if (end != text) return static_cast<int>(end - text);
    if (!std::isfinite(value)) return 0;
    char formatted[number_chars];
    const auto length = static_cast<int>(format_number_g(value, formatted) - formatted);
    std::memcpy(text, formatted, g_text_bytes);
    return length;
}

// A large mesh file's lines made in parts on two threads. The text is cut
// into parts of about part_bytes at blanks (no number goes on across a
// blank, so the parts' numbers are the text's numbers); a helper thread
// and the caller each take the next part and make its numbers' texts, own
// or formatted, which needs no knowledge of the triangles they belong to;
// the caller alone, in order, builds the lines from the parts made and
// writes them. A part whose text goes on with text that is no number ends
// the lines there, as one reading would. What follows the last cut is read
// on by the caller at the end, however long it has grown.
class MeshParts {
public:
    MeshParts(const ReadAt& read_at, std::uint64_t begin, std::uint64_t end, std::size_t part_bytes)
        : read_at_(read_at), end_(end), part_bytes_(part_bytes), next_from_(begin) {
        // A part holds at most part_bytes and the bytes a blank is looked
        // for in after them, and at most a number to every two bytes.
        const std::size_t max_numbers = (part_bytes + blank_search_bytes) / 2 + 1;
        for (Part& part : parts_)
            part.texts = std::make_unique_for_overwrite<char[]>((max_numbers + 1) * slot_bytes);
    }

    // The helper's work: makes parts until none is left to take.
    void help(std::stop_token stop) {
        const std::unique_ptr<char[]> text = text_buffer();
        try {
            for (;;) {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [&] { return stop.stop_requested() || !cutting_ || can_take(); });
                if (stop.stop_requested() || !can_take()) return;
                make_next(guard, text.get());
            }
        } catch (...) {
            std::lock_guard guard(lock_);
            failed_ = std::current_exception();
            changed_.notify_all();
        }
    }

    // The caller's work: writes each part's lines as soon as it is made, in
    // order, and makes parts while it waits; then reads on past the last cut.
    void write(LineBuilder& lines) {
        const std::unique_ptr<char[]> text = text_buffer();
        std::unique_lock guard(lock_);
        for (;;) {
            if (failed_) std::rethrow_exception(failed_);
            if (written_ < taken_ && parts_[written_ % parts_ahead].made) {
                Part& part = parts_[written_ % parts_ahead];
                guard.unlock();
                for (std::size_t i = 0; i < part.count; ++i) {
                    const char* slot = part.texts.get() + i * slot_bytes;
                    lines.take(slot + 1, static_cast<unsigned char>(slot[0]));
                }
                guard.lock();
                part.made = false;
                ++written_;
                changed_.notify_all();
                if (part.stopped) return;
                continue;
            }
            if (written_ == taken_ && !cutting_) break;
            if (can_take()) {
                make_next(guard, text.get());
                continue;
            }
            changed_.wait(guard);
        }
        guard.unlock();
        if (rest_from_ != no_rest) read_rest(lines);
    }

    void wake() {
        std::lock_guard guard(lock_);
        changed_.notify_all();
    }

private:
    // Each number's text in a slot: its length, then the text.
    static constexpr std::size_t slot_bytes = 1 + g_text_bytes;
    // Parts made and not yet written, at most.
    static constexpr std::size_t parts_ahead = 4;
    // How far past a part's size a blank is looked for to cut at.
    static constexpr std::size_t blank_search_bytes = 4096;
    static constexpr std::uint64_t no_rest = ~std::uint64_t{0};

    struct Part {
        std::unique_ptr<char[]> texts;
        std::size_t count = 0;
        bool stopped = false;  // its text went on with text that is no number
        bool made = false;
    };

    bool can_take() const { return cutting_ && taken_ < written_ + parts_ahead; }

    // Takes the next part, cut at the first blank after part_bytes, makes it
    // with the lock let go, and says it is made. Where no blank comes
    // soon enough before the end, nothing more is cut: the rest is read on.
    void make_next(std::unique_lock<std::mutex>& guard, char* text) {
        const std::uint64_t from = next_from_;
        const std::uint64_t size_reached = from + part_bytes_;
        const std::optional<std::uint64_t> cut =
            size_reached < end_ ? first_blank(read_at_, size_reached, blank_search_bytes) : std::nullopt;
        if (!cut) {
            cutting_ = false;
            rest_from_ = from;
            changed_.notify_all();
            return;
        }
        Part& part = parts_[taken_ % parts_ahead];
        ++taken_;
        next_from_ = *cut;
        guard.unlock();
        make(part, from, *cut, text);
        guard.lock();
        part.made = true;
        if (part.stopped) cutting_ = false;
        changed_.notify_all();
    }

    // Room for the text of the longest part.
    std::unique_ptr<char[]> text_buffer() const {
        return std::make_unique_for_overwrite<char[]>(part_bytes_ + blank_search_bytes);
    }

    void make(Part& part, std::uint64_t from, std::uint64_t to, char* text) const {
        const std::size_t got = read_at_most(read_at_, text, static_cast<std::size_t>(to - from), from);
        NumberStream numbers{std::string_view(text, got)};
        char* slot = part.texts.get();
        std::size_t count = 0;
        for (int length; (length = next_text(numbers, slot + 1)) >= 0; slot += slot_bytes) {
            slot[0] = static_cast<char>(length);
            ++count;
        }
        part.count = count;
        part.stopped = !numbers.reached_end();
    }

    // The text after the last cut, read on as one stream.
    void read_rest(LineBuilder& lines) const {
        NumberStream numbers(fill_between(read_at_, rest_from_, to_the_end));
        char text[g_text_bytes];
        for (int length; (length = next_text(numbers, text)) >= 0;)
            lines.take(text, static_cast<std::size_t>(length));
    }

    const ReadAt& read_at_;
    const std::uint64_t end_;
    const std::size_t part_bytes_;
    Part parts_[parts_ahead];

    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t next_from_;
    std::uint64_t rest_from_ = no_rest;
    bool cutting_ = true;
    std::size_t taken_ = 0, written_ = 0;
    std::exception_ptr failed_;
};

}  // namespace

void write_mesh_lines(TextWriter& w, NumberStream& numbers, const MeshLine& line) {
    LineBuilder lines(w, line);
    char text[g_text_bytes];
    for (int length; (length = next_text(numbers, text)) >= 0;) lines.take(text, static_cast<std::size_t>(length));
}

void write_mesh_lines(TextWriter& w, const ReadAt& read_at, std::uint64_t begin, std::uint64_t end,
                      const MeshLine& line, std::size_t part_bytes) {
    MeshParts parts(read_at, begin, end, part_bytes);
    std::jthread helper([&](std::stop_token stop) {
        std::stop_callback wake(stop, [&] { parts.wake(); });
        parts.help(stop);
    });
    LineBuilder lines(w, line);
    parts.write(lines);
}

void write_mesh_lines(TextWriter& w, InputFile& file, const MeshLine& line) {
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(file.info().st_size, 0));
    if (size < two_threads_min_bytes || std::thread::hardware_concurrency() < 2) {
        NumberStream numbers(file);
        write_mesh_lines(w, numbers, line);
        return;
    }
    const ReadAt read_at = [&file](char* into, std::size_t room, std::uint64_t offset) {
        return file.read_at(into, room, offset);
    };
    write_mesh_lines(w, read_at, file.position(), size, line);
}

std::uint64_t estimated_mesh_lines_bytes(const InputFile& file, const MeshLine& line, std::size_t sample_bytes) {
    const std::uint64_t begin = file.position();
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(file.info().st_size, 0));
    if (size <= begin || sample_bytes == 0) return 0;
    std::string sample(static_cast<std::size_t>(std::min<std::uint64_t>(size - begin, sample_bytes)), '\0');
    const ReadAt read_at = [&file](char* into, std::size_t room, std::uint64_t offset) {
        return file.read_at(into, room, offset);
    };
    sample.resize(read_at_most(read_at, sample.data(), sample.size(), begin));
    const bool whole = begin + sample.size() >= size;
    if (!whole) sample.resize(sample.find_last_of(" \t\r\n\v\f") + 1);
    if (sample.empty()) return 0;

    char* text = nullptr;
    std::size_t bytes = 0;
    std::FILE* out = ::open_memstream(&text, &bytes);
    if (out == nullptr) return size - begin;
    {
        TextWriter w(out);
        NumberStream numbers(sample);
        write_mesh_lines(w, numbers, line);
    }
    std::fclose(out);
    std::free(text);
    // Text in the sample that is no number ends the lines there, as it ends
    // them in the whole file: fewer numbers than words tell it.
    std::size_t numbers = 0, words = 0;
    {
        NumberStream counted(sample);
        for (float value = 0; counted.next(value);) ++numbers;
    }
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (std::size_t i = 0; i < sample.size(); ++i) words += !blank(sample[i]) && (i == 0 || blank(sample[i - 1]));
    if (whole || numbers < words) return bytes;
    return static_cast<std::uint64_t>(static_cast<long double>(bytes) * static_cast<long double>(size - begin) /
                                      static_cast<long double>(sample.size()));
}

}  // namespace molvex
