// Fuzz target: the record splitter, joining words back, the fit check and
// the transform reader on any text; then the text's lines as a scene, added
// to, copied from and removed from, its invariants checked after each step.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scene/records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;

void check_record(std::string_view record) {
    molvex::RecordWords words;
    const bool fits_words = molvex::split_record(record, words);
    const int n = molvex::word_count(words);
    require(n >= 1 && n <= molvex::max_words, "word count within 1 to 19");
    for (int i = 1; i <= n; ++i)
        require(words.slot[static_cast<std::size_t>(i)].find(' ') == std::string::npos, "a word holds no blank");

    // A record that fits splits into words that join back into it.
    if (molvex::record_fits(record)) {
        require(fits_words, "a fitting record splits");
        molvex::ObjectRecord joined = "unchanged";
        require(molvex::join_words(words, joined), "a fitting record joins");
        require(joined == record, "split and join give the record back");
    }
    const molvex::ParsedRecord parsed = molvex::parse_record(record);
    require(parsed.type == molvex::record_type_of(molvex::record_word(words, 1)), "the type is the first word's");
    const molvex::Transform& t = parsed.transform;
    const molvex::Transform r = molvex::in_radians(t);
    const float degrees_scale[3] = {t.scale.x, t.scale.y, t.scale.z};
    const float radians_scale[3] = {r.scale.x, r.scale.y, r.scale.z};
    for (int i = 0; i < 3; ++i) {
        require(
            degrees_scale[i] == radians_scale[i] || (std::isnan(degrees_scale[i]) && std::isnan(radians_scale[i])),
            "degrees and radians share the scale");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_record(text);

    molvex::SceneList scene;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        check_record(line);
        const bool room = molvex::can_append(scene, line);
        require(molvex::append_record(scene, line) == room, "append takes what fits while there is room");
        if (!line.empty() && line[0] == 'C') molvex::duplicate_current(scene);
        // Removing and naming may be refused; the invariants hold either way.
        if (!line.empty() && line[0] == 'D') {
            [[maybe_unused]] const bool removed =
                molvex::remove_object(scene, static_cast<unsigned char>(line.back()) % 8);
        }
        [[maybe_unused]] const bool named = molvex::set_texture_name(scene, scene.count, line);
        scene.csg_depth = static_cast<std::int16_t>(molvex::open_group_count(scene));
        require(molvex::scene_invariants_hold(scene), "the scene's invariants hold");
        start = end + 1;
    }
    for (int i = scene.count + 1; i <= molvex::max_objects; ++i) {
        require(scene.records[static_cast<std::size_t>(i)].empty() &&
                    scene.textures[static_cast<std::size_t>(i)].empty(),
                "slots above the count are empty");
    }
    return 0;
}
