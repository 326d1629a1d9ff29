// Object records and the scene list: splitting and joining, the one reader
// of a record, and the limits of the list and its slots.
#include "scene/records.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace molvex::records_test {
namespace {

// Slot 0 holds the word count as text, as the check on words.slot[0] shows, so the words
// themselves are read from slot 1 up to word_count.
std::vector<std::string> words_of(const RecordWords& words) {
    std::vector<std::string> out;
    for (int i = 1; i <= word_count(words); ++i) out.push_back(words.slot[i]);
    return out;
}

struct SplitCase {
    std::string record;
    std::vector<std::string> words;
};

// Each single blank ends a word, so n blanks always give n + 1 words, empty ones included: "A  B"
// has two blanks and so three words with an empty middle. Joining puts one blank back between
// words, which restores the text exactly.
TEST(RecordSplit, EveryBlankEndsAWord) {
    const std::vector<SplitCase> cases = {
        {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
         {"SPH", "1", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1", "1", "1"}},
        {"UNION", {"UNION"}},
        {"", {""}},
        {"A  B", {"A", "", "B"}},
        {" A", {"", "A"}},
        {"A ", {"A", ""}},
        {" ", {"", ""}},
        {"LTS 0.0 0.0 0.0  2 3 1 1 1", {"LTS", "0.0", "0.0", "0.0", "", "2", "3", "1", "1", "1"}},
    };
    for (const auto& c : cases) {
        RecordWords words;
        EXPECT_TRUE(split_record(c.record, words)) << '"' << c.record << '"';
        EXPECT_EQ(words.slot[0], std::to_string(c.words.size())) << '"' << c.record << '"';
        EXPECT_EQ(words_of(words), c.words) << '"' << c.record << '"';

        // The target starts as "old" so the check shows that join replaces the text rather than
        // appending to it.
        ObjectRecord joined = "old";
        EXPECT_TRUE(join_words(words, joined));
        EXPECT_EQ(joined, c.record);
    }
}

TEST(RecordSplit, ChangingOneWordChangesOnlyThatWordWhenJoined) {
    RecordWords words;
    EXPECT_TRUE(split_record("CYL 2 3 45 0.0 0.0 1 2 3 1 1 1", words));
    // For CYL the transform starts at word 4, so words 4 to 6 are the rotation and word 7 is the
    // translation x; only that "1" becomes "1.500000" in the joined text.
    words.slot[7] = "1.500000";
    ObjectRecord joined;
    ASSERT_TRUE(join_words(words, joined));
    EXPECT_EQ(joined, "CYL 2 3 45 0.0 0.0 1.500000 2 3 1 1 1");
}

TEST(RecordSplit, SlotsAboveTheCountKeepTheirOldWords) {
    RecordWords words;
    EXPECT_TRUE(split_record("A B C D", words));
    // Splitting a shorter record sets the count to 1 but leaves slots 2 to 4 holding "B", "C" and
    // "D"; join reads only up to the count, so it gives "X" alone.
    EXPECT_TRUE(split_record("X", words));
    EXPECT_EQ(words.slot[0], "1");
    EXPECT_EQ(words.slot[1], "X");
    EXPECT_EQ(words.slot[2], "B");
    ObjectRecord joined;
    ASSERT_TRUE(join_words(words, joined));
    EXPECT_EQ(joined, "X");
}

TEST(RecordSplit, TooManyWordsOrAnOverlongWordIsReported) {
    RecordWords words;
    std::string twenty_words = "W";
    for (int i = 2; i <= 20; ++i) twenty_words += " W";
    EXPECT_FALSE(split_record(twenty_words, words));
    // A split that fails on too many words still stops its count at max_words.
    EXPECT_EQ(word_count(words), max_words);

    // The 20-character number makes split return false yet sits whole in slot 2, and join then
    // refuses the words without touching its target.
    EXPECT_FALSE(split_record("CYL 12345678901234567890 1", words));
    EXPECT_EQ(words.slot[2], "12345678901234567890");  // kept whole, not cut
    ObjectRecord slot = "unchanged";
    EXPECT_FALSE(join_words(words, slot));
    EXPECT_EQ(slot, "unchanged");
}

TEST(RecordSplit, JoinRefusesARecordOverNinetyNineCharacters) {
    RecordWords words;
    words.slot[0] = "6";
    // 'a' + i gives the letters b to g; six 16-character words and five blanks make 101
    // characters, two over the limit of 99.
    for (int i = 1; i <= 6; ++i) words.slot[i] = std::string(16, 'a' + i);  // 6·16 + 5 = 101
    ObjectRecord slot = "unchanged";
    EXPECT_FALSE(join_words(words, slot));
    EXPECT_EQ(slot, "unchanged");
}

TEST(RecordFits, LimitsOfARecord) {
    // Blanks at 19, 39, 59 and 79 split 99 characters into five words of 19, so this record sits
    // at the length limit and the word-length limit at once.
    EXPECT_TRUE(record_fits(
        std::string(99, 'a').replace(19, 1, " ").replace(39, 1, " ").replace(59, 1, " ").replace(79, 1, " ")));
    EXPECT_FALSE(record_fits(std::string(100, ' ')));  // too long (and 101 words)
    EXPECT_TRUE(record_fits(std::string(18, ' ')));    // 19 empty words
    EXPECT_FALSE(record_fits(std::string(19, ' ')));   // 20 empty words
    EXPECT_TRUE(record_fits(std::string(19, 'w')));
    EXPECT_FALSE(record_fits(std::string(20, 'w')));
    // The six characters include a NUL byte in the middle, which the length argument keeps in the
    // string.
    EXPECT_FALSE(record_fits(std::string("SPH\0 1", 6)));
    EXPECT_FALSE(record_fits("PTH a\"b.pth 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));  // lost when saved
    EXPECT_TRUE(record_fits(""));
}

// The number is the word where the rotation starts, counting the type word as 1; the translation
// follows at k + 3 and the scale at k + 6. So "BOX 10 20 30 ..." has its rotation in words 2 to 4.
// Brackets, the empty word and any word not matched exactly give 0.
TEST(TransformPosition, TableOfTypeCodes) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"BOX", 2},   {"LTS", 2},  {"PLN", 3}, {"SPH", 3}, {"HFL", 3}, {"SWP", 3},  {"RAW", 3},
        {"PTH", 3},   {"CSG", 3},  {"CYL", 4}, {"CON", 4}, {"TOR", 4}, {"ELI", 5},  {"POL", 8},
        {"UNION", 0}, {"ENDF", 0}, {"END", 0}, {"", 0},    {"sph", 0}, {"SPHX", 0}, {"SP", 0},
    };
    for (const auto& [code, k] : cases) EXPECT_EQ(transform_position(code), k) << code;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, and each failure is tagged with what is
// being compared.
void expect_triple(Point3 got, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(got.x, x) << what;
    EXPECT_FLOAT_EQ(got.y, y) << what;
    EXPECT_FLOAT_EQ(got.z, z) << what;
}

TEST(ParseRecord, CylinderInDegreesAndRadians) {
    const ParsedRecord record = parse_record("CYL 2 3 45 0.0 0.0 1 2 3 1 1 1");
    EXPECT_EQ(record.type, RecordType::cylinder);
    EXPECT_EQ(word_count(record.words), 12);
    EXPECT_EQ(record_word(record.words, 3), "3");

    const Transform& t = record.transform;
    expect_triple(t.rotation, 45, 0, 0, "rotation");
    expect_triple(t.translation, 1, 2, 3, "translation");
    expect_triple(t.scale, 1, 1, 1, "scale");

    // in_radians turns only the rotation to radians; 45 degrees must come out as this exact float,
    // so EXPECT_EQ is used here and not a tolerance.
    const Transform r = in_radians(record.transform);
    EXPECT_EQ(r.rotation.x, 0.7853982f);  // exactly this float
    EXPECT_EQ(r.rotation.y, 0.0f);
    EXPECT_EQ(r.rotation.z, 0.0f);
    expect_triple(r.translation, 1, 2, 3, "translation");
    expect_triple(r.scale, 1, 1, 1, "scale");
}

TEST(ParseRecord, EveryTypeFindsItsWords) {
    struct Case {
        std::string record;
        RecordType type;
        float rotation[3], translation[3], scale[3];
    };
    // Worked case for TOR, whose transform starts at word 4: rotation 1.500000, 0.0, -90, then
    // translation 1e1 = 10, 2, 3. For POL, at position 8, the six letters before it are skipped.
    const std::vector<Case> cases = {
        {"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", RecordType::sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"BOX 10 20 30 1 2 3 4 5 6", RecordType::box, {10, 20, 30}, {1, 2, 3}, {4, 5, 6}},
        {"ELI 1 2 3 10 20 30 4 5 6 7 8 9", RecordType::ellipsoid, {10, 20, 30}, {4, 5, 6}, {7, 8, 9}},
        {"TOR 2 0.5 1.500000 0.0 -90 1e1 2 3 1 1 1", RecordType::torus, {1.5f, 0, -90}, {10, 2, 3}, {1, 1, 1}},
        {"POL a b c d e f 7 8 9 1 2 3 4 5 6", RecordType::polygon_code, {7, 8, 9}, {1, 2, 3}, {4, 5, 6}},
        // The light with an empty x answer: word 5 is empty and reads 0.
        {"LTS 0.0 0.0 0.0  2 3 1 1 1", RecordType::light, {0, 0, 0}, {0, 2, 3}, {1, 1, 1}},
        // Words that are no number read 0; a leading number is taken.
        {"BOX x 2abc -.5 0 0 0 a b c", RecordType::box, {0, 2, -0.5f}, {0, 0, 0}, {0, 0, 0}},
        // No transform position: the identity.
        {"UNION", RecordType::union_group, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"", RecordType::unknown, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"XYZ 1 2 3 4 5 6 7 8 9", RecordType::unknown, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        // Type words compare exactly.
        {"sph 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", RecordType::unknown, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        // A short record: what is missing reads as 0.
        {"CYL 2 3 45", RecordType::cylinder, {45, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"BOX 1 2 3 4 5 6 7", RecordType::box, {1, 2, 3}, {4, 5, 6}, {7, 0, 0}},
    };
    // SCOPED_TRACE names the record on every failure inside this pass of the loop.
    for (const auto& c : cases) {
        const ParsedRecord record = parse_record(c.record);
        SCOPED_TRACE(c.record);
        EXPECT_EQ(record.type, c.type);
        const Transform& t = record.transform;
        expect_triple(t.rotation, c.rotation[0], c.rotation[1], c.rotation[2], "rotation");
        expect_triple(t.translation, c.translation[0], c.translation[1], c.translation[2], "translation");
        expect_triple(t.scale, c.scale[0], c.scale[1], c.scale[2], "scale");
    }
}

// Unlike split_record reused on one RecordWords, each parse_record call starts fresh, so the
// missing words of "BOX 9" read 0 and not the 7, 8, 9 of the record parsed before it.
TEST(ParseRecord, AShortRecordReadsNothingOfALongerOneBefore) {
    const ParsedRecord longer = parse_record("BOX 1 2 3 4 5 6 7 8 9");
    const ParsedRecord shorter = parse_record("BOX 9");
    EXPECT_EQ(word_count(shorter.words), 2);
    expect_triple(shorter.transform.rotation, 9, 0, 0, "rotation");
    expect_triple(shorter.transform.translation, 0, 0, 0, "translation");
    expect_triple(shorter.transform.scale, 0, 0, 0, "scale");
    expect_triple(longer.transform.scale, 7, 8, 9, "scale of the longer");
}

TEST(ParseRecord, ARecordWithTooManyWordsKeepsTheWordsItHolds) {
    std::string record = "BOX 10 20 30 1 2 3 4 5 6";
    // "BOX" and nine numbers make ten words; twelve more take the record past max_words. The
    // transform words, 2 to 10, still lie within the words that are kept.
    for (int i = 0; i < 12; ++i) record += " 7";
    const ParsedRecord parsed = parse_record(record);
    EXPECT_EQ(parsed.type, RecordType::box);
    EXPECT_EQ(word_count(parsed.words), max_words);
    expect_triple(parsed.transform.scale, 4, 5, 6, "scale");
}

TEST(WordValue, LongestLeadingNumber) {
    const std::vector<std::pair<std::string, float>> cases = {
        {"", 0},    {"-", 0},           {".", 0},    {"abc", 0},     {"1e1", 10},
        {"-2", -2}, {"1.500000", 1.5f}, {"1-2e", 1}, {"3.5e", 3.5f}, {"0.0002", 0.0002f},
        {"  7", 7},
    };
    // Only the longest leading number counts: "1-2e" reads 1 and "3.5e" reads 3.5. Leading blanks
    // are skipped, as "  7" shows, and text with no number reads 0.
    for (const auto& [word, value] : cases) EXPECT_FLOAT_EQ(word_value(word), value) << word;

    // A view into a longer text stops at its own end.
    const std::string text = "12345";
    // The view holds only "12", so the value is 12 and not the 12345 that follows in memory.
    EXPECT_FLOAT_EQ(word_value(std::string_view(text).substr(0, 2)), 12);
    EXPECT_TRUE(std::isinf(word_value("1e999")));
    // 1e300 fits a double but not a float, so it too comes out as infinity.
    EXPECT_TRUE(std::isinf(word_value("1e300")));
}

// Objects are numbered from 1; asking for a record past the count, here 4, gives an empty string
// rather than failing.
TEST(SceneList, ObjectsAreReachedByTheirNumbersAndWalkedInOrder) {
    SceneList scene;
    EXPECT_TRUE(scene.objects().empty());
    EXPECT_TRUE(scene.used_records().empty());
    for (std::string_view record : {"UNION", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3", "ENDF"})
        ASSERT_TRUE(append_record(scene, record));
    ASSERT_TRUE(set_texture_name(scene, 2, "Jade"));

    std::vector<int> numbers;
    for (const int i : scene.objects()) numbers.push_back(i);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scene.record(2), "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3");
    EXPECT_EQ(scene.texture(2), "Jade");
    EXPECT_EQ(scene.record(4), "");
    EXPECT_EQ(std::vector<std::string>(scene.used_records().begin(), scene.used_records().end()),
              (std::vector<std::string>{"UNION", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3", "ENDF"}));

    scene.set_current(1);
    EXPECT_EQ(scene.current, 1);
    scene.set_current(0);
    EXPECT_EQ(scene.current, 0);

    // A count out of its range walks only the slots there are.
    scene.count = -1;
    EXPECT_TRUE(scene.objects().empty());
    scene.count = max_objects + 5;
    EXPECT_EQ(scene.objects().back(), max_objects);
    EXPECT_EQ(scene.used_records().size(), static_cast<std::size_t>(max_objects));
}

// Each append puts the record in the slot one past the count and makes that new number current,
// with an empty texture name.
TEST(SceneList, AppendMakesTheNewObjectCurrent) {
    SceneList scene;
    ASSERT_TRUE(append_record(scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
    EXPECT_EQ(scene.count, 1);
    EXPECT_EQ(scene.current, 1);
    EXPECT_EQ(scene.records[1], "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    EXPECT_EQ(scene.textures[1], "");
    ASSERT_TRUE(append_record(scene, "UNION"));
    EXPECT_EQ(scene.count, 2);
    EXPECT_EQ(scene.current, 2);
}

TEST(SceneList, DuplicateCopiesRecordAndTexture) {
    SceneList scene;
    // With no object current (current is 0), duplicate refuses and adds nothing.
    EXPECT_FALSE(duplicate_current(scene));  // nothing current
    EXPECT_EQ(scene.count, 0);

    append_record(scene, "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3");
    append_record(scene, "UNION");
    ASSERT_TRUE(set_texture_name(scene, 1, "Gold_Metal"));
    // Making the box current means the copy is of object 1, appended as object 3 with its texture
    // name.
    scene.current = 1;
    ASSERT_TRUE(duplicate_current(scene));
    EXPECT_EQ(scene.count, 3);
    EXPECT_EQ(scene.current, 3);
    EXPECT_EQ(scene.records[3], "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3");
    EXPECT_EQ(scene.textures[3], "Gold_Metal");
}

TEST(SceneList, ClearEmptiesEverySlotButKeepsTheCsgDepth) {
    SceneList scene;
    append_record(scene, "UNION");
    EXPECT_TRUE(set_texture_name(scene, 1, "Red"));
    scene.csg_depth = 1;
    scene.scene_file_name = "TEST.CAD";
    // The clear resets the count, current, records, textures and file name; csg_depth is left at
    // the 1 it was given.
    clear_scene(scene);
    EXPECT_EQ(scene.count, 0);
    EXPECT_EQ(scene.current, 0);
    EXPECT_EQ(scene.records[1], "");
    EXPECT_EQ(scene.textures[1], "");
    EXPECT_EQ(scene.scene_file_name, "");
    EXPECT_EQ(scene.csg_depth, 1);
}

TEST(SceneList, RemovingAnObjectClosesTheGap) {
    const std::string sphere = "SPH 1 0.0 0.0 0.0 1 0 0 1 1 1", box = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3",
                      light = "LTS 0.0 0.0 0.0 5 5 5 1 1 1";
    SceneList scene;
    for (const std::string& record : {sphere, box, light}) append_record(scene, record);
    EXPECT_TRUE(set_texture_name(scene, 1, "Jade"));
    EXPECT_TRUE(set_texture_name(scene, 2, "Gold"));
    EXPECT_TRUE(set_texture_name(scene, 3, "White"));
    scene.current = 2;
    scene.scene_file_name = "ROOM.CAD";

    // The records, then the texture names, of the first three slots.
    const auto slots = [&] {
        return std::vector<std::string>{scene.records[1],  scene.records[2],  scene.records[3],
                                        scene.textures[1], scene.textures[2], scene.textures[3]};
    };
    const struct {
        int object;
        bool removed;
        int count, current;
        std::vector<std::string> slots;
        std::string scene_file_name;
    } steps[] = {
        {0, false, 3, 2, {sphere, box, light, "Jade", "Gold", "White"}, "ROOM.CAD"},
        {4, false, 3, 2, {sphere, box, light, "Jade", "Gold", "White"}, "ROOM.CAD"},
        {2, true, 2, 0, {sphere, light, "", "Jade", "White", ""}, ""},
        // With one object left, that object is current.
        {1, true, 1, 1, {light, "", "", "White", "", ""}, ""},
    };
    // The steps run in order on one scene. Numbers 0 and 4 lie outside 1 to 3 and are refused with
    // nothing changed. Removing 2 moves the light down into slot 2, empties slot 3, sets current
    // to 0 and clears the file name.
    for (const auto& step : steps) {
        SCOPED_TRACE("removing object " + std::to_string(step.object));
        EXPECT_EQ(remove_object(scene, step.object), step.removed);
        EXPECT_EQ(scene.count, step.count);
        EXPECT_EQ(scene.current, step.current);
        EXPECT_EQ(slots(), step.slots);
        EXPECT_EQ(scene.scene_file_name, step.scene_file_name);
    }
}

// After a removal the depth is the number of groups the remaining brackets
// leave open, whatever it was before.
TEST(SceneList, RemovalSetsTheDepthToTheGroupsLeftOpen) {
    // Worked case: in UNION, COMPS, SPH, END, removing the END leaves UNION and COMPS both open,
    // so the depth becomes 2; removing the SPH instead leaves COMPS closed and the depth at 1.
    const struct {
        const char* name;
        std::vector<std::string> records;
        int depth_before, removed, depth_after;
    } cases[] = {
        {"opener of a closed group: its closer opens nothing", {"UNION", "SPH", "ENDF"}, 0, 1, 0},
        {"opener of the open group", {"UNION", "SPH"}, 1, 1, 0},
        {"outermost closer reopens its group", {"UNION", "SPH", "ENDF"}, 0, 3, 1},
        {"inner closer reopens the inner group", {"UNION", "COMPS", "SPH", "END"}, 1, 4, 2},
        {"a member changes nothing", {"UNION", "COMPS", "SPH", "END"}, 1, 3, 1},
        {"a closer before its opener is not counted", {"ENDF", "UNION", "SPH"}, 0, 3, 1},
        {"a depth left over by Del All falls to the brackets", {"SPH", "SPH"}, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneList scene;
        for (const std::string& record : c.records) append_record(scene, record);
        // The depth is set by hand to a value the records need not match, so the check shows that
        // removal recounts it from the brackets.
        scene.csg_depth = static_cast<int16_t>(c.depth_before);
        ASSERT_TRUE(remove_object(scene, c.removed));
        EXPECT_EQ(scene.csg_depth, c.depth_after);
    }
}

// Every refusal leaves the whole list as it was.
TEST(SceneList, LimitsRefuseAndChangeNothing) {
    // Fills every slot; the count checks below show max_objects to be 100.
    SceneList scene;
    for (int i = 1; i <= max_objects; ++i)
        ASSERT_TRUE(append_record(scene, "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1")) << i;
    scene.current = 50;
    // A copy of the full list, kept so the records can be compared after the refused calls.
    const SceneList full = scene;

    EXPECT_FALSE(append_record(scene, "UNION"));
    EXPECT_FALSE(duplicate_current(scene));
    EXPECT_EQ(scene.count, 100);
    EXPECT_EQ(scene.current, 50);
    EXPECT_EQ(scene.records, full.records);

    SceneList small;
    append_record(small, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    const SceneList before = small;
    // Refused in turn: 100 characters is too long, twenty words are too many, a 20-character word
    // is too long, a 50-character texture name is too long, and objects 2 and 0 do not exist.
    EXPECT_FALSE(append_record(small, std::string(100, 'a')));
    std::string twenty_words = "W";
    for (int i = 2; i <= 20; ++i) twenty_words += " 1";
    EXPECT_FALSE(append_record(small, twenty_words));
    EXPECT_FALSE(append_record(small, "CYL 12345678901234567890 1"));
    EXPECT_FALSE(set_texture_name(small, 1, std::string(50, 't')));
    EXPECT_FALSE(set_texture_name(small, 1, "Jade\"2"));  // lost when saved
    EXPECT_FALSE(set_texture_name(small, 2, "Red"));      // no object 2
    EXPECT_FALSE(set_texture_name(small, 0, "Red"));
    EXPECT_EQ(small.count, before.count);
    EXPECT_EQ(small.current, before.current);
    EXPECT_EQ(small.records, before.records);
    EXPECT_EQ(small.textures, before.textures);

    // The accepted limits sit one below the refused ones: a 49-character texture name, and two
    // words of 19 characters each.
    EXPECT_TRUE(set_texture_name(small, 1, std::string(49, 't')));
    EXPECT_TRUE(append_record(small, std::string(19, 'a') + " " + std::string(19, 'b')));
}

}  // namespace
}  // namespace molvex::records_test
