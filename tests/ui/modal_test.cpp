// The modal kit: the cursor scope on every way out, and the wait for a press.
#include "ui/modal.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/session.h"

namespace molvex::modal_test {
namespace {

using ModalTest = testing::SessionTest;

TEST_F(ModalTest, CursorScopesNestAndShowTheCursorOnEveryWayOut) {
    ASSERT_TRUE(devices.cursor_visible());
    {
        // Nested scopes keep the cursor hidden until the outermost one ends.
        CursorHidden outer(app.io);
        EXPECT_FALSE(devices.cursor_visible());
        {
            CursorHidden inner(app.io);
            EXPECT_FALSE(devices.cursor_visible());
        }
        EXPECT_FALSE(devices.cursor_visible()) << "the outer scope still hides it";
    }
    EXPECT_TRUE(devices.cursor_visible());

    // The exception leaves the scope by unwinding, so the destructor alone must show the cursor
    // again and bring cursor_level back to 0.
    try {
        CursorHidden hidden(app.io);
        throw std::runtime_error("a command gives up");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(devices.cursor_visible());
    EXPECT_EQ(app.io.cursor_level, 0);
}

TEST(WaitForPress, ReturnsThePositionReadWithThePress) {
    struct Case {
        const char* script;
        PointerPosition at;
        int presses;
    };
    // presses is 1, 2 and 3 for click, rclick and bclick; moves before the press are not counted.
    const Case cases[] = {
        {"move 10 20\nmove 30 40\nclick 50 60\n", {50, 60}, 1},
        {"rclick 7 8\n", {7, 8}, 2},
        {"bclick 1 2\n", {1, 2}, 3},
        // Keys typed while waiting are dropped.
        {"type ab\nkey enter\nclick 3 4\n", {3, 4}, 1},
    };
    for (const Case& c : cases) {
        testing::Session session(c.script);
        const Press press = wait_for_press(session.app.io);
        EXPECT_EQ(press.at, c.at) << c.script;
        EXPECT_EQ(press.presses, c.presses) << c.script;
    }
    // They answer no later prompt; Escape cancels the wait.
    testing::Session typed("type ab\nclick 3 4\ntype c\n");
    wait_for_press(typed.app.io);
    EXPECT_EQ(typed.devices.read_key(), 'c');
    testing::Session escaped("move 3 4\nkey escape\nclick 3 4\n");
    EXPECT_THROW(wait_for_press(escaped.app.io), CommandCancelled);
    // Escape ends the wait before the click is read, so that press is left in the script.
    EXPECT_FALSE(escaped.devices.finished());
}

}  // namespace
}  // namespace molvex::modal_test
