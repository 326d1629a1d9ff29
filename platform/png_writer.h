// Writes the framebuffer as a 640 × 480 PNG image with the 16-colour palette.
#pragma once

#include <string>

namespace molvex {

class Graphics;

// Returns false when the file cannot be written.
bool write_png(const Graphics& screen, const std::string& path);

}  // namespace molvex
