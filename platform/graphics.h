// The drawing layer: a 640 × 480 framebuffer of colour numbers 0 to 15 and the
// graphics operations the system draws with, under their traditional names so
// that drawing code reads like the screens it builds.
//
// Coordinates given to a drawing operation count from the top-left corner of
// the current viewport, and everything drawn is clipped to that viewport.
// Coordinates may be anywhere in the int range: each operation clips first
// and only then touches pixels, so far-away geometry costs nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/changed_region.h"

namespace molvex {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;

// The sixteen colours, used by number throughout the system.
enum Colour : int {
    black = 0,
    blue = 1,
    green = 2,
    cyan = 3,
    red = 4,
    magenta = 5,
    brown = 6,
    light_grey = 7,
    dark_grey = 8,
    light_blue = 9,
    light_green = 10,
    light_cyan = 11,
    light_red = 12,
    light_magenta = 13,
    yellow = 14,
    white = 15,
};

// The standard VGA palette as 0xRRGGBB, indexed by colour number.
extern const std::array<uint32_t, 16> vga_palette;

enum FillPattern : int { empty_fill = 0, solid_fill = 1 };
enum FontNumber : int { default_font = 0, small_font = 2 };
inline constexpr int horiz_dir = 0;
inline constexpr int copy_put = 0;

struct ViewportSettings {
    int left = 0, top = 0, right = screen_width - 1, bottom = screen_height - 1;
    int clip = 1;
};

struct TextSettings {
    int font = default_font;
    int direction = horiz_dir;
    int charsize = 1;
};

// A box on the screen as a control keeps it: its left and top edges, and
// its right and bottom edges width and height beyond them, every number in
// the 16 bits a control's record holds.
struct ScreenBox {
    int16_t x = 0, y = 0;
    int16_t width = 0, height = 0;

    // The box of those edges and sizes, each cut to 16 bits.
    static ScreenBox of(int x, int y, int width, int height) {
        return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                static_cast<int16_t>(height)};
    }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // The pixels of the box, both edges included, as the drawing calls take them.
    ScreenRect rect() const { return {x, y, right(), bottom()}; }
};

// A copy of a screen rectangle, as taken by getimage and put back by putimage.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row by row, one colour number per pixel
};

class Graphics {
public:
    // A black screen, the whole-screen viewport, colour 15, solid fill in
    // colour 15 and the 8 × 8 font at size 1.
    Graphics();

    int getmaxx() const { return screen_width - 1; }
    int getmaxy() const { return screen_height - 1; }

    // Viewports always clip: the clip argument is kept only to be reported back.
    void setviewport(int left, int top, int right, int bottom, int clip);
    void setviewport(const ScreenRect& area) { setviewport(area.left, area.top, area.right, area.bottom, 1); }
    ViewportSettings getviewsettings() const { return viewport_; }
    // Fills the current viewport with black and moves the text position to its corner.
    void clearviewport();

    void setcolor(int colour) { colour_ = colour & 15; }
    int getcolor() const { return colour_; }
    int getbkcolor() const { return black; }
    void setfillstyle(int pattern, int colour);
    int fill_pattern() const { return fill_pattern_; }
    int fill_colour() const { return fill_colour_; }

    void putpixel(int x, int y, int colour);
    // Colour of a pixel of the viewport, or 0 outside it.
    int getpixel(int x, int y) const;

    // Both end pixels are drawn.
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int left, int top, int right, int bottom);
    void rectangle(const ScreenRect& r) { rectangle(r.left, r.top, r.right, r.bottom); }
    void circle(int x, int y, int radius);
    // Fills the rectangle in the fill style, without outline.
    void bar(int left, int top, int right, int bottom);
    void bar(const ScreenRect& r) { bar(r.left, r.top, r.right, r.bottom); }
    // Fills the rectangle, then outlines it in the drawing colour. Every caller
    // passes depth 0 and draws no receding edges, so depth and topflag are
    // taken in the classic call's shape and change nothing.
    void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
    void bar3d(const ScreenRect& r, int depth, int topflag) {
        bar3d(r.left, r.top, r.right, r.bottom, depth, topflag);
    }

    // Text: outtextxy puts the text's top-left corner at the point;
    // outtext draws at the current position and advances it by the text's width.
    void moveto(int x, int y) {
        cursor_x_ = x;
        cursor_y_ = y;
    }
    int getx() const { return cursor_x_; }
    int gety() const { return cursor_y_; }
    void outtext(std::string_view text);
    void outtextxy(int x, int y, std::string_view text);
    void settextstyle(int font, int direction, int charsize);
    TextSettings gettextsettings() const { return text_; }
    int textwidth(std::string_view text) const;
    int textheight(std::string_view text) const;

    // Save-under: imagesize gives the bytes a copy of the rectangle takes;
    // getimage copies it (viewport-relative), putimage puts it back with its
    // top-left corner at (left, top) in copy mode.
    unsigned imagesize(int left, int top, int right, int bottom) const;
    void getimage(int left, int top, int right, int bottom, Image& image) const;
    void putimage(int left, int top, const Image& image, int op);

    // Whole-screen access for presenting and tests.
    uint8_t pixel(int x, int y) const { return pixels_[y * screen_width + x]; }
    const uint8_t* data() const { return pixels_.data(); }
    // The screen rectangles that drawing may have changed since the changes
    // were last taken. Every operation reports what it may have touched,
    // clipped to the viewport, so a backend presents only these.
    const ChangedRegion& changes() const { return changes_; }
    ChangedRegion take_changes() {
        const ChangedRegion taken = changes_;
        changes_.clear();
        return taken;
    }

