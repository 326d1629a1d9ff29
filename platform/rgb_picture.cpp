// Full-colour pictures through libpng's simplified interface, which reports
// its errors as results rather than by a long jump.
#include "platform/rgb_picture.h"

#include <png.h>

namespace molvex {

std::optional<RgbPicture> read_png_picture(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    RgbPicture picture;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(png));
    // An alpha channel is laid over black, the picture's background.
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return picture;
}

bool write_png_picture(std::FILE* out, const RgbPicture& picture) {
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_stdio(&png, out, 0, picture.rgb.data(), 0, nullptr) != 0;
}

}  // namespace molvex
