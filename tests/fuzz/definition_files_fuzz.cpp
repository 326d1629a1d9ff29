// Fuzz target: the definition-file reader, on a text and on the same text
// as a file: at most 150 names, each of 1 to 19 characters without white
// space, the same both ways.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scene/definition_names.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = molvex::read_definition_names(text);
    require(names.size() <= molvex::max_definition_names, "at most 150 names");
    for (const std::string& name : names) {
        require(!name.empty() && name.size() <= molvex::definition_name_chars, "names of 1 to 19 characters");
        for (char c : name)
            require(!std::isspace(static_cast<unsigned char>(c)) && c != 0x1A, "no white space in a name");
    }
    if (size == 0) return 0;
    std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    require(molvex::read_definition_names(file) == names, "a file reads as its text");
    std::fclose(file);
    return 0;
}
