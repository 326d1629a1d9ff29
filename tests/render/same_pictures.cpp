// same_pictures A.png B.png: exit 0 when the two pictures have the same
// size and every pixel the same; else 1, naming the first row that differs
// and how many do. For the render tests, which compare a stitched picture
// with a single POV-Ray render of the whole.
#include <cstdio>
#include <cstring>

#include "platform/rgb_picture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same_pictures A.png B.png\n");
        return 2;
    }
    const auto a = molvex::read_png_picture(argv[1]);
    const auto b = molvex::read_png_picture(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "same_pictures: cannot read %s\n", !a ? argv[1] : argv[2]);
        return 1;
    }
    if (a->width != b->width || a->height != b->height) {
        std::fprintf(stderr, "same_pictures: %d x %d against %d x %d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    const std::size_t row = static_cast<std::size_t>(a->width) * 3;
    int first = 0, differing = 0;
    for (int y = 0; y < a->height; ++y) {
        if (std::memcmp(a->rgb.data() + y * row, b->rgb.data() + y * row, row) == 0) continue;
        if (differing++ == 0) first = y + 1;
    }
    if (differing == 0) return 0;
    std::fprintf(stderr, "same_pictures: %d rows differ, the first is row %d\n", differing, first);
    return 1;
}
