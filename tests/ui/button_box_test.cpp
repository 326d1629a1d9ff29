// Which button of a box a point falls on: strictly inside a button, the
// first of the buttons given that holds it, none on an edge or beside them.
#include "ui/button_box.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace molvex::button_box_test {
namespace {

TEST(ButtonBox, HitButtonTellsTheFirstButtonStrictlyHoldingThePoint) {
    // Two buttons in a row, x 10 to 40 and 50 to 80, y 100 to 115, and a
    // third lying over the second's right half.
    const std::array<Button, 3> buttons = {make_button(10, 100, 30, 15, light_grey, 0, "A"),
                                           make_button(50, 100, 30, 15, light_grey, 1, "B"),
                                           make_button(65, 100, 30, 15, light_grey, 2, "C")};
    struct Case {
        int x, y;
        std::optional<int> hit;
    };
    const Case cases[] = {
        {11, 101, 0},
        {39, 114, 0},
        {51, 107, 1},
        {70, 107, 1} /* B before C */,
        {90, 107, 2},
        {10, 107, std::nullopt} /* left edge */,
        {40, 107, std::nullopt},
        {25, 100, std::nullopt},
        {25, 115, std::nullopt},
        {45, 107, std::nullopt},
        {25, 130, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(hit_button(buttons, c.x, c.y), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(hit_button({}, 25, 107), std::nullopt);
}

}  // namespace
}  // namespace molvex::button_box_test
