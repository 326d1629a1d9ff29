// The transform dialog and Edit/Copy: the words it shows, the record that OK
// or Cancel leaves, the answers it refuses, and the records it does not open
// on. Button middles are whole-screen pixels.
#include "commands/model/transform_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex::transform_dialog_test {
namespace {

using testing::Session;

// The value button i (0 rotation x to 8 scale z), OK and Cancel.
std::string press_value(int i) { return "click 105 " + std::to_string(107 + 20 * i) + "\n"; }
// The OK and Cancel buttons share the column at x 405. OK is level with value button 0 (y 107) and
// Cancel with value button 1 (y 127), 20 pixels apart like the value buttons.
constexpr const char* ok = "click 405 107\n";
constexpr const char* cancel = "click 405 127\n";

// A cylinder at the origin, unturned, at scale 1. Its last nine words are the nine values the
// dialog edits, so button i changes word 3 + i of this record.
constexpr const char* cylinder = "CYL 2 3 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

TEST(TransformDialog, OkKeepsTheAnswersAsTypedAndCancelKeepsTheRecord) {
    // Nineteen sevens make the longest answer the dialog takes. The same word with one more 7
    // rings the bell.
    const std::string w19(19, '7');
    // 87 characters: a word of 16 in place of a "0.0" makes it 100.
    const std::string long_box = "BOX 0.0 0.0 0.0 0.0 0.0 0.0 " + w19 + " " + w19 + " " + w19;
    // `after` is the record expected at position 1 once the dialog closes. `bells` is how often
    // the bell rang during the whole run.
    const struct {
        const char* name;
        std::string record;
        std::string script;
        std::string after;
        int bells;
    } cases[] = {
        {"Rot Y then OK", cylinder, press_value(1) + "answer 45\n" + ok, "CYL 2 3 0.0 45 0.0 0.0 0.0 0.0 1 1 1", 0},
        {"retyped, then Cancel", cylinder, press_value(1) + "answer 45\n" + cancel, cylinder, 0},
        {"an empty answer keeps the word", cylinder, press_value(6) + "answer\n" + ok, cylinder, 0},
        {"words are counted from the end of the record", "BOX 0.0 0.0 0.0 0.0 0.0 0.0 1 2 3",
         press_value(0) + "answer 10\n" + press_value(5) + "answer -2.5\n" + press_value(8) + "answer 4\n" + ok,
         "BOX 10 0.0 0.0 0.0 0.0 -2.5 1 2 4", 0},
        {"presses off the buttons and on a border change nothing", cylinder,
         std::string("click 300 250\nclick 75 107\nclick 105 115\n") + ok, cylinder, 0},
        {"an answer of 19 characters is taken", cylinder, press_value(3) + "answer " + w19 + "\n" + ok,
         "CYL 2 3 0.0 0.0 0.0 " + w19 + " 0.0 0.0 1 1 1", 0},
        {"an answer of 20 characters is refused", cylinder, press_value(3) + "answer " + w19 + "7\n" + ok, cylinder,
         1},
        {"an answer that makes the record too long is refused, the others kept", long_box,
         press_value(0) + "answer 1.5\n" + press_value(1) + "answer 1234567890123456\n" + ok,
         "BOX 1.5 0.0 0.0 0.0 0.0 0.0 " + w19 + " " + w19 + " " + w19, 1},
    };
    // Each case puts its record first and a UNION after it. A dialog that wrote past its record,
    // or moved the current index, would show in records[2] or in current.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.script);
        append_record(s.app.scene, c.record);
        append_record(s.app.scene, "UNION");
        s.app.scene.current = 1;
        // The dialog edits the current record, 1, in place and returns when OK or Cancel is
        // pressed.
        transform_dialog(s.app);
        EXPECT_EQ(s.app.scene.records[1], c.after);
        EXPECT_EQ(s.app.scene.records[2], "UNION");
        EXPECT_EQ(s.app.scene.current, 1);
        EXPECT_EQ(s.devices.bells(), c.bells);
        // Every scripted press and answer was read, so no case passes by stopping early.
        EXPECT_TRUE(s.devices.finished());
        // The dialog is gone: its panel's corner is the drawing area's black.
        EXPECT_EQ(s.app.io.gfx.pixel(62, 87), black);
    }
}

