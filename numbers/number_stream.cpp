// The stream of numbers: the reading of one number by the rules of "%f",
// and the bounded buffer that a file is read through.
#include "numbers/number_stream.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/files/reading.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace molvex {

namespace {

// The first character at or after p that is no blank. Runs of spaces, as
// padding and indentation hold them, are passed eight at a time: a file of
// nothing but blanks is gone through at the speed of memory.
const char* skip_blanks(const char* p, const char* end) {
    constexpr std::uint64_t eight_spaces = 0x2020202020202020ull;
    for (;;) {
        for (std::uint64_t word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, sizeof word);
            if (word != eight_spaces) break;
        }
        if (p == end || !is_number_blank(*p)) return p;
        ++p;
    }
}

// Bit i set where text[i] is a blank, for the 64 bytes from text: sixteen
// bytes compared at once, and the top bit of each result byte gathered
// into the bits of one byte by a product whose terms never overlap.
std::uint64_t blank_bits(const char* text) {
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    std::uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
        Bytes bytes;
        std::memcpy(&bytes, text + 16 * part, sizeof bytes);
        // ' ', or '\t' to '\r' (9 to 13): the blanks of is_number_blank.
        const auto blank = (bytes == ' ') | (static_cast<Bytes>(bytes - 9) < 5);
#if defined(__SSE2__)
        const auto mask = _mm_movemask_epi8(reinterpret_cast<__m128i>(blank));
        bits |= std::uint64_t{static_cast<std::uint16_t>(mask)} << (16 * part);
#else
        std::uint64_t halves[2];
        std::memcpy(halves, &blank, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            const std::uint64_t tops = (halves[half] & 0x8080808080808080ull) >> 7;
            bits |= ((tops * 0x0102040810204080ull) >> 56) << (16 * part + 8 * half);
        }
#endif
    }
    return bits;
}

constexpr int max_fast_places = 10;
constexpr std::uint32_t max_fast_digits = 1u << 24;

// The digits at the start of eight bytes of text: their count (8 when all
// are digits) and, in digits, their value.
[[gnu::always_inline]] inline int leading_digits(const char* p, std::uint64_t& digits) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // A byte is a digit when, taken from '0', it is below 10: adding 0x76
    // sets the top bit of a byte that is not, and so does a top bit already
    // set. A carry out of a byte that is no digit may spoil the bytes after
    // it, but only the first that is no digit counts.
    const std::uint64_t values = word ^ 0x3030303030303030ull;
    const std::uint64_t no_digit = ((values + 0x7676767676767676ull) | values) & 0x8080808080808080ull;
    const int count = no_digit == 0 ? 8 : std::countr_zero(no_digit) / 8;
    if (count == 0 || count == 8) {
        digits = 0;
        return count;
    }
    // The digits moved to the top of the word, zeros before them; then
    // pairs, fours and the eight joined by multiplication.
    std::uint64_t v = values << (8 * (8 - count));
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffull;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffull;
    digits = (v * 10000 + (v >> 32)) & 0xffffffffull;
    return count;
}

// Powers of ten up to the eighth, as whole numbers and as doubles.
constexpr std::uint64_t whole_powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr double exact_double_powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The common short decimal taken whole words at a time: at most seven
// digits before the point and seven after it, with room behind them to
// read (a sign, eight digits, a point and eight digits are looked at).
// nullptr sends the text to the reading digit by digit.
constexpr std::ptrdiff_t short_decimal_room = 1 + 8 + 1 + 8;

const char* read_short_decimal_by_words(const char* p, const char* end, float& value) {
    if (end - p < short_decimal_room) return nullptr;
    const bool negative = *p == '-';
    const char* q = p + (*p == '-' || *p == '+');
    std::uint64_t whole = 0, fraction = 0;
    const int whole_count = leading_digits(q, whole);
    if (whole_count == 8) return nullptr;
    q += whole_count;
    int places = 0;
    if (*q == '.') {
        places = leading_digits(q + 1, fraction);
        if (places == 8) return nullptr;
        q += 1 + places;
    }
    if (whole_count + places == 0 || !is_number_blank(*q)) return nullptr;
    const std::uint64_t digits = whole * whole_powers_of_ten[places] + fraction;
    float magnitude = 0;
    if (digits <= max_fast_digits) {
        magnitude = static_cast<float>(digits) / exact_powers_of_ten[places];
    } else {
        // Up to fourteen digits, as "-42.345600" has eight: both the digits
        // and the power of ten are exact doubles, so their quotient is the
        // double nearest the decimal, and its float the float nearest the
        // decimal unless the double lies exactly halfway between two
        // floats, where rounding twice could go the wrong way.
        const double quotient = static_cast<double>(digits) / exact_double_powers_of_ten[places];
        if ((std::bit_cast<std::uint64_t>(quotient) & 0x1fffffff) == 0x10000000) return nullptr;
        magnitude = static_cast<float>(quotient);
    }
    value = with_sign(magnitude, negative);
    return q;
}

