// Numbers read from a text one at a time, as the scanf conversion "%f"
// reads them: white space first, then an optional sign and a decimal or
// hexadecimal number ("1.", ".5", "1e3", "-0", "+2", "inf", "nan", "0x1p3").
// Text that is no number ends the stream. A file is read in blocks of
// bounded size, so a file of any size, or one that is mostly white space,
// costs the same small buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "numbers/short_decimal.h"

namespace molvex {

class InputFile;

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
    bool next(float& value) {
        if (starts_ != 0) {
            const char* const p = next_start();
            if (const char* const stop = read_decimal_in_one_word(p, value)) return took(stop);
            if (const char* const stop = read_longer_decimal_at(p, value)) return took(stop);
            next_ = p;
            starts_ = 0;
        }
        return next_by_the_rules(value);
    }
    // The next number for a writer of "%g" text: where the number's own
    // text already is the "%g" text of its float, as "-12.3456" is, that
    // text is copied to out, which has room for g_text_bytes, and its end
    // returned, without the number being read; otherwise the number is
    // read into value and out itself returned. nullptr where next() gives
    // false.
    [[gnu::always_inline]] char* next_g_text(char* out, float& value) {
        if (starts_ != 0) {
            const char* const p = next_start();
            if (const int length = g_text_length(p)) {
                std::memcpy(out, p, g_text_bytes);
                took(p + length);
                return out + length;
            }
            const char* stop = read_decimal_in_one_word(p, value);
            if (stop == nullptr) stop = read_longer_decimal_at(p, value);
            if (stop != nullptr) {
                took(stop);
                return out;
            }
            next_ = p;
            starts_ = 0;
        }
        return next_by_the_rules(value) ? out : nullptr;
    }
    // After next() gave false: true when the text ended there, false when
    // it went on with text that is no number.
    bool reached_end() const { return reached_end_; }
    // Bytes of the text taken so far, up to the end of the last number.
    std::uint64_t consumed() const { return consumed_before_ + static_cast<std::uint64_t>(next_ - start_); }

private:
    // Keeps what is left of the buffer and reads more behind it, until more
    // than max_number_chars are left or the text has ended.
    void refill();
    // The start of the next number that look_ahead found, taken.
    const char* next_start() {
        const char* const p = window_ + std::countr_zero(starts_);
        starts_ &= starts_ - 1;
        return p;
    }
    // Goes on after a number read from a start, which ended at stop.
    bool took(const char* stop) {
        next_ = stop;
        if (starts_ == 0) look_ahead();
        return true;
    }
    // A short decimal at the start p, with a blank after it, that does not
    // fit the reader in one word (tried first); nullptr for any other text
    // (without a blank, no start found behind it is sure).
    const char* read_longer_decimal_at(const char* p, float& value) const;
    // The next number read by every rule of "%f", the buffer refilled as needed.
    bool next_by_the_rules(float& value);
    // Finds where the numbers in the 64 bytes after next_ start.
    void look_ahead();

    Fill fill_;
    std::vector<char> buffer_;
    const char* start_ = nullptr;  // where consumed() counts from
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    bool at_end_ = true;  // nothing more comes after end_
    bool stopped_ = false;
    bool reached_end_ = false;
    std::uint64_t consumed_before_ = 0;
    // Where the numbers that follow next_ start, found before they are
    // read: bit i stands for window_[i], a byte that is no blank behind a
    // blank, and only blanks lie between next_ and the first of them. A
    // number's start then does not wait for the end of the one before, and
    // the processor reads several numbers side by side.
    const char* window_ = nullptr;
    std::uint64_t starts_ = 0;
};

}  // namespace molvex
