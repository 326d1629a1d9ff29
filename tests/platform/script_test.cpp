// The script reader and the way scripted devices hold input.
#include "platform/script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace molvex {
namespace {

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
        {"menu 11\n", 1},
        {"panel 15\n", 1},
        {"screenshot\n", 1},
    };
    for (const auto& c : cases) {
        ScriptError error;
        EXPECT_FALSE(parse_script(c.text, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty());
    }
}

TEST(Script, TypeKeepsBlanksAndAnswerAddsEnter) {
    auto devices = ScriptDevices::from_text("type  a b \r\nanswer\nanswer 7\nkey left\n");
    std::vector<int> keys;
    for (int i = 0; i < 9; ++i) keys.push_back(devices.read_key());
    EXPECT_EQ(keys, (std::vector<int>{' ', 'a', ' ', 'b', ' ', key::enter, '7', key::enter, key::extended}));
    EXPECT_EQ(devices.read_key(), key::scan_left);
    EXPECT_THROW(devices.read_key(), ProgramExit);
}

TEST(Script, ClickArrivesAsAMoveThenAPress) {
    auto devices = ScriptDevices::from_text("click 100 50\nbclick 5 6\n");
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
    auto devices = ScriptDevices::from_text("click 10 20\nclick 11 21\ntype x\nmove 0 0\n");
    EXPECT_EQ(devices.read_key(), 'x');
    EXPECT_EQ(devices.pointer_position(), (PointerPosition{11, 21}));
    const ButtonPresses p = devices.take_presses();
    EXPECT_EQ(p.left, 2);
    EXPECT_EQ(devices.take_presses().left, 0);  // counts reset by the query
}

TEST(Script, KeysTypedWhileWaitingForTheMouseAreKept) {
    auto devices = ScriptDevices::from_text("type ab\nclick 1 1\n");
    devices.take_presses();  // plays the keys on the way to the move
    EXPECT_EQ(devices.take_presses().left, 1);
    EXPECT_EQ(devices.read_key(), 'a');
    EXPECT_EQ(devices.read_key(), 'b');
}

TEST(Script, EndOfScriptEndsTheProgramWithCodeZero) {
    auto devices = ScriptDevices::from_text("move 3 4\n");
    devices.take_presses();
    try {
        devices.take_presses();
        FAIL() << "no end";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

TEST(Script, MenuAndPanelLinesClickTheMiddles) {
    auto devices = ScriptDevices::from_text("menu 2 3\npanel 10\n");
    const PointerPosition expected[] = {{56 * 2 + 27, 7}, {56 * 2 + 33, 25 + 16 * 3}, {589, 42 + 20 * 4}};
    for (const PointerPosition& at : expected) {
        devices.take_presses();
        EXPECT_EQ(devices.pointer_position(), at);
        EXPECT_EQ(devices.take_presses().left, 1);
    }
}

TEST(Script, FromTextThrowsOnAMalformedLine) {
    EXPECT_THROW(ScriptDevices::from_text("click\n"), std::invalid_argument);
}

}  // namespace
}  // namespace molvex
