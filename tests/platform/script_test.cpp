// The script reader and the way scripted devices hold input.
#include "platform/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/script_devices.h"
#include "tests/support/temp_dir.h"

namespace molvex::script_test {
namespace {

// A screen of two titles, the first with three items, and two panel buttons.
const ScriptMiddles small_screen = {
    {{10, 5}, {40, 5}},
    {{{12, 20}, {12, 30}, {12, 40}}, {}},
    {{100, 50}, {100, 70}},
};

TEST(Script, MalformedLinesNameTheirLineNumber) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"move 1 2\njump 3 4\n", 2},
        {"# comment\n\nclick 10\n", 3},
        {"click 10 x\n", 1},
        {"move 1 2 3\n", 1},
        {"key shift\n", 1},
        {"menu 2\n", 1},
        {"menu 0 3\n", 1},
        {"menu 1 0\n", 1},
        {"panel 2\n", 1},
        {"key ctrl+\n", 1},
        {"key ctrl+7\n", 1},
        {"key shift+z\n", 1},
        {"key ctrl+zz\n", 1},
        {"screenshot\n", 1},
        {"wheel 1 2\n", 1},
        {"wheel 1 2 0\n", 1},
        {"mdrag 1 2 3\n", 1},
        {"key shift+f99\n", 1},
        {"drop\n", 1},
        {"move 1 2\ndrop \"a b.stl\n", 2},
        {"drop \"\"\n", 1},
        {"drop \"a b\".stl\n", 1},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_script(c.text, small_screen);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.failure().line, c.line) << c.text;
        EXPECT_FALSE(parsed.failure().message.empty());
    }
}

TEST(Script, TypeKeepsBlanksAndAnswerAddsEnter) {
    auto devices = testing::script_devices("type  a b \r\nanswer\nanswer 7\nkey left\n");
    std::vector<int> keys;
    for (int i = 0; i < 9; ++i) keys.push_back(devices.read_key());
    EXPECT_EQ(keys, (std::vector<int>{' ', 'a', ' ', 'b', ' ', key::enter, '7', key::enter, key::extended}));
    EXPECT_EQ(devices.read_key(), key::scan_left);
    EXPECT_THROW(devices.read_key(), ProgramExit);
}

TEST(Script, ClickArrivesAsAMoveThenAPress) {
    auto devices = testing::script_devices("click 100 50\nbclick 5 6\n");
    ButtonPresses p = devices.take_presses();
    EXPECT_EQ(p.left + p.right, 0);
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{100, 50}));
    p = devices.take_presses();
    EXPECT_EQ(p.left, 1);
    EXPECT_EQ(p.right, 0);
    devices.take_presses();
    p = devices.take_presses();
    EXPECT_EQ(p.left, 1);
    EXPECT_EQ(p.right, 1);
}

TEST(Script, PressesMadeWhileWaitingForAKeyAreReportedAtTheNextMouseQuery) {
    auto devices = testing::script_devices("click 10 20\nclick 11 21\ntype x\nmove 0 0\n");
    EXPECT_EQ(devices.read_key(), 'x');
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{11, 21}));
    const ButtonPresses p = devices.take_presses();
    EXPECT_EQ(p.left, 2);
    EXPECT_EQ(devices.take_presses().left, 0);  // counts reset by the query
}

TEST(Script, KeysTypedWhileWaitingForTheMouseAreKept) {
    auto devices = testing::script_devices("type ab\nclick 1 1\n");
    devices.take_presses();  // plays the keys on the way to the move
    EXPECT_EQ(devices.take_presses().left, 1);
    EXPECT_EQ(devices.read_key(), 'a');
    EXPECT_EQ(devices.read_key(), 'b');
}

