// Tests of the text prompt: the answers each mode accepts, the keys of the
// field, the echo in fixed cells, and the screen and text style it leaves.
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "ui/modal.h"

namespace molvex::prompt_test {
namespace {

using testing::region_art;

using testing::expect_screen_unchanged;

// Each prompt runs on a fresh session; the script must be used up by
// exactly the prompts that the case expects.
using PromptRun = testing::Session;

TEST(PromptText, ReturnsOnlyAnswersThatPassTheModesCheck) {
    const std::string thirty_five = "0123456789abcdefghijABCDEFGHIJklmnZ";
    struct Case {
        const char* what;
        std::string script;
        int mode;
        std::string expected;
    };
    const Case cases[] = {
        {"a number as typed", "answer 2.5\n", numeric_mode, "2.5"},
        {"numeric check is per character", "answer 1-2e\n", numeric_mode, "1-2e"},
        {"letters ask again", "answer abc\nanswer 7\n", numeric_mode, "7"},
        {"a plus sign or comma asks again", "answer +1\nanswer 1,5\nanswer -1E3\n", numeric_mode, "-1E3"},
        {"a blank in text mode asks again", "answer my file\nanswer scene.cad\n", text_mode, "scene.cad"},
        {"text mode takes symbols", "answer a+b,c\n", text_mode, "a+b,c"},
        {"empty numeric answer", "answer\n", numeric_mode, ""},
        {"empty text answer", "answer\n", text_mode, ""},
        {"blank alone is rejected in text mode", "answer  \nanswer\n", text_mode, ""},
        {"a rejected answer starts an empty field", "answer 1x\nanswer 2\n", numeric_mode, "2"},
        {"the 35th character is ignored", "type " + thirty_five + "\nkey enter\n", text_mode,
         thirty_five.substr(0, 34)},
        {"backspace then removes the 34th", "type " + thirty_five + "\nkey backspace\nkey enter\n", text_mode,
         thirty_five.substr(0, 33)},
        {"erasing an empty field does nothing", "key backspace\nkey delete\nkey left\nanswer 12\n", numeric_mode,
         "12"},
        {"cursor left and delete erase like backspace",
         "type 1234\nkey left\nkey delete\nkey backspace\nkey enter\n", numeric_mode, "1"},
        {"other extended keys are ignored", "type 1\nkey up\nkey down\nkey home\nkey f1\nkey right\nanswer 2\n",
         numeric_mode, "12"},
        {"Ctrl-Z in text mode asks again", "type a\nkey ctrl+z\nanswer b\nanswer c\n", text_mode, "c"},
        {"Ctrl-J in text mode asks again", "type a\nkey ctrl+j\nanswer b\nanswer c\n", text_mode, "c"},
        {"a tab in text mode asks again", "type a\nkey tab\nanswer b\nanswer c\n", text_mode, "c"},
        {"DEL in text mode asks again",
         "answer a\x7f"
         "b\nanswer c\n",
         text_mode, "c"},
        {"the last character below DEL passes", "answer a~b\n", text_mode, "a~b"},
        {"letters beyond ASCII pass in text mode", "answer Gr\xc3\xbcn\n", text_mode, "Gr\xc3\xbcn"},
        {"the bytes above DEL pass in text mode", "answer \x80\xa0\xff\n", text_mode, "\x80\xa0\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptRun run(c.script);
        std::string answer;
        EXPECT_NO_THROW(answer = prompt_text(run.app.io, "Radius", c.mode))
            << "the prompt asked more often than the script answers";
        EXPECT_EQ(answer, c.expected);
        EXPECT_TRUE(run.devices.finished()) << "the prompt returned before the script's last answer";
    }
}

// A refused answer whose fault cannot be seen in the echo (a blank, a tab,
// any other control byte, DEL) rings the bell once for each time it
// is refused; one refused for a visible character does not, and the bytes of
// UTF-8 letters (0x80 and above) are no control bytes.
TEST(PromptText, RingsTheBellForEachAnswerRefusedForABlankOrAControlByte) {
    struct Case {
        const char* what;
        std::string script;
        int mode;
        std::string expected;
        int bells;
    };
    const Case cases[] = {
        {"a tab", "type a\nkey tab\nanswer b\nanswer c\n", text_mode, "c", 1},
        {"Ctrl-A, then Ctrl-Z", "key ctrl+a\nanswer a\ntype b\nkey ctrl+z\nanswer\nanswer d\n", text_mode, "d", 2},
        {"a blank", "answer my file\nanswer f\n", text_mode, "f", 1},
        {"DEL", "answer a\x7f\nanswer g\n", text_mode, "g", 1},
        {"a tab in a number", "type 1\nkey tab\nanswer\nanswer 2\n", numeric_mode, "2", 1},
        {"letters in a number", "answer abc\nanswer 3\n", numeric_mode, "3", 0},
        {"UTF-8 letters", "answer caf\xc3\xa9\xe2\x82\xac\n", text_mode, "caf\xc3\xa9\xe2\x82\xac", 0},
        {"an accepted answer", "answer scene\n", text_mode, "scene", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptRun run(c.script);
        std::string answer;
        EXPECT_NO_THROW(answer = prompt_text(run.app.io, "Name", c.mode));
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(run.devices.bells(), c.bells);
        EXPECT_TRUE(run.devices.finished());
    }
}

// Scripted devices that keep a copy of the screen each time a key is read,
// so the last copy shows the prompt as the user saw it before Enter.
struct KeySpy : ScriptDevices {
    explicit KeySpy(ScriptDevices script) : ScriptDevices(std::move(script)) {}
    KeyStroke read_stroke() override {
        if (screen != nullptr) {
            last_seen = *screen;
            ++copies;
        }
        return ScriptDevices::read_stroke();
    }
    const Graphics* screen = nullptr;
    Graphics last_seen;
    int copies = 0;
};

TEST(PromptBox, RestoresTheScreenAndTheNormalTextStyle) {
    // A full field: 34 of the widest character, the cursor mark after them.
    const std::string full(max_answer_chars, 'W');
    testing::BasicSession<KeySpy> session("answer " + full + "\n");
    KeySpy& devices = session.devices;
    App& app = session.app;
    Graphics& gfx = app.io.gfx;
    devices.screen = &gfx;

    uint32_t state = 99;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            state = state * 1103515245u + 12345u;
            gfx.putpixel(x, y, static_cast<int>((state >> 16) & 15));
        }
    }
    const std::vector<uint8_t> before(gfx.data(), gfx.data() + screen_width * screen_height);
    gfx.settextstyle(default_font, horiz_dir, 3);
    gfx.setcolor(magenta);
    gfx.setfillstyle(solid_fill, cyan);

    EXPECT_EQ(prompt_box(app.io, "Filename"), full);

    // While waiting for keys the box stood on the screen: a white frame
    // round (200, 200)-(500, 300) with the field frame above its bottom.
    ASSERT_GT(devices.copies, 0);
    auto seen = [&](int x, int y) { return devices.last_seen.pixel(x, y); };
    for (int x = 200; x <= 500; ++x) {
        EXPECT_EQ(seen(x, 200), white) << "x=" << x;
        EXPECT_EQ(seen(x, 300), white) << "x=" << x;
    }
    for (int x = 205; x <= 495; ++x) EXPECT_EQ(seen(x, 295), white) << "x=" << x;
    EXPECT_EQ(seen(350, 250), light_grey);

    // Afterwards: every pixel as before, the block freed, the normal style.
    expect_screen_unchanged(gfx, before);
    EXPECT_FALSE(app.io.save_under.has_value());
    const TextSettings text = gfx.gettextsettings();
    EXPECT_EQ(text.font, small_font);
    EXPECT_EQ(text.direction, horiz_dir);
    EXPECT_EQ(text.charsize, 4);
    EXPECT_EQ(gfx.getcolor(), magenta);
    EXPECT_EQ(gfx.fill_colour(), cyan);
    EXPECT_EQ(app.io.cursor_level, 0);
}

// Escape, with or without characters typed before it, in either mode, ends
// the prompt by CommandCancelled: no answer, no bell, the screen under the
// box put back and nothing of the script after it read.
TEST(PromptText, EscapeCancelsAndPutsTheScreenBack) {
    const struct Case {
        const char* what;
        const char* script;
        int mode;
    } cases[] = {
        {"at once", "key escape\nanswer 5\n", numeric_mode},
        {"after some digits", "type 12\nkey escape\nanswer 5\n", numeric_mode},
        {"after a refused answer", "answer a b\ntype c\nkey escape\nanswer 5\n", text_mode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromptRun run(c.script);
        const std::vector<uint8_t> before = testing::screen_copy(run.app.io.gfx);
        const int bells_before = c.mode == text_mode ? 1 : 0;
        EXPECT_THROW(prompt_text(run.app.io, "Radius", c.mode), CommandCancelled);
        expect_screen_unchanged(run.app.io.gfx, before);
        EXPECT_FALSE(run.app.io.save_under.has_value());
        EXPECT_EQ(run.app.io.cursor_level, 0);
        EXPECT_EQ(run.devices.bells(), bells_before);
        EXPECT_EQ(prompt_text(run.app.io, "Radius", numeric_mode), "5");
        EXPECT_TRUE(run.devices.finished());
    }
}

TEST(PromptBox, LongQuestionStaysInsideTheBox) {
    PromptRun run("answer\n");
    Graphics& gfx = run.app.io.gfx;
    gfx.setfillstyle(solid_fill, blue);
    gfx.bar(0, 0, gfx.getmaxx(), gfx.getmaxy());
    prompt_box(run.app.io, std::string(200, 'W'));
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (gfx.pixel(x, y) != blue) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed";
                return;
            }
        }
    }
}

