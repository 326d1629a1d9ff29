// PNG output through libpng: an indexed-colour image whose palette is the
// sixteen screen colours, so each pixel is stored as its colour number.
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace molvex {

bool write_png(const Graphics& screen, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a long jump back here, so nothing that owns
    // memory may be created between this point and the end of the writing.
    std::vector<png_byte> row(screen_width / 2);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, screen_width, screen_height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {static_cast<png_byte>(vga_palette[i] >> 16), static_cast<png_byte>(vga_palette[i] >> 8),
                      static_cast<png_byte>(vga_palette[i])};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; x += 2) {
            row[x / 2] = static_cast<png_byte>((screen.pixel(x, y) << 4) | screen.pixel(x + 1, y));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

}  // namespace molvex
