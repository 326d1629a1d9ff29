// Where things stand on the main screen: the menu bar and its pull-down
// columns, the drawing area, the side panel, the slider, the readouts and
// fields beside the drawing area. Whole-screen pixels; every folder that
// draws on the main screen or hit-tests it reads its geometry from here.
#pragma once

#include "platform/graphics.h"

namespace molvex {

inline constexpr int menu_count = 11;
inline constexpr int max_pulldown_items = 13;
inline constexpr int side_panel_count = 15;

// The menu bar: one row of titles from the top-left corner.
inline constexpr int title_width = 55, title_height = 15, title_gap = 1;
// A pull-down column hangs below its title, a little to its right.
inline constexpr int pulldown_indent = 3, pulldown_top = 18;
inline constexpr int pulldown_width = 60, pulldown_item_height = 15, pulldown_gap = 1;

// The drawing area: the white frame from the menu bar down to the bottom of
// the screen, and the viewport inside it where the scene is drawn.
inline constexpr int drawing_frame_left = 0, drawing_frame_top = 16;
inline constexpr int drawing_frame_right = 479, drawing_frame_bottom = 479;
inline constexpr int drawing_left = 2, drawing_top = 17;
inline constexpr int drawing_right = drawing_frame_right - 1, drawing_bottom = drawing_frame_bottom - 1;

// Everything right of the drawing area: the side panel's two columns (the
// second column starts beside the panel's fourth button), the slider.
inline constexpr int side_panel_left = drawing_frame_right + 3, side_panel_top = 35;
inline constexpr int side_panel_width = 60, side_panel_height = 15, side_panel_gap = 5;
inline constexpr int side_panel_first_column_count = 9;
inline constexpr int side_panel_second_column_offset = 77;
inline constexpr int slider_left = side_panel_left, slider_top = 390;
inline constexpr int slider_arrow_size = 15, slider_length = 40;

// The world-limits readout: four lines in a white box under its caption.
inline constexpr int world_limits_caption_x = drawing_frame_right + 75, world_limits_caption_y = 21;
inline constexpr int world_limits_left = drawing_frame_right + 70, world_limits_top = 35;
inline constexpr int world_limits_right = screen_width - 1, world_limits_bottom = 80;
inline constexpr int world_limits_text_x = world_limits_left + 2, world_limits_text_y = 38;

// The coordinate readout: the world position under the pointer, the
// horizontal value above the vertical one, captions to their right.
inline constexpr int readout_left = 490, readout_right = 570;
inline constexpr int readout_horizontal_top = 218, readout_horizontal_bottom = 233;
inline constexpr int readout_vertical_top = 238, readout_vertical_bottom = 253;
inline constexpr int readout_caption_x = 573;
inline constexpr int readout_horizontal_caption_y = 220, readout_vertical_caption_y = 240;

// The status line of marks ("P G S Iso YX YZ ZX CSG").
inline constexpr int status_line_x = 485, status_line_y = 267;

// The current object's record and texture fields beside the slider.
inline constexpr int object_caption_x = 500, object_caption_y = 375;
inline constexpr int object_field_left = 500, object_field_right = screen_width - 1;
inline constexpr int record_field_top = 390, record_field_bottom = 405;
inline constexpr int texture_field_top = 415, texture_field_bottom = 430;
inline constexpr int object_text_x = 502, record_text_y = 392, texture_text_y = 417;

// The Filename field.
inline constexpr int file_name_caption_x = 485, file_name_caption_y = 441;
inline constexpr int file_name_left = 485, file_name_top = 455;
inline constexpr int file_name_right = screen_width - 1, file_name_bottom = 470;
inline constexpr int file_name_text_x = 487, file_name_text_y = 457;

}  // namespace molvex
