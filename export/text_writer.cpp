// The shared text writer of the scene exporters: the buffer, templates with
// fields and the "%g" formatter. The text is DOS text: every line ends with
// CR LF.
#include "export/text_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

char* format_number_g(float value, char* first) {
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
    if (!(magnitude >= 1e-4f && magnitude < 1e5f)) return format_number_g(double(value), first);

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

char* TextWriter::reserve(std::size_t n) {
    if (buffer_.size() - used_ < n) flush();
    return buffer_.data() + used_;
}

void TextWriter::raw(std::string_view s) {
    // An empty text may come without any storage at all.
    if (s.empty()) return;
    if (s.size() > buffer_.size() - used_) {
        flush();
        if (s.size() > buffer_.size()) {
            send(s.data(), s.size());
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, s.data(), s.size());
    used_ += s.size();
}

void TextWriter::text(std::string_view s) {
    for (std::size_t end = s.find('\n'); end != std::string_view::npos; end = s.find('\n')) {
        raw(s.substr(0, end));
        raw("\r\n");
        s.remove_prefix(end + 1);
    }
    raw(s);
}

void TextWriter::put(std::string_view tmpl, std::initializer_list<Field> fields) {
    const Field* field = fields.begin();
    for (std::size_t pos = tmpl.find('%'); pos != std::string_view::npos; pos = tmpl.find('%')) {
        text(tmpl.substr(0, pos));
        tmpl.remove_prefix(std::min(pos + 2, tmpl.size()));
        if (field == fields.end()) continue;
        switch (field->kind) {
        case Field::Kind::number: number(field->number); break;
        case Field::Kind::text: raw(field->text); break;
        case Field::Kind::extended: {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "%Lg", field->extended);
            raw(std::string_view(buf, static_cast<std::size_t>(std::clamp(n, 0, 63))));
            break;
        }
        case Field::Kind::whole: {
            char buf[16];
            raw(std::string_view(buf, std::to_chars(buf, buf + sizeof buf, field->whole).ptr - buf));
            break;
        }
        }
        ++field;
    }
    text(tmpl);
}

void TextWriter::flush() {
    send(buffer_.data(), used_);
    used_ = 0;
}

void TextWriter::send(const char* bytes, std::size_t count) {
    if (count == 0) return;
    std::fwrite(bytes, 1, count, out_);
    // The disk starts on what is written while more is being made, so the
    // sync that ends a large file's writing finds little left to wait for.
    // Not for a stream that is no file, and no harm where it cannot start.
    unstarted_ += count;
    if (unstarted_ >= start_writing_bytes) {
        unstarted_ = 0;
        const int fd = ::fileno(out_);
        if (fd >= 0 && std::fflush(out_) == 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

}  // namespace molvex