TEST(Script, EndOfScriptEndsTheProgramWithCodeZero) {
    auto devices = testing::script_devices("move 3 4\n");
    devices.take_presses();
    try {
        devices.take_presses();
        FAIL() << "no end";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

TEST(Script, MenuAndPanelLinesClickTheMiddlesTheScreenGives) {
    auto devices = testing::script_devices("menu 1\nmenu 0 2\npanel 1\n", small_screen);
    const PointerPosition expected[] = {{40, 5}, {10, 5}, {12, 40}, {100, 70}};
    for (const PointerPosition& at : expected) {
        devices.take_presses();
        EXPECT_EQ(devices.pointer_position(), at);
        EXPECT_EQ(devices.take_presses().left, 1);
    }
    // Without middles a screen has no menus.
    const auto without_middles = ScriptDevices::from_text("menu 0\n");
    ASSERT_FALSE(without_middles);
    EXPECT_EQ(without_middles.failure().message, "menu number out of range");
}

// Keys come as whole strokes with their modifiers; the DOS stream that the
// prompt reads turns an extended key into 0 and its scan code, and a letter
// typed with Ctrl into its control character.
TEST(Script, KeysArriveAsStrokesAndAsTheDosStream) {
    const char* script = "type aZ\nkey ctrl+z\nkey ctrl+shift+Z\nkey ctrl+y\nkey f5\nkey escape\n";
    const std::vector<KeyStroke> strokes = {
        {'a'},      {'Z'},         {'z', false, false, true}, {'z', false, true, true}, {'y', false, false, true},
        {63, true}, {key::escape},
    };
    auto as_strokes = testing::script_devices(script);
    for (const KeyStroke& expected : strokes) EXPECT_EQ(as_strokes.read_stroke(), expected);

    auto as_stream = testing::script_devices(script);
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) values.push_back(as_stream.read_key());
    EXPECT_EQ(values, (std::vector<int>{'a', 'Z', 26, 26, 25, key::extended, 63, key::escape}));
}

// The check without waiting takes a key that the script types next, but
// never plays a move or a press, and finds nothing at the end of the script.
TEST(Script, PollingTakesOnlyKeysAlreadyTyped) {
    auto devices = testing::script_devices("move 5 5\nkey ctrl+z\nclick 9 9\n");
    EXPECT_EQ(devices.poll_stroke(), std::nullopt);
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{0, 0}));
    devices.take_presses();  // the move
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{5, 5}));
    EXPECT_EQ(devices.poll_stroke(), (KeyStroke{'z', false, false, true}));
    EXPECT_EQ(devices.poll_stroke(), std::nullopt);
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{5, 5}));
    devices.take_presses();
    EXPECT_EQ(devices.take_presses().left, 1);
    EXPECT_EQ(devices.poll_stroke(), std::nullopt);
    EXPECT_TRUE(devices.finished());
}

// A drop line names its files a word each, or between double quotes when a
// name holds blanks; each is named whole from the folder the session is in
// when the line is played. The drop ends a wait for the mouse as a move
// does, and its files wait until they are taken, once.
TEST(Script, DropLinesNameFilesFromTheFolderOfTheMoment) {
    testing::TempDir folder;
    folder.enter();
    std::filesystem::create_directory(folder.path() / "sub");
    auto devices = testing::script_devices(
        "drop part.stl  \"my model.obj\"\tsub/a\"b.raw /abs/x.cad\ndrop \" two  blanks \"\nclick 1 1\n");
    EXPECT_EQ(devices.take_dropped_files(), std::vector<std::string>{});
    EXPECT_EQ(devices.take_presses().left, 0);
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(devices.take_dropped_files(), (std::vector<std::string>{here + "/part.stl", here + "/my model.obj",
                                                                      here + "/sub/a\"b.raw", "/abs/x.cad"}));
    EXPECT_EQ(devices.take_dropped_files(), std::vector<std::string>{});
    std::filesystem::current_path(folder.path() / "sub");
    EXPECT_EQ(devices.poll_stroke(), std::nullopt) << "a drop is no key";
    EXPECT_EQ(devices.take_presses().left, 0);
    EXPECT_EQ(devices.take_dropped_files(), std::vector<std::string>{here + "/sub/ two  blanks "});
    devices.take_presses();
    EXPECT_EQ(devices.take_presses().left, 1);
}

TEST(Script, FromTextNamesTheMalformedLine) {
    const auto devices = ScriptDevices::from_text("move 1 1\nclick\n");
    ASSERT_FALSE(devices);
    EXPECT_EQ(devices.failure().line, 2);
    EXPECT_EQ(devices.failure().message, "click needs X and Y");
}

}  // namespace
}  // namespace molvex::script_test
