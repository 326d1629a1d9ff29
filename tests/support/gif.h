// GIF pictures made by the tests for height fields: a small one of four
// grey levels, and one that declares a size far beyond the few bytes it
// holds (a reader that believes the header sets aside memory for every
// pixel declared).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace molvex::testing {

namespace gif_detail {

// The header, the logical screen, a palette of four greys and the image's
// descriptor for a picture of that size.
inline std::string head(int width, int height) {
    std::string bytes = "GIF89a";
    auto put16 = [&](int v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(width);
    put16(height);
    bytes += std::string("\x81\0\0", 3);  // a global palette of 4 colours
    for (int grey : {0, 85, 170, 255}) bytes += std::string(3, static_cast<char>(grey));
    bytes.push_back(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    bytes.push_back('\0');
    return bytes;
}

// The codes as the image's data: 3-bit codes (a minimum code size of 2)
// packed from the low bits up, in sub-blocks of at most 255 bytes.
inline std::string data(const std::vector<int>& codes) {
    std::string packed;
    unsigned bits = 0, count = 0;
    for (int code : codes) {
        bits |= static_cast<unsigned>(code) << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) packed.push_back(static_cast<char>(bits & 0xFF));
    std::string bytes(1, '\x02');
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        bytes.push_back(static_cast<char>(block.size()));
        bytes += block;
    }
    return bytes + std::string("\0;", 2);
}

constexpr int clear_code = 4, end_code = 5;

}  // namespace gif_detail

// A picture of the grey levels 0 to 3, row by row. Each pixel follows a
// clear code, so that the code size never grows.
inline std::string gif_picture(int width, int height, const std::vector<int>& levels) {
    std::vector<int> codes;
    for (int level : levels) codes.insert(codes.end(), {gif_detail::clear_code, level & 3});
    codes.push_back(gif_detail::end_code);
    return gif_detail::head(width, height) + gif_detail::data(codes);
}

// A picture that declares the size and holds no pixel at all.
inline std::string gif_declaring(int width, int height) {
    return gif_detail::head(width, height) + gif_detail::data({gif_detail::clear_code, gif_detail::end_code});
}

}  // namespace molvex::testing
