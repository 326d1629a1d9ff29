// Writes the framebuffer, or a rectangle of it, as a PNG image with the
// 16-colour palette.
#pragma once

#include <string>

namespace molvex {

class Graphics;

// The whole 640 × 480 screen. Returns false when the file cannot be written.
[[nodiscard]] bool write_png(const Graphics& screen, const std::string& path);

// The width × height rectangle of the screen whose top-left pixel is (left,
// top), in whole-screen pixels, each pixel drawn as scale × scale pixels of
// the image. Returns false, writing nothing, when the rectangle is empty or
// not wholly on the screen or scale is not from 1 to 16; and when the file
// cannot be written.
[[nodiscard]] bool write_png_rect(const Graphics& screen, int left, int top, int width, int height, int scale,
                                  const std::string& path);

}  // namespace molvex
