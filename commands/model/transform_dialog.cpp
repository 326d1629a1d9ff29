// The transform dialog. Its panel, buttons and value column are whole-screen
// pixels. All edits go to a working copy of the record's words, which
// replaces the record only on OK; values are kept as typed. An answer that
// would not fit a word slot, or would make the record too long for its slot,
// is refused with the bell and the word stays as it was, so the record
// accepted on OK always fits.
#include "commands/model/transform_dialog.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/main_screen.h"
#include "scene/transform_words.h"
#include "ui/button_box.h"
#include "ui/modal.h"
#include "ui/prompt.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex {

namespace {

constexpr int ok_button = 9, cancel_button = 10;

constexpr std::array<std::string_view, 11> dialog_labels = {" Rot   X", " Rot   Y", " Rot   Z", " Trans X",
                                                            " Trans Y", " Trans Z", " Scale X", " Scale Y",
                                                            " Scale Z", "   OK   ", " Cancel "};

// A column of nine value buttons, OK and Cancel moved beside the first two.
std::array<Button, 11> build_dialog() {
    std::array<Button, 11> buttons;
    make_button_column(75, 100, 60, 15, light_grey, 5, 11, dialog_labels, buttons);
    buttons[ok_button].x = static_cast<int16_t>(buttons[0].x + 300);
    buttons[ok_button].y = buttons[0].y;
    buttons[cancel_button].x = static_cast<int16_t>(buttons[1].x + 300);
    buttons[cancel_button].y = buttons[1].y;
    return buttons;
}

void draw_dialog(App& app, const std::array<Button, 11>& buttons) {
    const Button& ok = buttons[ok_button];
    const Button& last_value = buttons[8];
    draw_button_box(app.io, {.panel = {60, 85, ok.x + 70, last_value.y + 30},
                             .outline = black,
                             .buttons = buttons,
                             .title = "Xform",
                             .title_x = (ok.x + 10) / 2 + 60,
                             .title_y = 88});
}

// The value column: each transform word beside its button, as the working
// copy holds it.
void show_values(App& app, const std::array<Button, 11>& buttons, const RecordWords& working, int n) {
    Graphics& gfx = app.io.gfx;
    const Button& ok = buttons[ok_button];
    CursorHidden hidden(app.io);
    gfx.setcolor(light_grey);
    gfx.setfillstyle(solid_fill, light_grey);
    gfx.bar3d(buttons[0].x + 62, buttons[0].y, ok.x - 2, buttons[8].y + 15, 0, 0);
    gfx.setcolor(black);
    for (int i = 0; i < 9; ++i) {
        const Button& b = buttons[static_cast<size_t>(i)];
        gfx.outtextxy(b.x + 70, b.y + 3, working.word(transform_word(n, i)));
    }
}

// Asks for the word of one value button; an empty answer keeps the word.
void retype_value(App& app, const Button& button, RecordWords& working, int word) {
    const std::string answer = prompt_text(app.io, button.label, numeric_mode);
    if (answer.empty()) return;
    RecordWords trial = working;
    trial.word(word) = answer;
    ObjectRecord joined;
    if (!join_words(trial, joined)) {
        app.io.devices->bell();
        return;
    }
    working = std::move(trial);
}

}  // namespace

void transform_dialog(App& app) {
    SceneList& scene = app.scene;
    if (scene.current < 1) return;
    const ParsedRecord record = parse_record(scene.record(scene.current));
    if (!has_end_transform(record)) return;
    RecordWords working = record.words;
    const int n = word_count(working);

    const std::array<Button, 11> buttons = build_dialog();
    draw_dialog(app, buttons);
    bool accepted = false;
    for (;;) {
        show_values(app, buttons, working, n);
        const std::optional<int> hit = choose_button(app.io, buttons);
        if (!hit) continue;
        if (*hit == ok_button) {
            accepted = true;
            break;
        }
        if (*hit == cancel_button) break;
        retype_value(app, buttons[static_cast<size_t>(*hit)], working, transform_word(n, *hit));
    }

    if (accepted) {
        // Every word typed was taken only once the words joined into a record.
        [[maybe_unused]] const bool joined = join_words(working, scene.record(scene.current));
    }
    app.io.gfx.setcolor(black);
    redraw_drawing_area(app);
}

void copy_and_transform(App& app) {
    SceneList& scene = app.scene;
    if (scene.count <= 0 || scene.current <= 0) return;
    if (!duplicate_current(scene)) {
        app.io.devices->bell();
        return;
    }
    transform_dialog(app);
}

}  // namespace molvex