private:
    struct ClipRect {
        int left, top, right, bottom;
    };
    ClipRect clip_rect() const;
    // Reports a rectangle (screen pixels, maybe far off the screen) that an
    // operation may have drawn in, cut by the clip rectangle.
    void changed(long long left, long long top, long long right, long long bottom, const ClipRect& clip);
    void fill_screen_rect(int left, int top, int right, int bottom, int colour);
    void draw_segment(long long x1, long long y1, long long x2, long long y2);
    int draw_text(int x, int y, std::string_view text);

    std::vector<uint8_t> pixels_;
    ViewportSettings viewport_;
    int colour_ = white;
    int fill_pattern_ = solid_fill;
    int fill_colour_ = white;
    TextSettings text_;
    int cursor_x_ = 0, cursor_y_ = 0;
    ChangedRegion changes_;
};

// The parts of the drawing state that a GraphicsStateSaver puts back.
enum class DrawingState : unsigned {
    colour = 1,
    fill = 2,  // pattern and colour
    viewport = 4,
    text_style = 8,
    all = 15,
};

constexpr DrawingState operator|(DrawingState a, DrawingState b) {
    return static_cast<DrawingState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Keeps the parts of the drawing state named for the life of the scope and
// puts them back at its end, on every way out, so that whatever draws in
// between leaves its caller's colour, fill, viewport or text style as it
// found them. Only the parts named are put back: a part a caller relies on
// being changed (the whole-screen viewport a control leaves) stays changed.
class GraphicsStateSaver {
public:
    explicit GraphicsStateSaver(Graphics& gfx, DrawingState parts = DrawingState::all)
        : gfx_(gfx),
          parts_(static_cast<unsigned>(parts)),
          viewport_(gfx.getviewsettings()),
          text_(gfx.gettextsettings()),
          colour_(gfx.getcolor()),
          fill_pattern_(gfx.fill_pattern()),
          fill_colour_(gfx.fill_colour()) {}
    ~GraphicsStateSaver() {
        if (keeps(DrawingState::viewport))
            gfx_.setviewport(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom, viewport_.clip);
        if (keeps(DrawingState::colour)) gfx_.setcolor(colour_);
        if (keeps(DrawingState::fill)) gfx_.setfillstyle(fill_pattern_, fill_colour_);
        if (keeps(DrawingState::text_style)) gfx_.settextstyle(text_.font, text_.direction, text_.charsize);
    }
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    bool keeps(DrawingState part) const { return (parts_ & static_cast<unsigned>(part)) != 0; }

    Graphics& gfx_;
    unsigned parts_;
    ViewportSettings viewport_;
    TextSettings text_;
    int colour_, fill_pattern_, fill_colour_;
};

// Draws in a part of the screen for the life of the scope: the part is the
// viewport (clipping on) from its start, and the whole screen is the
// viewport again at its end, on every way out, as every control and
// command leaves it.
class ViewportScope {
public:
    ViewportScope(Graphics& gfx, const ScreenRect& area) : gfx_(gfx) { gfx.setviewport(area); }
    ~ViewportScope() { gfx_.setviewport({0, 0, gfx_.getmaxx(), gfx_.getmaxy()}); }
    ViewportScope(const ViewportScope&) = delete;
    ViewportScope& operator=(const ViewportScope&) = delete;

private:
    Graphics& gfx_;
};

}  // namespace molvex
