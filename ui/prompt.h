// The text prompt: the one modal box through which the user types values and
// names. It saves the screen under itself and restores it exactly.
#pragma once

#include <string>
#include <string_view>

namespace molvex {

struct Services;

inline constexpr int text_mode = 1;
inline constexpr int numeric_mode = 0;
inline constexpr int max_answer_chars = 34;

// The prompt's box, whole-screen pixels.
inline constexpr int prompt_box_left = 200, prompt_box_top = 200, prompt_box_right = 500, prompt_box_bottom = 300;

// Asks until the answer passes the mode's check (text: no blank, no control
// character and no DEL; numeric: digits, ".", "e", "E", "-" only). The empty
// answer always passes. An answer refused for a blank, a control character
// or DEL (in either mode) rings the bell before the prompt asks again.
std::string prompt_text(Services& io, std::string_view question, int mode);
// Shows the box, reads one answer and puts the screen back; no mode check.
// The caller's drawing colour and fill style are kept; the text style is the
// normal one afterwards.
std::string prompt_box(Services& io, std::string_view question);
// Saves the screen under the rectangle, then draws the prompt's box there:
// light grey inside a white frame, the text in black at (margin, margin)
// from its corner, clipped to the box. Leaves the whole screen as the
// viewport and black as the colour; the text style is the caller's.
void draw_prompt_frame(Services& io, int left, int top, int right, int bottom, std::string_view text, int margin);

// Reads keys until Enter, echoing them in fixed cells from the whole-screen
// position (x, y); the echo is clipped to the viewport in force. Escape
// throws CommandCancelled (ui/modal.h); prompt_box then removes its box
// before it passes the throw on.
std::string read_answer(Services& io, int x, int y);

}  // namespace molvex
