// Reading the names of a definition file, from a text or from a file.
#include "scene/definition_names.h"

#include <cctype>

#include "platform/files/reading.h"

namespace molvex {

namespace {

bool is_white_space(int c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads words from next(), which gives one character at a time and EOF at
// the end, until 150 names are read or the most that is read has been
// taken; a word cut there by the bound is no name.
template <typename Next>
std::vector<std::string> read_names(Next next) {
    std::vector<std::string> names;
    std::string word;
    bool too_long = false;
    auto end_word = [&] {
        if (!word.empty() && !too_long) names.push_back(word);
        word.clear();
        too_long = false;
    };
    for (std::size_t taken = 0; names.size() < max_definition_names; ++taken) {
        if (taken == max_definition_bytes) break;
        const int c = next();
        if (c == EOF || c == dos_end_of_file) {
            end_word();
            break;
        }
        if (is_white_space(c)) {
            end_word();
        } else if (word.size() < definition_name_chars) {
            word += static_cast<char>(c);
        } else {
            too_long = true;
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> read_definition_names(std::string_view text) {
    std::size_t next = 0;
    return read_names([&] { return next < text.size() ? static_cast<unsigned char>(text[next++]) : EOF; });
}

std::vector<std::string> read_definition_names(std::FILE* file) {
    return read_names([file] { return std::getc(file); });
}

}  // namespace molvex
