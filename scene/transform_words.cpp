// The transform words addressed from the end of a record, and the number
// forms the edit operations write into them.
#include "scene/transform_words.h"

#include <cstdio>

#include "scene/record_type.h"

namespace molvex {

bool has_end_transform(const RecordWords& words) {
    const int n = word_count(words);
    const RecordType type = record_type_of(words.slot[1]);
    if (is_group_opener(type) || is_group_closer(type)) return false;
    return n >= 1 + 9;
}

std::string fixed_word(long double value) {
    const int length = std::snprintf(nullptr, 0, "%Lf", value);
    std::string word(static_cast<size_t>(length), '\0');
    std::snprintf(word.data(), word.size() + 1, "%Lf", value);
    if (word.front() == '-' && word.find_first_not_of("-0.") == std::string::npos) word.erase(0, 1);
    return word;
}

void write_translation(RecordWords& words, int n, Point3 t) {
    words.slot[static_cast<size_t>(translation_word(n, 0))] = fixed_word(t.x);
    words.slot[static_cast<size_t>(translation_word(n, 1))] = fixed_word(t.y);
    words.slot[static_cast<size_t>(translation_word(n, 2))] = fixed_word(t.z);
}

}  // namespace molvex
