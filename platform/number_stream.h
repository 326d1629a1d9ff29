// Numbers read from a text one at a time, as the scanf conversion "%f"
// reads them: white space first, then an optional sign and a decimal or
// hexadecimal number ("1.", ".5", "1e3", "-0", "+2", "inf", "nan", "0x1p3").
// Text that is no number ends the stream. A file is read in blocks of
// bounded size, so a file of any size, or one that is mostly white space,
// costs the same small buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace molvex {

class InputFile;

// The white space that parts numbers, as "%f" skips it: a number never
// holds one of these bytes.
inline bool is_number_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Longest text taken as one number, its sign included. No number needs
// more (the exact decimal form of any float has fewer than 160
// characters); a longer run of number characters ends the stream like any
// other text that is no number, so the buffer never has to hold more.
inline constexpr std::size_t max_number_chars = 1024;

class NumberStream {
public:
    // Gives up to room bytes into the buffer and returns the count, 0 at the end.
    using Fill = std::function<std::size_t(char* into, std::size_t room)>;
    static constexpr std::size_t default_block_bytes = 1 << 16;

    // Over a text held whole in memory.
    explicit NumberStream(std::string_view text);
    // Over what fill gives, taken in blocks of at most block_bytes.
    explicit NumberStream(Fill fill, std::size_t block_bytes = default_block_bytes);
    // Over an open file, from where it stands.
    explicit NumberStream(InputFile& file, std::size_t block_bytes = default_block_bytes);
    // The stream points into its own buffer: it stays where it was made.
    NumberStream(const NumberStream&) = delete;
    NumberStream& operator=(const NumberStream&) = delete;

    // The next number; false at the end of the text or at text that is no
    // number, and from then on.
    bool next(float& value);
    // After next() gave false: true when the text ended there, false when
    // it went on with text that is no number.
    bool reached_end() const { return reached_end_; }
    // Bytes of the text taken so far, up to the end of the last number.
    std::uint64_t consumed() const { return consumed_before_ + static_cast<std::uint64_t>(next_ - start_); }

private:
    // Keeps what is left of the buffer and reads more behind it, until more
    // than max_number_chars are left or the text has ended.
    void refill();

    Fill fill_;
    std::vector<char> buffer_;
    const char* start_ = nullptr;  // where consumed() counts from
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    bool at_end_ = true;  // nothing more comes after end_
    bool stopped_ = false;
    bool reached_end_ = false;
    std::uint64_t consumed_before_ = 0;
};

}  // namespace molvex
