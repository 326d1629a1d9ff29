// A picture cut into bands of rows for POV-Ray runs of their own, and the
// bands' pictures stitched back into one. Rows are counted from 1 at the
// top, as POV-Ray's +SR and +ER count them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/outcome.h"

namespace molvex {

// POV-Ray renders a picture in square blocks of this many pixels, each
// antialiased (and jittered) on its own: a run that starts or ends at a row
// inside a block renders that block's rows differently from a whole render
// (found by trial with POV-Ray 3.7: +SR/+ER bands equal the whole render
// with antialiasing on only when they begin and end on block rows). So a
// band is rendered from the first row of the block its own rows begin in
// to the last row of the block they end in, and only its own rows are kept.
inline constexpr int render_block_rows = 32;

struct Band {
    int number = 0;     // 1 to the count of bands
    int first_row = 0;  // its own rows: first_row to last_row
    int last_row = 0;
    int render_from = 0;  // the rows its run renders: +SR render_from +ER render_to
    int render_to = 0;
};

// Cuts rows 1 to height into count bands (1 <= count <= height) of about
// equal size, in order. While there are at least as many blocks as bands,
// every band begins on a block and runs no row twice; else the bands are
// cut evenly and each also renders the rest of the blocks its rows lie in.
std::vector<Band> cut_into_bands(int height, int count);

// The bands' pictures stitched into one PNG written whole through the
// program's file writer (the target changes only when the whole picture is
// made): from the picture of each band (picture_of(band), a PNG of the
// whole width and height as POV-Ray writes a partial render) its own rows.
// A band picture that is missing, is no PNG or has another size fails the
// stitch, naming the band.
Outcome stitch_bands(const std::vector<Band>& bands, int width, int height,
                     const std::vector<std::string>& band_pictures, const std::string& target);

}  // namespace molvex
