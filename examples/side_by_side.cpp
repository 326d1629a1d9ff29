// Joins PNG pictures of one height side by side, left to right, into one
// PNG; `make docs` uses it to show two screenshots of the still life as
// one picture, and to copy the render. Only the pixels are kept, not the
// date and the other notes of the sources, so the same pixels always give
// the same file. Screenshots hold the screen's 16 colours, so the result is
// written with a palette whenever its colours fit one, which keeps it small.
//   molvex_side_by_side LEFT.png [RIGHT.png ...] OUT.png
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top to bottom
};

bool read_picture(const char* path, Picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) return false;
    png.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

Picture join(const std::vector<Picture>& pictures) {
    Picture joined;
    joined.height = pictures.front().height;
    for (const Picture& p : pictures) joined.width += p.width;
    joined.rgb.resize(static_cast<size_t>(joined.width) * joined.height * 3);
    size_t left = 0;
    for (const Picture& p : pictures) {
        const size_t row_bytes = static_cast<size_t>(p.width) * 3;
        for (int y = 0; y < joined.height; ++y)
            std::copy_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(y * row_bytes), row_bytes,
                        joined.rgb.begin() + static_cast<std::ptrdiff_t>((y * joined.width) * 3 + left));
        left += row_bytes;
    }
    return joined;
}

bool write_picture(const char* path, const Picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(picture.width);
    png.height = static_cast<png_uint_32>(picture.height);

    // A palette of the colours in order of appearance, if there are at most 256.
    std::map<uint32_t, uint8_t> index_of;
    std::vector<uint8_t> palette, indices;
    indices.reserve(picture.rgb.size() / 3);
    for (size_t i = 0; i < picture.rgb.size() && index_of.size() <= 256; i += 3) {
        const uint32_t colour = (picture.rgb[i] << 16) | (picture.rgb[i + 1] << 8) | picture.rgb[i + 2];
        auto [at, added] = index_of.try_emplace(colour, static_cast<uint8_t>(index_of.size()));
        if (added) palette.insert(palette.end(), {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]});
        indices.push_back(at->second);
    }
    if (index_of.size() <= 256) {
        png.format = PNG_FORMAT_RGB_COLORMAP;
        png.colormap_entries = static_cast<png_uint_32>(index_of.size());
        return png_image_write_to_file(&png, path, 0, indices.data(), 0, palette.data()) != 0;
    }
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path, 0, picture.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEFT.png [RIGHT.png ...] OUT.png\n", argv[0]);
        return 2;
    }
    std::vector<Picture> pictures(static_cast<size_t>(argc - 2));
    for (int i = 1; i < argc - 1; ++i) {
        Picture& p = pictures[static_cast<size_t>(i - 1)];
        if (!read_picture(argv[i], p)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        if (p.height != pictures.front().height) {
            std::fprintf(stderr, "%s: %s is %d pixels high, not %d\n", argv[0], argv[i], p.height,
                         pictures.front().height);
            return 1;
        }
    }
    if (!write_picture(argv[argc - 1], join(pictures))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[argc - 1]);
        return 1;
    }
    return 0;
}
