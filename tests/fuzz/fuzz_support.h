// What the fuzz targets share: the check that stops a run where a property
// breaks, and the text a writer leaves in a stream in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace molvex::fuzz {

// Ends the run, saying what broke, unless holds.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// What write(FILE*) writes.
template <typename Write>
std::string text_of(Write write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    require(out != nullptr, "a stream in memory");
    write(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace molvex::fuzz
