// The Yes/No box: where a press answers Yes, with either button, and the
// empty scene that is never asked.
#include "ui/confirm.h"

#include <gtest/gtest.h>

#include "tests/support/pixels.h"
#include "tests/support/session.h"

namespace molvex {
namespace {

using testing::Session;

// " Yes" spans x 180 to 235 and y 200 to 215, " No" x 295 to 350; only
// pixels strictly inside a button hit it.
TEST(Confirm, OnlyAPressStrictlyInsideYesAnswersYesWithEitherButton) {
    const struct {
        const char* press;
        int answer;
    } cases[] = {
        {"click 207 207", 1},  {"rclick 207 207", 1}, {"bclick 207 207", 1},
        {"click 181 201", 1},  {"click 234 214", 1},   // the corners just inside
        {"click 180 207", 0},  {"click 235 207", 0},  {"click 207 200", 0}, {"click 207 215", 0},
        {"click 322 207", 0},  {"rclick 322 207", 0},  // " No"
        {"click 260 207", 0},  {"click 100 400", 0},   // between the buttons, off the box
    };
    for (const auto& c : cases) {
        Session s(std::string(c.press) + "\n");
        EXPECT_EQ(confirm(s.app.io, 3, "Delete All?"), c.answer) << c.press;
        EXPECT_TRUE(s.devices.finished()) << c.press;
        // The box stays for the caller to remove, the question on it.
        EXPECT_TRUE(testing::shows_text(s.app.io.gfx, 152, 152, 398, 196, "Delete All?", black, light_grey,
                                        s.app.io.gfx.gettextsettings()))
            << c.press;
    }
}

TEST(Confirm, EmptySceneAnswersNoWithoutDrawingOrWaiting) {
    Session s("click 207 207\n");
    const auto before = testing::screen_copy(s.app.io.gfx);
    EXPECT_EQ(confirm(s.app.io, 0, "Delete All?"), 0);
    testing::expect_screen_unchanged(s.app.io.gfx, before);
    EXPECT_FALSE(s.devices.finished()) << "the press was taken";
}

}  // namespace
}  // namespace molvex
