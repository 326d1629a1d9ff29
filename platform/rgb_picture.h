// A picture in full colour, apart from the 16-colour screen: what a
// renderer makes, read from and written to PNG files. Pixels of the
// picture, (0, 0) at the top left.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace molvex {

struct RgbPicture {
    int width = 0, height = 0;
    // Three bytes a pixel (red, green, blue), rows top to bottom.
    std::vector<uint8_t> rgb;
};

// Reads any PNG as red, green and blue (alpha dropped onto black); nullopt
// when the file is missing or no PNG.
std::optional<RgbPicture> read_png_picture(const std::string& path);

// Writes the picture as an RGB PNG to an open file; false on failure.
[[nodiscard]] bool write_png_picture(std::FILE* out, const RgbPicture& picture);

}  // namespace molvex
