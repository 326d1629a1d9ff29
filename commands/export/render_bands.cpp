// Cutting rows into bands, and stitching the bands' PNG pictures with
// libpng's simplified interface. Every band picture comes from a POV-Ray
// run that may have been on another machine: its size is checked from its
// header before any pixel is read.
#include "commands/export/render_bands.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/files/writing.h"
#include "platform/rgb_picture.h"
#include "platform/script.h"

namespace molvex {

std::vector<Band> cut_into_bands(int height, int count) {
    std::vector<Band> bands;
    // Out-of-range input gives an empty vector rather than an error: zero rows, zero bands, or
    // more bands than rows.
    if (height < 1 || count < 1 || count > height) return bands;
    // Blocks of render_block_rows rows, the last possibly short: 100 rows make (100 + 31) / 32 = 4
    // blocks.
    const long blocks = (height + render_block_rows - 1) / render_block_rows;
    for (int k = 0; k < count; ++k) {
        Band band;
        band.number = k + 1;
        if (blocks >= count) {
            // Whole blocks are shared out, so 100 rows in 2 bands give blocks 0-1 and 2-3: rows 1
            // to 64, and 65 to 100 after clipping to the height.
            const long first_block = k * blocks / count, end_block = (k + 1) * blocks / count;
            band.first_row = static_cast<int>(first_block * render_block_rows + 1);
            band.last_row = static_cast<int>(std::min<long>(end_block * render_block_rows, height));
        } else {
            // Fewer blocks than bands: rows are split evenly, so 40 rows in 3 bands give 1 to 13,
            // 14 to 26 and 27 to 40.
            band.first_row = static_cast<int>(long(k) * height / count + 1);
            band.last_row = static_cast<int>(long(k + 1) * height / count);
        }
        // Widened to the enclosing block edges: the band of rows 14 to 26 renders rows 1 to 32; a
        // block-aligned band renders just its own rows.
        band.render_from = (band.first_row - 1) / render_block_rows * render_block_rows + 1;
        band.render_to =
            std::min(height, (band.last_row + render_block_rows - 1) / render_block_rows * render_block_rows);
        bands.push_back(band);
    }
    return bands;
}

namespace {

// The band's picture as RGB rows, when it is a PNG of exactly that size.
Outcome read_band_picture(const std::string& path, int width, int height, std::vector<uint8_t>& rgb) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return Outcome::failure("no PNG picture");
    // The size is compared right after the header is read, before any buffer is sized from it.
    if (png.width != static_cast<png_uint_32>(width) || png.height != static_cast<png_uint_32>(height)) {
        png_image_free(&png);
        return Outcome::failure("a picture of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                                " pixels");
    }
    // Packed 8-bit RGB, any alpha composed onto the black given below; a row stride of 0 means
    // rows follow with no padding.
    png.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(png));
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return Outcome::failure("a damaged PNG picture");
    }
    return Outcome::success();
}

}  // namespace

Outcome stitch_bands(const std::vector<Band>& bands, int width, int height,
                     const std::vector<std::string>& band_pictures, const std::string& target) {
    // Pictures pair with bands by index.
    if (bands.size() != band_pictures.size()) return Outcome::failure("a band without its picture");
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    // The vector starts zeroed, so rows no band covers stay black.
    picture.rgb.resize(row_bytes * static_cast<std::size_t>(height));
    std::vector<uint8_t> band_rgb;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        if (const Outcome read = read_band_picture(band_pictures[i], width, height, band_rgb); !read)
            return Outcome::failure("the picture of band " + std::to_string(band.number) + " is " + read.why());
        // A band picture has the whole picture's size, so a row sits at the same offset in both:
        // at width 100 a row is 300 bytes, and rows 65 to 100 copy 10,800 bytes from offset
        // 19,200.
        const std::size_t from = static_cast<std::size_t>(band.first_row - 1) * row_bytes;
        const std::size_t bytes = static_cast<std::size_t>(band.last_row - band.first_row + 1) * row_bytes;
        std::memcpy(picture.rgb.data() + from, band_rgb.data() + from, bytes);
    }
    // The last band's pixels are released before the PNG is encoded.
    band_rgb = {};
    if (!write_encoded_file(target, [&](std::FILE* out) { return write_png_picture(out, picture); }))
        return Outcome::failure("cannot write the picture '" + visible_text(target, max_name_chars) + "'");
    return Outcome::success();
}

}  // namespace molvex