// The decimals that files mostly hold, such as "-12.3456": a sign, digits
// with at most one point, and a blank or the end of the text behind them.
// Where the digits make a whole number of at most 2^24 and there are at
// most ten places after the point, both the digits and the power of ten are
// exact floats, and one division, rounded once as every float operation
// is, gives the float nearest the decimal: what strtof gives. Anything else
// (more digits, an exponent, a following character) returns nullptr and is
// read by the general reader.
// Past the decimals read in one word: by words, then digit by digit.
const char* read_longer_short_decimal(const char* p, const char* end, float& value) {
    if (const char* fast = read_short_decimal_by_words(p, end, value)) return fast;
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) ++q;
    std::uint64_t digits = 0;
    int count = 0, places = -1;
    for (; q != end; ++q) {
        const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
        if (digit < 10) {
            // Nineteen digits never overflow; more go to the general reader.
            if (++count > 19) return nullptr;
            digits = digits * 10 + digit;
            if (places >= 0) ++places;
        } else if (*q == '.' && places < 0) {
            places = 0;
        } else {
            break;
        }
    }
    if (count == 0 || (q != end && !is_number_blank(*q))) return nullptr;
    if (digits > max_fast_digits || places > max_fast_places) return nullptr;
    const float magnitude =
        places > 0 ? static_cast<float>(digits) / exact_powers_of_ten[places] : static_cast<float>(digits);
    value = negative ? -magnitude : magnitude;
    return q;
}

const char* read_short_decimal(const char* p, const char* end, float& value) {
    if (end - p >= one_word_bytes)
        if (const char* fast = read_decimal_in_one_word(p, value)) return fast;
    return read_longer_short_decimal(p, end, value);
}

// Reads one number at p, all of whose characters lie before end; returns
// the end of the number, or nullptr when the text there is no number.
const char* read_number(const char* p, const char* end, float& value) {
    if (const char* fast = read_short_decimal(p, end, value)) return fast;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no '+' at all and a '-' of its own; one sign is taken
    // here, so a second one is no number.
    if (p == end || *p == '+' || *p == '-') return nullptr;
    float magnitude = 0;
    std::from_chars_result read{};
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (std::isxdigit(static_cast<unsigned char>(p[2])) || p[2] == '.')) {
        read = std::from_chars(p + 2, end, magnitude, std::chars_format::hex);
        // "0x" followed by nothing that reads is the number 0.
        if (read.ptr == p + 2) read = std::from_chars(p, p + 1, magnitude);
    } else {
        read = std::from_chars(p, end, magnitude);
        if (read.ptr == p) return nullptr;
    }
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond the float range: strtof gives infinity or zero, as scanf does.
        magnitude = std::strtof(std::string(p, read.ptr).c_str(), nullptr);
    } else if (read.ec != std::errc{}) {
        return nullptr;
    }
    value = negative ? -magnitude : magnitude;
    return read.ptr;
}

}  // namespace

NumberStream::NumberStream(std::string_view text)
    : start_(text.data()), next_(text.data()), end_(text.data() + text.size()) {}

NumberStream::NumberStream(Fill fill, std::size_t block_bytes) : fill_(std::move(fill)), at_end_(false) {
    // Room for a block behind the longest number that may be left over
    // from the block before.
    buffer_.resize(std::max<std::size_t>(block_bytes, 1) + max_number_chars + 1);
    start_ = next_ = end_ = buffer_.data();
}

NumberStream::NumberStream(InputFile& file, std::size_t block_bytes)
    : NumberStream([&file](char* into, std::size_t room) { return file.read(into, room); }, block_bytes) {}

void NumberStream::refill() {
    const std::size_t kept = static_cast<std::size_t>(end_ - next_);
    consumed_before_ += static_cast<std::uint64_t>(next_ - start_);
    std::memmove(buffer_.data(), next_, kept);
    start_ = next_ = buffer_.data();
    end_ = next_ + kept;
    char* const limit = buffer_.data() + buffer_.size();
    while (!at_end_ && static_cast<std::size_t>(end_ - next_) <= max_number_chars && end_ != limit) {
        const std::size_t got = fill_(const_cast<char*>(end_), static_cast<std::size_t>(limit - end_));
        if (got == 0) at_end_ = true;
        end_ += got;
    }
}

const char* NumberStream::read_longer_decimal_at(const char* p, float& value) const {
    return read_longer_short_decimal(p, end_, value);
}

bool NumberStream::next_by_the_rules(float& value) {
    if (stopped_) return false;
    for (;;) {
        next_ = skip_blanks(next_, end_);
        if (next_ != end_) break;
        if (at_end_) {
            stopped_ = reached_end_ = true;
            return false;
        }
        refill();
    }
    // The whole of any number that fits the limit, and the character after
    // it, must be in the buffer before it is read.
    if (!at_end_ && static_cast<std::size_t>(end_ - next_) <= max_number_chars) refill();
    const char* const stop = read_number(next_, end_, value);
    if (stop == nullptr || static_cast<std::size_t>(stop - next_) > max_number_chars) {
        stopped_ = true;
        return false;
    }
    next_ = stop;
    look_ahead();
    return true;
}

void NumberStream::look_ahead() {
    // The bytes the readers of a start look at from the last one.
    constexpr std::ptrdiff_t room = 63 + std::max(one_word_bytes, g_text_bytes);
    starts_ = 0;
    if (end_ - next_ < room || !is_number_blank(*next_)) return;
    window_ = next_;
    const std::uint64_t blanks = blank_bits(next_);
    starts_ = ~blanks & (blanks << 1);
}

}  // namespace molvex
