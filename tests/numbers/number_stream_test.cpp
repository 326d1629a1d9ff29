// Tests of the stream of numbers: every decimal reads as exactly the float
// that strtof makes of it, bit for bit, whether the text is held whole or
// comes in blocks, and text that only starts like a plain decimal is read as
// far as "%f" reads it.
#include "numbers/number_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace molvex::number_stream_test {
namespace {

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Decimals the way files hold them, and the ones just past what a short
// decimal can be: long mantissas, many places after the point, round
// halves, the float range's ends and the subnormals.
std::vector<std::string> decimal_texts() {
    std::vector<std::string> texts = {
        "0",
        "-0",
        "+0",
        "0.0",
        "-0.0",
        "00000",
        "0.",
        ".0",
        "-.0",
        "5.",
        ".5",
        "+.5",
        "-5.",
        "1",
        "-1",
        "0.1",
        "0.2",
        "0.3",
        "-0.7",
        "3.14159",
        "-12.3456",
        "49.9999",
        "-50",
        "16777215",
        "16777216",
        "16777217",
        "16777218",
        "16777219",
        "33554431",
        "33554433",
        "1677721.5",
        "1677721.7",
        "8388607.5",
        "8388608.5",
        "0.16777217",
        "167772.17",
        "1.0000001",
        "1.00000005",
        "1.000000059604644775390625",
        "0.999999970198",
        "0.99999997",
        "0.0000000001",
        "0.00000000001",
        "0.000000000001",
        "1234567890",
        "12345678901",
        "9999999999",
        "0.9999999999",
        "0.1234567891",
        "-0.0000012345",
        "1000000000000",
        "340282346638528859811704183484516925440",
        "340282356779733661637539395458142568448",
        "340282366920938463463374607431768211456",
        "0.000000000000000000000000000000000000011754943",
        "0.0000000000000000000000000000000000000000000014",
        "0.0000000000000000000000000000000000000000000007",
        "0.00000000000000000000000000000000000000000000070064923216240861",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000000001",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999",
        "000000000000000000001.5",
        "1.00000000000000000000000000000000000000001",
        "7.0000000000000000000000000000000000000000",
    };
    std::mt19937 random(24);
    // Random digit strings of every length up to 14, the point anywhere or
    // nowhere, with and without a sign.
    for (int i = 0; i < 60'000; ++i) {
        const int length = 1 + static_cast<int>(random() % 14);
        std::string digits;
        for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % static_cast<unsigned>(length + 2)) - 1;
        if (point >= 0) digits.insert(static_cast<std::size_t>(point), ".");
        const char* signs[] = {"", "", "-", "+"};
        texts.push_back(signs[random() % 4] + digits);
    }
    // Whole numbers up to just past 2^24 with up to fourteen places after
    // the point, leading zeros written out: the edge of the short decimals.
    std::uniform_int_distribution<std::uint32_t> mantissa(1, (1u << 24) + 1000);
    for (int i = 0; i < 60'000; ++i) {
        std::string digits = std::to_string(mantissa(random));
        const std::size_t places = random() % 15;
        if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
        digits.insert(digits.size() - places, ".");
        texts.push_back(digits);
    }
    // Floats printed as the writers print them and at full length.
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::uniform_int_distribution<std::uint32_t> any_bits(0, 0x7f7fffff);
    for (int i = 0; i < 60'000; ++i) {
        char printed[64];
        const float value = i % 2 ? coordinate(random) : std::bit_cast<float>(any_bits(random));
        std::snprintf(printed, sizeof printed, i % 3 == 0 ? "%g" : (i % 3 == 1 ? "%.9g" : "%.10f"), double(value));
        texts.push_back(printed);
    }
    return texts;
}

TEST(NumberStreamTest, DecimalsReadAsStrtofReadsThemBitForBit) {
    const std::vector<std::string> texts = decimal_texts();
    const char* blanks[] = {" ", "\t", "\r\n", "\n", "  "};
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) text += texts[i] + blanks[i % std::size(blanks)];

    // The text held whole, and the same text given a few bytes at a time
    // so that numbers stand across the ends of blocks.
    for (const std::size_t block : {std::size_t{0}, std::size_t{7}, std::size_t{4096}}) {
        std::size_t given = 0;
        auto fill = [&](char* into, std::size_t room) {
            const std::size_t n = std::min({room, block, text.size() - given});
            std::copy_n(text.data() + given, n, into);
            given += n;
            return n;
        };
        std::unique_ptr<NumberStream> numbers =
            block == 0 ? std::make_unique<NumberStream>(std::string_view(text))
                       : std::make_unique<NumberStream>(NumberStream::Fill(fill), block);
        std::size_t wrong = 0;
        for (const std::string& number : texts) {
            float value = 0;
            ASSERT_TRUE(numbers->next(value)) << number << " (block " << block << ")";
            const float expected = std::strtof(number.c_str(), nullptr);
            if (bits(value) != bits(expected) && ++wrong <= 10) {
                ADD_FAILURE() << number << " read as " << value << " (bits " << std::hex << bits(value)
                              << "), strtof gives " << expected << " (bits " << bits(expected) << std::dec
                              << "), block " << block;
            }
        }
        float after = 0;
        EXPECT_FALSE(numbers->next(after));
        EXPECT_EQ(wrong, 0u) << "block " << block;
    }
}

// Text that starts as a plain decimal and goes on as something else: read
// as far as "%f" reads it, and no further, alone and amid other numbers.
TEST(NumberStreamTest, ADecimalFollowedByMoreIsReadAsFarAsScanfReads) {
    struct Case {
        const char* text;
        std::vector<float> numbers;
    };
    const Case cases[] = {
        {"1.5e3 2", {1500, 2}},
        {"15E-1 2", {1.5f, 2}},
        {"0x10 2", {16, 2}},
        {"-0X1p3 2", {-8, 2}},
        {"1.5, 2", {1.5f}},
        {"3..4", {3, 0.4f}},
        {"12x", {12}},
        {"7-8", {7, -8}},
        {"1e", {1}},
        {"2.5e+ 3", {2.5f}},
        {"-inf 1", {-INFINITY, 1}},
        {"1e39 1e-50", {INFINITY, 0}},
        {"- 1", {}},
        {"+-1", {}},
        {". 1", {}},
    };
    for (const Case& c : cases) {
        NumberStream numbers{std::string_view(c.text)};
        std::vector<float> read;
        for (float value; numbers.next(value);) read.push_back(value);
        EXPECT_EQ(read, c.numbers) << c.text;
        // The same amid a long run of numbers, where the starts of the
        // numbers ahead are found before they are read: they go on after
        // the case only where it read to its end.
        std::string padding;
        for (int i = 0; i < 60; ++i) padding += "0 ";
        const std::string long_text = padding + c.text + " " + padding;
        std::vector<float> expected(60, 0.0f);
        expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
        if (numbers.reached_end()) expected.insert(expected.end(), 60, 0.0f);
        NumberStream long_numbers{std::string_view(long_text)};
        read.clear();
        for (float value; long_numbers.next(value);) read.push_back(value);
        EXPECT_EQ(read, expected) << c.text << " amid other numbers";
    }
}

}  // namespace
}  // namespace molvex::number_stream_test
