// The decimal that files mostly hold, such as "-12.3456", read in one word:
// the fast way of the number stream, here so that a loop that reads
// numbers has it inline, its constants kept in registers from one number
// to the next.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace molvex {

// The white space that parts numbers, as "%f" skips it: a number never
// holds one of these bytes.
inline bool is_number_blank(char c) {
    // ' ', and '\t', '\n', '\v', '\f', '\r' (9 to 13), as bits of one word.
    constexpr std::uint64_t blanks = std::uint64_t{1} << ' ' | std::uint64_t{0x1f} << '\t';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (blanks >> byte & 1) != 0;
}

// Powers of ten that a float holds exactly (5^10 < 2^24).
inline constexpr float exact_powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The magnitude, negated when negative is set, without a branch: the signs
// of a mesh's coordinates are as good as random, and a branch on them is
// mispredicted half the time.
inline float with_sign(float magnitude, bool negative) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) ^ (std::uint32_t{negative} << 31));
}

// The digits and points at the start of the eight bytes from q: how many
// bytes in a row are either (8 when all are), each byte's value taken from
// '0', and the points among those bytes as the top bit of each. A byte is a
// digit when, taken from '0', it is below 10: adding 0x76 sets the top bit
// of a byte that is not, and so does a top bit already set. Digits and the
// point carry nothing into the byte after them, so the bytes are told apart
// exactly up to the first that is neither.
struct DecimalBytes {
    std::uint64_t values;
    std::uint64_t points;
    int length;
};
inline DecimalBytes decimal_bytes(const char* q) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    std::uint64_t word = 0;
    std::memcpy(&word, q, sizeof word);
    const std::uint64_t values = word ^ (ones * '0');
    const std::uint64_t digits = ~((values + ones * 0x76) | values) & tops;
    const std::uint64_t no_point = word ^ (ones * '.');
    const std::uint64_t points = ~(((no_point & ~tops) + ~tops) | no_point) & tops;
    // 8 where all eight bytes are digits or points (countr_zero gives 64).
    const int length = std::countr_zero(~(digits | points) & tops) / 8;
    const std::uint64_t within = length == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * length);
    return {values, points & within, length};
}

// Bytes read_decimal_in_one_word looks at: a sign, eight bytes, a blank.
inline constexpr std::ptrdiff_t one_word_bytes = 1 + 8 + 1;

// At p, an optional sign, then at most eight bytes of digits and at most
// one point, seven digits at most, and a blank behind them: the decimal
// is found in one word, with no loop and no branch on its digits, and read
// as the float nearest it, which strtof gives too (seven digits make a
// whole number below 2^24, and the power of ten is exact: one division,
// rounded once, gives the nearest float). The end of the number, or
// nullptr for any other text. one_word_bytes from p must be readable.
inline const char* read_decimal_in_one_word(const char* p, float& value) {
    const bool negative = *p == '-';
    const char* const q = p + (*p == '-' || *p == '+');
    const auto [values, point, length] = decimal_bytes(q);
    if (length == 0) return nullptr;
    const int count = length - (point != 0);
    if ((point & (point - 1)) != 0 || count == 0 || count == 8 || !is_number_blank(q[length])) return nullptr;
    // The digits close up over the point, moved to the top of the word
    // with zeros before them; then pairs, fours and the eight joined by
    // multiplication. Without a point every byte counts as before it: the
    // bytes past the number leave the word in the shift.
    const int point_at = point == 0 ? length : std::countr_zero(point) / 8;
    const std::uint64_t before = point == 0 ? ~std::uint64_t{0} : (point >> 7) - 1;
    std::uint64_t v = ((values & before) | ((values >> 8) & ~before)) << (8 * (8 - count));
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffull;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffull;
    const std::uint64_t whole = (v * 10000 + (v >> 32)) & 0xffffffffull;
    value = with_sign(static_cast<float>(whole) / exact_powers_of_ten[count - point_at], negative);
    return q + length;
}

// Bytes g_text_length looks at, and the bytes a writer may copy from p
// when it copies a "%g" text whole.
inline constexpr std::ptrdiff_t g_text_bytes = 16;

// The length of the number at p when its text is the very text that "%g"
// writes for its float, 0 when it is not or when in doubt. Such a text
// ends at a blank and is: an optional '-' (never '+'); no zero in front
// but the only one before a point; at most six significant digits, at
// most eight bytes in all; a point, if any, with digits on both sides and
// no zero last; a value of 0 or from 10^-4 on. A decimal of six
// significant digits comes back from its nearest float when that is
// printed to six digits (a float has more than six digits' precision),
// and "%g" prints between 10^-4 and 10^6 without an exponent and
// without trailing zeros. g_text_bytes from p must be readable.
[[gnu::always_inline]] inline int g_text_length(const char* p) {
    const char* const q = p + (*p == '-');
    const auto [values, point, length] = decimal_bytes(q);
    if (length == 0 || !is_number_blank(q[length])) return 0;
    if (point == 0) {
        // A whole number: "0", or up to six digits without a zero in front.
        if (length > 6 || (q[0] == '0' && length > 1)) return 0;
    } else {
        const int point_at = std::countr_zero(point) / 8;
        if ((point & (point - 1)) != 0 || point_at == 0 || point_at == length - 1 || q[length - 1] == '0') return 0;
        if (q[0] == '0') {
            // "0." and at most six places (eight bytes), at most three zeros
            // before the first digit that is none.
            if (point_at != 1 || (length > 6 && std::memcmp(q + 2, "0000", 4) == 0)) return 0;
        } else if (length - 1 > 6) {
            return 0;
        }
    }
    return static_cast<int>(q + length - p);
}

}  // namespace molvex
