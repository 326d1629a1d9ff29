// PNG output through libpng: an indexed-colour image whose palette is the
// sixteen screen colours, so each pixel is stored as its colour number.
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/writing.h"
#include "platform/graphics.h"

namespace molvex {

namespace {

struct Rect {
    int left, top, width, height, scale;
};

// The libpng part. It reports errors by a long jump back to the setjmp
// below, so this function creates no C++ objects: the row buffer comes in
// from the caller.
bool write_indexed_png(std::FILE* file, const Graphics& screen, Rect r, png_byte* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const int image_width = r.width * r.scale;
    png_set_IHDR(png, info, image_width, r.height * r.scale, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {static_cast<png_byte>(vga_palette[i] >> 16), static_cast<png_byte>(vga_palette[i] >> 8),
                      static_cast<png_byte>(vga_palette[i])};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < r.height; ++y) {
        // Two pixels a byte, the left one in the high half.
        std::memset(row, 0, static_cast<size_t>(image_width + 1) / 2);
        for (int x = 0; x < image_width; ++x) {
            const int colour = screen.pixel(r.left + x / r.scale, r.top + y);
            row[x / 2] |= static_cast<png_byte>(x % 2 == 0 ? colour << 4 : colour);
        }
        for (int repeat = 0; repeat < r.scale; ++repeat) png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rect(const Graphics& screen, int left, int top, int width, int height, int scale,
                    const std::string& path) {
    if (width < 1 || height < 1 || left < 0 || top < 0 || left > screen_width - width ||
        top > screen_height - height || scale < 1 || scale > 16) {
        return false;
    }
    std::vector<png_byte> row((static_cast<size_t>(width) * scale + 1) / 2);
    return write_encoded_file(
               path,
               [&](std::FILE* out) {
                   return write_indexed_png(out, screen, {left, top, width, height, scale}, row.data());
               })
        .ok();
}

bool write_png(const Graphics& screen, const std::string& path) {
    return write_png_rect(screen, 0, 0, screen_width, screen_height, 1, path);
}

}  // namespace molvex
