// The plain form of a model's zip archive, from any bytes: nothing read
// outside them, and nothing larger than them made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "path/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    if (const auto plain = molvex::zip_without_zip64(archive); plain && plain->size() > size) std::abort();
    return 0;
}
