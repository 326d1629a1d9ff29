// Draws the program's icon with its own drawing layer and palette and writes
// it as PNGs for the desktop's icon theme: molvex-SIZE.png in the folder
// given, one square image for each size asked for. The picture is one of
// the program's views in small: a white wireframe globe and a light cyan
// wireframe box on black, framed like its raised buttons. Sizes up to 64
// are drawn at their own size, so that lines stay one pixel wide and sharp;
// larger ones are the 64-pixel picture with each pixel scaled up, and must
// be whole multiples of 64.
//
// Coordinates are whole-screen pixels of the framebuffer the icons are
// drawn in; each icon is drawn in its own square of it.
//   molvex_icon FOLDER SIZE...
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/icon.h"
#include "platform/png_writer.h"

int main(int argc, char** argv) {
    using namespace molvex;
    if (argc < 3) {
        std::fprintf(stderr, "usage: molvex_icon FOLDER SIZE...\n");
        return 2;
    }
    Graphics g;
    int left = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        const int drawn = std::min(size, icon_largest_drawn);
        if (ec != std::errc{} || end != text.data() + text.size() || size < 16 || size % drawn != 0 ||
            size / drawn > 16 || left + drawn > screen_width) {
            std::fprintf(stderr, "molvex_icon: cannot make an icon of size '%s'\n", argv[i]);
            return 2;
        }
        draw_icon(g, left, 0, drawn);
        const std::string file = std::string(argv[1]) + "/molvex-" + std::to_string(size) + ".png";
        if (!write_png_rect(g, left, 0, drawn, drawn, size / drawn, file)) {
            std::fprintf(stderr, "molvex_icon: cannot write %s\n", file.c_str());
            return 1;
        }
        left += drawn;
    }
    return 0;
}
