// Tests of the mesh lines of an export, made from the mesh file's text as
// it is read: the very lines that formatting the triangles read from the
// same text gives, in one thread from the text whole or given in blocks,
// or in parts of any size on two threads; and the texts copied as they
// stand are exactly the "%g" texts of their floats.
#include "export/mesh_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/export_shared.h"
#include "path/point_files.h"
#include "tests/support/temp_dir.h"

namespace molvex::mesh_lines_test {
namespace {

// Pieces that tell every place apart: a shuffled or lost number shows.
constexpr MeshLine test_line{{"<", ",", ";", "|", ",", ";", "|", ",", ";", ">\r\n"}};

// The lines as formatting each finite triangle of the text gives them.
std::string formatted_lines(std::string_view text) {
    NumberStream numbers(text);
    const TriangleList triangles = read_triangles(numbers, text.size());
    std::string lines;
    for (const Triangle& t : triangles) {
        if (!triangle_is_finite(t)) continue;
        const float n[9] = {t.v1.x, t.v1.y, t.v1.z, t.v2.x, t.v2.y, t.v2.z, t.v3.x, t.v3.y, t.v3.z};
        lines += test_line.pieces[0].text();
        for (std::size_t i = 0; i < 9; ++i) {
            char number[number_chars];
            lines.append(number, format_number_g(n[i], number));
            lines += test_line.pieces[i + 1].text();
        }
    }
    return lines;
}

// The text given a few bytes at a time, as a pipe might give it.
NumberStream::Fill in_pieces(std::string_view text, std::size_t piece) {
    return [text, piece, at = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t n = std::min({piece, room, text.size() - at});
        std::memcpy(into, text.data() + at, n);
        at += n;
        return n;
    };
}

template <typename Write>
std::string written(Write write) {
    std::FILE* file = std::tmpfile();
    {
        TextWriter w(file);
        write(w);
    }
    std::string lines;
    std::rewind(file);
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) lines.append(chunk, got);
    std::fclose(file);
    return lines;
}

// One thread on the text whole and in blocks; two threads on parts of
// many sizes, down to parts cut after every byte.
void expect_lines_of_the_triangles(std::string_view text) {
    const std::string expected = formatted_lines(text);
    for (const std::size_t block : {std::size_t{0}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(::testing::Message() << "one thread, block " << block);
        std::unique_ptr<NumberStream> numbers = block == 0
                                                    ? std::make_unique<NumberStream>(text)
                                                    : std::make_unique<NumberStream>(in_pieces(text, 5), block);
        EXPECT_EQ(written([&](TextWriter& w) { write_mesh_lines(w, *numbers, test_line); }), expected);
    }
    const ReadAt read_at = [text](char* into, std::size_t room, std::uint64_t offset) -> std::size_t {
        if (offset >= text.size()) return 0;
        const std::size_t n = std::min<std::size_t>(room, text.size() - offset);
        std::memcpy(into, text.data() + offset, n);
        return n;
    };
    for (const std::size_t part : {std::size_t{1}, std::size_t{20}, std::size_t{333}, mesh_part_bytes}) {
        SCOPED_TRACE(::testing::Message() << "two threads, parts of " << part);
        EXPECT_EQ(written([&](TextWriter& w) { write_mesh_lines(w, read_at, 0, text.size(), test_line, part); }),
                  expected);
    }
}

TEST(MeshLines, AreTheLinesOfTheFiniteTrianglesReadFromTheText) {
    const char* const texts[] = {
        "",
        "1 2 3 4 5 6 7 8",
        "1 2 3 4 5 6 7 8 9",
        // Two lines of one text.
        ("-17.6167 -34.9151 15.0934 -42.7564 3.5882 -13.4311 -44.2001 0.743573 -46.2504\r\n"
         "-6.63543 -43.0145 -40.9287 -7.54808 32.6852 -37.6198 -27.6761 12.7433 44.7709\r\n"),
        // Numbers whose text is not what "%g" writes.
        "1.50 +2 .5 5. 1e3 0.0000123 1234567 -0 0.0 00.5 0012 -.25 1.5E-3 0x1p3 12345678 0.1000 7 8",
        "12.345600 -42.345600 0.000100 100000.5 999999 1000000 0.0001 0.00001 -0.000123 0.00012345 9",
        // Numbers that are not finite leave their triangle out.
        "1 2 3 4 5 6 7 8 inf 1 2 3 4 5 6 7 8 9 nan 2 3 4 5 6 7 8 9 1e39 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9",
        // Text that is no number ends the lines; numbers without a blank
        // between them are two.
        "1 2 3 4 5 6 7 8 9 1 2 3 x 4 5 6 7 8 9",
        "x 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9",
        "1.5-2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
        "1\t2\v3\f4\r5\n6  7\t\t8 \r\n 9 10 11 12 13 14 15 16 17 18",
    };
    std::string padding;
    for (int i = 0; i < 45; ++i) padding += "1.25 ";
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        expect_lines_of_the_triangles(text);
        // Amid a long run of numbers, where the starts of the numbers
        // ahead are found before they are read.
        expect_lines_of_the_triangles(padding + text + " " + padding);
    }
}

// Text that is no number in one part ends the lines there, even when the
// other thread has made the parts after it first: the first part's text
// comes late, so that the parts behind it are made before it.
TEST(MeshLines, TextThatIsNoNumberEndsTheLinesWhateverThePartsMadeAfterIt) {
    std::string text = "1 2 3 4 5 6 7 8 9 x";
    for (int i = 0; i < 200; ++i) text += " 1";
    const ReadAt late_first_part = [&text](char* into, std::size_t room, std::uint64_t offset) -> std::size_t {
        if (offset == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (offset >= text.size()) return 0;
        const std::size_t n = std::min<std::size_t>(room, text.size() - offset);
        std::memcpy(into, text.data() + offset, n);
        return n;
    };
    EXPECT_EQ(written([&](TextWriter& w) { write_mesh_lines(w, late_first_part, 0, text.size(), test_line, 20); }),
              formatted_lines(text));
}

// A mesh of many parts of the default size, its numbers in every form, a
// few not finite.
TEST(MeshLines, ALargeMixedMeshGivesTheLinesOfItsTriangles) {
    std::mt19937 random(24);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    const char* const forms[] = {"%g", "%g", "%g", "%.6f", "%.9g", "%+g", "%.3e"};
    std::string text;
    char number[64];
    for (int i = 0; i < 9 * 30'000; ++i) {
        const float value = random() % 5000 == 0 ? INFINITY : coordinate(random);
        std::snprintf(number, sizeof number, forms[random() % std::size(forms)], double(value));
        text += number;
        text += i % 9 == 8 ? "\r\n" : " ";
    }
    expect_lines_of_the_triangles(text);
}

// The size of a mesh's lines, told from the first part of its file before
// an export: close to the size of the lines written, for a file of numbers
// written many ways; exact for a file no longer than the part read, and for
// one whose numbers end within it.
TEST(MeshLines, TheirSizeIsToldFromTheFirstPartOfTheFile) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    const char* const forms[] = {"%g", "%g", "%.6f", "%.3e", "%+g"};
    std::string text;
    char number[64];
    for (int i = 0; i < 9 * 20'000; ++i) {
        std::snprintf(number, sizeof number, forms[random() % std::size(forms)], double(coordinate(random)));
        text += number;
        text += i % 9 == 8 ? "\r\n" : " ";
    }
    testing::TempDir folder;
    struct Case {
        const char* what;
        std::string text;
        double within;  // the share of the lines' size the estimate may miss by
    };
    const Case cases[] = {
        {"a file of 2 MB", text, 0.02},
        {"a file within the part read", text.substr(0, 30'000), 0},
        {"numbers that end in the part read", "1 2 3 4 5 6 7 8 9\r\nend " + text, 0},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputFile file = open_input_file(folder.write("MESH.RAW", c.text));
        ASSERT_TRUE(file.is_open());
        const auto estimate = static_cast<double>(estimated_mesh_lines_bytes(file, test_line));
        const auto lines =
            static_cast<double>(written([&](TextWriter& w) { write_mesh_lines(w, file, test_line); }).size());
        EXPECT_LE(std::abs(estimate - lines), c.within * lines) << estimate << " for " << lines;
    }
}

// The texts a mesh line copies as they stand must be the very texts "%g"
// writes of their floats. Every decimal of up to seven digits with up to
// six places after the point, leading zeros written out; signed ones and
// others with a zero in front among them: where the number takes at most
// eight bytes, it is copied exactly when it is its own "%g" text.
TEST(MeshLines, TheTextsCopiedAreTheGTextsOfTheirFloats) {
    std::mt19937 random(7);
    std::size_t wrong = 0, copied = 0;
    auto check = [&](const std::string& text) {
        char buffer[64];
        std::memset(buffer, ' ', sizeof buffer);
        std::memcpy(buffer, text.data(), text.size());
        const int length = g_text_length(buffer);
        char printed[number_chars];
        const bool is_g_text =
            std::string_view(printed, format_number_g(std::strtof(text.c_str(), nullptr), printed)) == text;
        const std::size_t body = text.size() - (text[0] == '-' || text[0] == '+');
        const bool expected = body <= 8 && is_g_text;
        copied += length != 0;
        if ((length != 0 && (!is_g_text || length != static_cast<int>(text.size()))) ||
            ((length != 0) != expected && body <= 8)) {
            if (++wrong <= 10) ADD_FAILURE() << text << ": copied " << length << ", its own \"%g\" " << is_g_text;
        }
    };
    for (std::uint32_t m = 0; m < 10'000'000; m += m < 1'000'000 ? 1 : 1 + random() % 97) {
        const std::string digits = std::to_string(m);
        for (std::size_t places = 0; places <= 6; ++places) {
            std::string text = digits;
            if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
            if (places > 0) text.insert(text.size() - places, ".");
            check(text);
            if (m % 7 == 0) check("-" + text);
            if (m % 101 == 0) {
                check("+" + text);
                check("0" + text);
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(copied, 1'000'000u);
}

}  // namespace
}  // namespace molvex::mesh_lines_test
