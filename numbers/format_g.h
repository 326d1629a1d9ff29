// The "%g" number formatter that the writers of mesh, path and scene files
// share: the text printf makes, found faster.
#pragma once

#include <cstddef>

namespace molvex {

// Room that format_number_g needs for one number.
inline constexpr int number_chars = 24;
// The "%g" conversion of a value, as printf makes it in the C locale: writes
// it at first and returns the end. The number_chars bytes from first are
// its to use: bytes past the end may have been written over.
char* format_number_g(double value, char* first);
// The same for a float, the numbers of a mesh: the same text as for the
// float's double, found faster.
char* format_number_g(float value, char* first);
// The same, and the float that the text reads back as, as strtof and the
// number stream read it: a writer of mesh files knows what its file holds
// without reading it.
char* format_number_g(float value, char* first, float& read_back);

}  // namespace molvex
