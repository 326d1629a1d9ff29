// Small helpers for tests that write and read the system's files: the whole
// bytes of a file, and a text with every "\n" turned into the CR LF of a DOS
// text file.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace molvex::testing {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace molvex::testing
