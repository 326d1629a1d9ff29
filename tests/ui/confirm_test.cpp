// The Yes/No box: where a press answers Yes, with either button, and the
// empty scene that is never asked.
#include "ui/confirm.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "ui/buttons.h"

namespace molvex::confirm_test {
namespace {

using testing::Session;

// " Yes" spans x 180 to 235 and y 200 to 215, " No" x 295 to 350; only
// pixels strictly inside a button hit it.
TEST(Confirm, OnlyAPressStrictlyInsideYesAnswersYesWithEitherButton) {
    const struct {
        const char* press;
        int answer;
    } cases[] = {
        {"click 207 207", 1}, {"rclick 207 207", 1}, {"bclick 207 207", 1},
        {"click 181 201", 1}, {"click 234 214", 1},  // the corners just inside
        {"click 180 207", 0}, {"click 235 207", 0},  {"click 207 200", 0},
        {"click 207 215", 0}, {"click 322 207", 0},  {"rclick 322 207", 0},  // " No"
        {"click 260 207", 0}, {"click 100 400", 0},                          // between the buttons, off the box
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

// The box as it stands: " No" 60 pixels right of " Yes", the panel bare
// between them. Each button is compared with one drawn alone on the panel's
// grey.
TEST(Confirm, NoStandsSixtyPixelsRightOfYes) {
    Session s("click 100 400\n");
    confirm(s.app.io, 3, "Delete All?");
    const Graphics& box = s.app.io.gfx;

    Session alone;
    Graphics& gfx = alone.app.io.gfx;
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar(150, 150, 400, 220);
    draw_button(alone.app.io, make_button(180, 200, 55, 15, light_grey, 0, " Yes"));
    draw_button(alone.app.io, make_button(295, 200, 55, 15, light_grey, 1, " No"));
    for (const auto& [left, right] : {std::pair{170, 235}, std::pair{236, 294}, std::pair{295, 360}})
        EXPECT_EQ(testing::region_art(box, left, 195, right, 218), testing::region_art(gfx, left, 195, right, 218))
            << "x " << left << " to " << right;
}

TEST(Confirm, EmptySceneAnswersNoWithoutDrawingOrWaiting) {
    Session s("click 207 207\n");
    const auto before = testing::screen_copy(s.app.io.gfx);
    EXPECT_EQ(confirm(s.app.io, 0, "Delete All?"), 0);
    testing::expect_screen_unchanged(s.app.io.gfx, before);
    EXPECT_FALSE(s.devices.finished()) << "the press was taken";
}

}  // namespace
}  // namespace molvex::confirm_test
