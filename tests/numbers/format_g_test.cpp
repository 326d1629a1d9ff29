// The "%g" formatter against printf's own "%g", on doubles and on floats,
// and the float a text reads back as against the number stream's reading.
#include "numbers/format_g.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_stream.h"

namespace molvex::format_g_test {
namespace {

// The formatter stands in for printf's "%g" on every number written: floats
// of every kind (normal, subnormal, halves, near powers of ten, specials),
// coordinates, and doubles across and beyond the range of the fast path.
TEST(FormatNumberG, MatchesPrintfG) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.1,
                                  0.5,
                                  1e-4,
                                  9.999995e-5,
                                  0.0001,
                                  0.00001,
                                  123456,
                                  999999,
                                  999999.5,
                                  9999995,
                                  1e6,
                                  1234565,
                                  1234575,
                                  100000.5,
                                  100001.5,
                                  0.0001234565,
                                  2.5,
                                  0.000123456789,
                                  100000,
                                  1e15,
                                  1e16,
                                  1e21,
                                  1e22,
                                  1e100,
                                  1e-300,
                                  4.94e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::min(),
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    for (int e = -45; e <= 39; ++e) {
        const double p = std::pow(10.0, e);
        for (double v : {p, -p, p * 0.9999995, p * 1.0000005, p * 9.999995}) {
            values.push_back(v);
            values.push_back(static_cast<float>(v));
        }
    }
    std::mt19937 random(2026);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
    }
    std::uniform_real_distribution<float> coordinates(-1000, 1000);
    for (int i = 0; i < 300000; ++i) values.push_back(coordinates(random));
    std::uniform_real_distribution<double> decimal_exponent(-6, 16);
    for (int i = 0; i < 200000; ++i) values.push_back(std::pow(10.0, decimal_exponent(random)));
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = (uint64_t(random()) << 32) | random();
        values.push_back(std::bit_cast<double>(bits));
    }

    int mismatches = 0;
    for (double v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", v);
        char actual[number_chars];
        const std::string got(actual, format_number_g(v, actual));
        if (got != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "%g of " << std::hexfloat << v << " is " << expected << ", got " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A mesh's coordinates are floats, formatted by their own overload: its
// text is printf's "%g" of the float's double for floats spread over every
// bit pattern, those of the mesh range from 10^-4 to 10^5, the floats just
// beside each power of ten there, and those lying exactly halfway between
// two six-digit decimals, which printf rounds to the even one.
std::vector<float> floats_of_every_kind() {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1e-4f,
                                 1e5f,
                                 99999.95f,
                                 0.00999995f,
                                 9.999995f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max()};
    for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 4099) {
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    }
    std::mt19937 random(24);
    for (int e = -5; e <= 5; ++e) {
        const float p = static_cast<float>(std::pow(10.0, e));
        float below = p, above = p;
        for (int step = 0; step < 50; ++step) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 1e30f);
            values.insert(values.end(), {below, above, -below, -above});
        }
    }
    // Halves: m / 2^n with seven significant digits ending in 5, such as
    // 12345.25 or 2^-10 = 0.0009765625.
    for (int n = 1; n <= 37; ++n) {
        for (int i = 0; i < 2000; ++i) {
            const float v = std::ldexp(static_cast<float>(random() % (1 << 24)), -n);
            if (v >= 1e-4f && v < 1e5f) values.insert(values.end(), {v, -v});
        }
    }
    for (int whole = 10000; whole < 100000; whole += 7) {
        values.insert(values.end(), {whole + 0.25f, whole + 0.75f, whole + 0.5f});
    }
    std::uniform_real_distribution<float> coordinates(-1000, 1000);
    for (int i = 0; i < 200000; ++i) values.push_back(coordinates(random));
    return values;
}

TEST(FormatNumberG, FloatsMatchPrintfG) {
    int mismatches = 0;
    for (float v : floats_of_every_kind()) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(v));
        char actual[number_chars];
        const std::string got(actual, format_number_g(v, actual));
        if (got != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "%g of " << std::hexfloat << v << " is " << expected << ", got " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A mesh writer keeps what its file will read as: with the text comes the
// float that the number stream reads from it, bit for bit (a zero's sign,
// infinities and NaNs included), and the text is the formatter's own.
TEST(FormatNumberG, ReadBackIsWhatTheNumberStreamReadsFromTheText) {
    int mismatches = 0;
    for (float v : floats_of_every_kind()) {
        char plain[number_chars];
        const std::string text(plain, format_number_g(v, plain));
        char actual[number_chars];
        float read_back = 0;
        const std::string got(actual, format_number_g(v, actual, read_back));
        float read = 0;
        NumberStream numbers(text);
        ASSERT_TRUE(numbers.next(read)) << text;
        if ((got != text || std::bit_cast<uint32_t>(read_back) != std::bit_cast<uint32_t>(read)) &&
            ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << v << " is written " << got << " (" << text
                          << " alone) and read back as " << read_back << ", but the stream reads " << read;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace molvex::format_g_test
