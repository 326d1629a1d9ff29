// The transform words of a record as the edit operations and the transform
// dialog address them: counted from the end of the record, so that they work
// the same for every type. In a record of n words the rotation (degrees)
// is words n - 8 to n - 6, the translation n - 5 to n - 3 and the scale n - 2
// to n, each in the order x, y, z.
#pragma once

#include <string>

#include "scene/geometry.h"
#include "scene/records.h"

namespace molvex {

// True when the record's transform can be addressed from its end: it is no
// CSG bracket, and it holds a type word and nine words after it, so that
// none of the nine is the type word or lies outside the record.
bool has_end_transform(const RecordWords& words);

// Index of transform word i (0 to 8: rotation x, y, z, translation x, y, z,
// scale x, y, z) in a record of n words.
inline int transform_word(int n, int i) { return n - 8 + i; }
// Index of the word of the given axis (0 x, 1 y, 2 z) in a record of n words.
inline int rotation_word(int n, int axis) { return transform_word(n, axis); }
inline int translation_word(int n, int axis) { return transform_word(n, 3 + axis); }
inline int scale_word(int n, int axis) { return transform_word(n, 6 + axis); }

// The number as the edit operations write it: printf "%f", six decimals. A
// value that shows as zero is written without a sign, so that the float
// rounding of a turn through a right angle leaves "0.000000" rather than
// "-0.000000". A sum is passed unrounded, so that it is rounded once, here.
std::string fixed_word(long double value);

// Writes the three translation words of a record of n words.
void write_translation(RecordWords& words, int n, Point3 t);

}  // namespace molvex
