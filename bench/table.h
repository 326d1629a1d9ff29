// The one table that `make bench` prints: a name, a figure and its unit on
// each line. The Google benchmarks and the window measurement both print
// their rows through these two functions, so their lines stand in the same
// columns.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace molvex::bench {

inline void print_table_header() {
    std::printf("%-88s %12s  %s\n", "name", "figure", "unit");
    std::fflush(stdout);
}

// Figures keep three or four significant digits whatever their size.
inline void print_table_row(const std::string& name, double figure, const std::string& unit) {
    char text[32];
    const double size = std::fabs(figure);
    if (size >= 99.95 || figure == 0) std::snprintf(text, sizeof text, "%.0f", figure);
    else if (size >= 9.995) std::snprintf(text, sizeof text, "%.1f", figure);
    else if (size >= 0.9995) std::snprintf(text, sizeof text, "%.2f", figure);
    else std::snprintf(text, sizeof text, "%.3g", figure);
    std::printf("%-88s %12s  %s\n", name.c_str(), text, unit.c_str());
    std::fflush(stdout);
}

}  // namespace molvex::bench