// The field as the keys leave it, seen just before Enter: glyphs in fixed
// cells as wide as "W" from (207, 297 - 2h), the cursor mark after the last
// character, erased cells light grey down to the field's frame.
TEST(PromptField, EchoesInFixedCellsAndErases) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::string> cells;  // text expected in cells 0, 1, 2, ...
    };
    const Case cases[] = {
        {"narrow and wide letters in equal cells", "type iW\n", {"i", "W", "_"}},
        {"backspace leaves the mark in the freed cell", "type WWW\nkey backspace\n", {"W", "W", "_"}},
        {"erased tails and marks leave nothing behind",
         "type gjy_,\nkey backspace\nkey backspace\nkey backspace\nkey left\nkey delete\n",
         {"_"}},
        {"a field that was never typed in stays blank", "key up\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::BasicSession<KeySpy> session(std::string(c.keys) + "key enter\n");
        KeySpy& devices = session.devices;
        devices.screen = &session.app.io.gfx;
        prompt_box(session.app.io, "Name");

        Graphics expected;
        expected.settextstyle(small_font, horiz_dir, 5);
        const int w = expected.textwidth("W"), h = expected.textheight("W");
        const int field_top = 295 - 2 * h;
        expected.setfillstyle(solid_fill, light_grey);
        expected.bar(206, field_top + 1, 494, 294);
        expected.setcolor(black);
        for (size_t k = 0; k < c.cells.size(); ++k) {
            expected.outtextxy(207 + static_cast<int>(k) * w, field_top + 2, c.cells[k]);
        }
        const std::string want = region_art(expected, 206, field_top + 1, 494, 294);
        const std::string got = region_art(devices.last_seen, 206, field_top + 1, 494, 294);
        EXPECT_EQ(got, want) << "expected:\n" << want << "actual:\n" << got;
    }
}

}  // namespace
}  // namespace molvex::prompt_test