// Beside each button, the word it stands for, exactly as the record holds it.
TEST(TransformDialog, ShowsTheTitleAndEveryWordBesideItsButton) {
    // The light's record has two spaces after its third number. Its fourth word is therefore
    // empty, and the fourth button shows nothing rather than a shifted word.
    const struct {
        std::string record;
        std::vector<std::string> shown;
    } cases[] = {
        {cylinder, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1", "1", "1"}},
        {"LTS 0.0 0.0 0.0  2 3 1 1 1", {"0.0", "0.0", "0.0", "", "2", "3", "1", "1", "1"}},
    };
    for (const auto& c : cases) {
        Session s;
        append_record(s.app.scene, c.record);
        // With no scripted input, the first wait for a press ends in ProgramExit. The dialog stays
        // drawn on the screen for the checks below.
        EXPECT_THROW(transform_dialog(s.app), ProgramExit);  // the dialog waits for a press
        const Graphics& g = s.app.io.gfx;
        const TextSettings style = g.gettextsettings();
        EXPECT_TRUE(testing::shows_text(g, 137, 86, 373, 98, "Xform", black, light_grey, style));
        for (int i = 0; i < 9; ++i) {
            // Rows start at y 100 and are 20 pixels apart, matching press_value's middles at 107 +
            // 20 i. Row i's text lies between top + 1 and top + 14.
            const int top = 100 + 20 * i;
            EXPECT_TRUE(testing::shows_text(g, 138, top + 1, 372, top + 14, c.shown[static_cast<size_t>(i)], black,
                                            light_grey, style))
                << c.record << ", button " << i;
        }
    }
}

// Each case leaves nothing the dialog could edit. There is no current object, an opener or closer
// is current, or the current record has only eight words after its type.
TEST(TransformDialog, OpensNothingWithoutATransformToEdit) {
    const struct {
        const char* name;
        std::vector<std::string> records;
        int current;
    } cases[] = {
        {"no object current", {cylinder}, 0},
        {"an opener", {"DIFFR"}, 1},
        {"a closer", {"UNION", cylinder, "END"}, 3},
        {"a record too short for a transform", {"XYZ 1 2 3 4 5 6 7 8"}, 1},
    };
    for (const auto& c : cases) {
        // OK is the only scripted press. A dialog that opened would read it, so finished() staying
        // false proves none opened.
        Session s{ok};
        for (const std::string& record : c.records) append_record(s.app.scene, record);
        s.app.scene.current = static_cast<int16_t>(c.current);
        // The screen is copied first, so that any drawing at all, even an opened and closed
        // dialog, would show as a change.
        const auto before = testing::screen_copy(s.app.io.gfx);
        transform_dialog(s.app);
        EXPECT_FALSE(s.devices.finished()) << c.name;
        testing::expect_screen_unchanged(s.app.io.gfx, before);
    }
}

// copy_and_transform appends a copy of the current record and opens the dialog on the copy. The
// original stays as it was either way.
TEST(CopyAndTransform, TheCopyStaysWhetherTheDialogIsAcceptedOrCancelled) {
    const struct {
        std::string script;
        std::string copy;
    } cases[] = {
        {cancel, cylinder},
        {press_value(4) + "answer 1\n" + ok, "CYL 2 3 0.0 0.0 0.0 0.0 1 0.0 1 1 1"},
    };
    for (const auto& c : cases) {
        Session s(c.script);
        append_record(s.app.scene, cylinder);
        EXPECT_TRUE(set_texture_name(s.app.scene, 1, "Jade"));
        copy_and_transform(s.app);
        ASSERT_EQ(s.app.scene.count, 2);
        EXPECT_EQ(s.app.scene.records[1], cylinder);
        EXPECT_EQ(s.app.scene.records[2], c.copy);
        EXPECT_EQ(s.app.scene.textures[2], "Jade");
        EXPECT_EQ(s.app.scene.current, 2);
        EXPECT_TRUE(s.devices.finished());
    }
}

// With nothing current, the Cancel press is left unread and nothing is appended. With a full list
// (100 records), the copy is refused with one bell, current stays at 5, and no dialog opens.
TEST(CopyAndTransform, NothingCurrentDoesNothingAndAFullListRingsTheBell) {
    Session none{cancel};
    append_record(none.app.scene, cylinder);
    none.app.scene.current = 0;
    copy_and_transform(none.app);
    EXPECT_EQ(none.app.scene.count, 1);
    EXPECT_FALSE(none.devices.finished());
    EXPECT_EQ(none.devices.bells(), 0);

    Session full{cancel};
    for (int i = 0; i < max_objects; ++i) append_record(full.app.scene, cylinder);
    full.app.scene.current = 5;
    copy_and_transform(full.app);
    EXPECT_EQ(full.app.scene.count, 100);
    EXPECT_EQ(full.app.scene.current, 5);
    EXPECT_EQ(full.devices.bells(), 1);
    EXPECT_FALSE(full.devices.finished()) << "no dialog on the original";
}

}  // namespace
}  // namespace molvex::transform_dialog_test
