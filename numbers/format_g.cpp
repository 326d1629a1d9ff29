// The "%g" formatter: six significant digits of a coordinate found with
// exact integer or floating-point steps, and to_chars for the rest; and the
// float that a float's text reads back as.
#include "numbers/format_g.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "numbers/number_stream.h"
#include "numbers/short_decimal.h"

namespace molvex {

namespace {

// Powers of ten from 10^-22 to 10^22; those from 10^0 up are exact doubles.
double power_of_ten(int n) {
    static constexpr auto table = [] {
        std::array<double, 45> powers{};
        double p = 1;
        for (int i = 0; i <= 22; ++i, p *= 10) powers[22 + i] = p;
        for (int i = 1; i <= 22; ++i) powers[22 - i] = 1 / powers[22 + i];
        return powers;
    }();
    return table[size_t(n + 22)];
}

char* general_format(double value, char* first) {
    return std::to_chars(first, first + number_chars, value, std::chars_format::general, 6).ptr;
}

}  // namespace

char* format_number_g(double value, char* first) {
    // Six significant digits of a coordinate are found with one exact power
    // of ten: value × 10^k (or value / 10^-k) is rounded once, so the scaled
    // value is within 2^-33 of the true one and rounding it to a whole number
    // gives printf's digits unless it lies next to a half. Near halves,
    // outside the range where every power used is exact, and for zeros,
    // infinities and NaNs, to_chars does the work: with the general format
    // and a precision it is defined as printf's "%g" in the C locale.
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return general_format(value, first);

    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary_exponent = int(bits >> 52) - 1023;
    // floor(binary_exponent × log10 2), which is the decimal exponent or one less.
    int exponent = (binary_exponent * 78913) >> 18;
    if (magnitude >= power_of_ten(exponent + 1)) ++exponent;

    double scaled = 0;
    for (;;) {
        const int k = 5 - exponent;
        scaled = k >= 0 ? magnitude * power_of_ten(k) : magnitude / power_of_ten(-k);
        if (scaled >= 100000) break;
        --exponent;  // the comparison with an inexact negative power missed
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-7) return general_format(value, first);
    uint32_t digits_value = uint32_t(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits_value >= 1000000) {
        digits_value = 100000;
        ++exponent;
    }

    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = char('0' + digits_value % 10);
        digits_value /= 10;
    }
    int last = 5;  // the last digit kept: trailing zeros are dropped
    while (last > 0 && digits[last] == '0') --last;

    char* p = first;
    if (value < 0) *p++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *p++ = digits[0];
        if (last > 0) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + last + 1, p);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int size = std::abs(exponent);
        *p++ = char('0' + size / 10);
        *p++ = char('0' + size % 10);
    } else if (exponent >= 0) {
        p = std::copy(digits, digits + exponent + 1, p);
        if (last > exponent) {
            *p++ = '.';
            p = std::copy(digits + exponent + 1, digits + last + 1, p);
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -exponent - 1, '0');
        p = std::copy(digits, digits + last + 1, p);
    }
    return p;
}

namespace {

// What the number stream reads the text from first to end as.
float read_back_of(const char* first, const char* end) {
    float value = 0;
    NumberStream numbers(std::string_view(first, static_cast<std::size_t>(end - first)));
    numbers.next(value);
    return value;
}

// The float's "%g" text and, where read_back is given, the float the text
// reads as. Inlined into each of its two callers, so that the formatter
// alone pays nothing for the read-back.
[[gnu::always_inline]] inline char* format_float(float value, char* first, float* read_back) {
    // Most coordinates lie between 10^-4 and 10^5, where "%g" writes them
    // without an exponent. There a float is m × 2^-k, m a whole number below
    // 2^24 and k from 7 to 37, and its six digits are m × 10^p / 2^k
    // rounded to a whole number, p being 5 less its decimal exponent (0 to
    // 10): m × 10^p stays below 2^58, so the quotient and the remainder are
    // exact, and a remainder of exactly a half rounds to an even last digit
    // as printf does. Other floats take the way of doubles. The steps avoid
    // branches on the digits: a mesh's coordinates are as good as random,
    // and a mispredicted branch costs about what the rest of a number does.
    const float magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4f && magnitude < 1e5f)) {
        char* const end = format_number_g(double(value), first);
        // A zero reads as itself, its sign kept; the rest, rare in a mesh,
        // is read as the number stream reads it.
        if (read_back) *read_back = value == 0 ? value : read_back_of(first, end);
        return end;
    }

    uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary_exponent = int(bits >> 23) - 127;
    const uint64_t mantissa = (bits & 0x7fffff) | 0x800000;
    const int k = 23 - binary_exponent;
    static constexpr uint64_t powers[] = {1,       10,       100,       1000,       10000,      100000,
                                          1000000, 10000000, 100000000, 1000000000, 10000000000};
    // floor(binary_exponent × log10 2) is the decimal exponent or one less;
    // seven digits instead of six tell which.
    int exponent = (binary_exponent * 78913) >> 18;
    exponent += int((mantissa * powers[5 - exponent]) >> k >= 1000000);
    const uint64_t scaled = mantissa * powers[5 - exponent];
    uint64_t digits_value = scaled >> k;
    const uint64_t remainder = scaled & ((uint64_t(1) << k) - 1);
    const uint64_t half = uint64_t(1) << (k - 1);
    digits_value += uint64_t(remainder > half) | (uint64_t(remainder == half) & digits_value);
    if (digits_value == 1000000) {
        digits_value = 100000;
        ++exponent;
    }
    // The text is digits_value × 10^(exponent - 5), and a whole number
    // below 2^24 over an exact power of ten is one division rounded once:
    // the float nearest the text, which strtof gives too.
    if (read_back)
        *read_back = with_sign(float(uint32_t(digits_value)) / exact_powers_of_ten[5 - exponent], value < 0);

    // The six digits as bytes of one word, the first in the lowest byte.
    static constexpr auto pairs = [] {
        std::array<uint16_t, 100> table{};
        for (int i = 0; i < 100; ++i) table[size_t(i)] = uint16_t(('0' + i / 10) | ('0' + i % 10) << 8);
        return table;
    }();
    const uint32_t value6 = uint32_t(digits_value);
    const uint64_t digits = uint64_t(pairs[value6 / 10000]) | uint64_t(pairs[value6 / 100 % 100]) << 16 |
                            uint64_t(pairs[value6 % 100]) << 32;
    // The last digit kept, trailing zeros dropped: the highest byte whose
    // digit is not 0 (the first digit never is).
    const int last = (63 - std::countl_zero(digits - 0x303030303030)) / 8;

    char* p = first;
    *p = '-';
    p += value < 0;
    if (exponent >= 0) {
        // The point goes after the digit of the units, and only when a digit follows.
        const uint64_t units = (uint64_t(1) << (8 * exponent + 8)) - 1;
        const uint64_t text = (digits & units) | (uint64_t('.') << (8 * exponent + 8)) | (digits & ~units) << 8;
        std::memcpy(p, &text, sizeof text);
        return p + (last > exponent ? last + 2 : exponent + 1);
    }
    // "0.", the zeros after the point, then the digits.
    std::copy_n("0.000000", 8, p);
    std::memcpy(p + 1 - exponent, &digits, sizeof digits);
    return p + last + 2 - exponent;
}

}  // namespace

char* format_number_g(float value, char* first) { return format_float(value, first, nullptr); }

char* format_number_g(float value, char* first, float& read_back) { return format_float(value, first, &read_back); }

}  // namespace molvex
