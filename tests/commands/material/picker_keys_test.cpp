// The keys of the texture and colour lists: letters jump to the first name
// that starts with them and the same letter again to the next, Enter takes
// the marked name, the current name is marked and in view when the list
// opens, and a press in the scroll bar's trough pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "ui/list_panel.h"

namespace molvex::picker_keys_test {
namespace {

TEST(ListKeys, TypedLettersMarkTheNamesThatStartWithThem) {
    const std::vector<std::string> fruit = {"Apple", "avocado", "Banana", "Blueberry", "Cherry"};
    const struct {
        const char* typed_before;
        char c;
        int marked_before;
        int marked;
        const char* typed_after;
    } cases[] = {
        {"", 'b', 0, 3, "b"},    // the first that starts with it
        {"", 'B', 0, 3, "B"},    // whatever the case
        {"b", 'b', 3, 4, "b"},   // the same letter: the next
        {"b", 'b', 4, 3, "b"},   // ... round to the first again
        {"b", 'l', 3, 4, "bl"},  // a second letter narrows
        {"a", 'v', 1, 2, "av"},  // case ignored in the names too
        {"a", 'c', 2, 5, "c"},   // no "ac": "c" alone
        {"bl", 'x', 4, 0, ""},   // no name starts with x: nothing marked anew
        {"", '7', 1, 0, ""},     // nor with 7
    };
    for (const auto& c : cases) {
        std::string typed = c.typed_before;
        EXPECT_EQ(typed_entry(fruit, typed, c.c, c.marked_before), c.marked)
            << "'" << c.typed_before << "' + " << c.c;
        EXPECT_EQ(typed, c.typed_after) << "'" << c.typed_before << "' + " << c.c;
    }
}

// Forty names, N01 to N40, with the even ones starting with E instead.
std::string forty_names() {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += (i % 2 ? "N" : "E") + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    return text;
}

struct Picked {
    std::string texture;
    std::vector<uint8_t> screen;
};

// A sphere, then the script in the Texture list, in a folder whose
// TEXTURES.DEF holds the forty names.
Picked pick(const std::string& script) {
    testing::TempDir dir;
    dir.write("TEXTURES.DEF", forty_names());
    dir.enter();
    testing::Session s("menu 2 5\nanswer 1\nanswer\nanswer\nanswer\n" + script);
    s.run();
    return {s.app.scene.textures[1], testing::screen_copy(s.app.io.gfx)};
}

// Row k (1 to 20) of the list at x 100.
std::string row(int k) { return "click 200 " + std::to_string(117 + 12 * k) + "\n"; }

TEST(ListKeys, TheTextureListJumpsPagesAndMarksTheCurrentName) {
    const struct {
        const char* what;
        std::string script;
        std::string texture;
    } cases[] = {
        {"a letter, then Enter", "menu 5\ntype e\nkey enter\n", "E02"},
        {"the same letter three times", "menu 5\ntype eee\nkey enter\n", "E06"},
        {"two letters narrow", "menu 5\ntype n3\nkey enter\n", "N31"},
        {"a jump scrolls the list to the name", "menu 5\ntype n3\n" + row(10), "E30"},
        {"Enter with nothing marked does nothing", "menu 5\nkey enter\n" + row(1), "N01"},
        {"the lower trough pages down", "menu 5\nclick 350 300\n" + row(1), "N21"},
        {"the upper trough pages up", "menu 5\nclick 350 300\nclick 350 200\n" + row(2), "E02"},
        {"the arrows still step", "menu 5\nclick 350 392\nclick 350 392\n" + row(1), "N03"},
        {"the current name is marked at the start", "menu 5\ntype n3\nkey enter\nmenu 5\nkey enter\n", "N31"},
        {"and in view", "menu 5\ntype n3\nkey enter\nmenu 5\n" + row(10), "E30"},
        {"Escape leaves the name", "menu 5\n" + row(3) + "menu 5\ntype e\nkey escape\n", "N03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Picked picked = pick(c.script);
        EXPECT_EQ(picked.texture, c.texture);
    }
}

}  // namespace
}  // namespace molvex::picker_keys_test
