// The parts of the screen that drawing changed: rectangles of screen
// pixels, merged as they come, so that a window presents only those.
#pragma once

#include <array>

namespace molvex {

// A rectangle of screen pixels, both corners included.
struct ScreenRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return left > right || top > bottom; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool operator==(const ScreenRect&) const = default;
};

// The parts of the screen changed since they were last taken: at most
// max_rects rectangles that together cover every pixel changed. A rectangle
// that overlaps or touches one already there is merged with it; when the
// list is full, the two rectangles (the new one among them) whose union
// wastes fewest pixels are joined. So two small boxes far apart stay two
// small rectangles, while a full repaint ends as one rectangle of the screen.
class ChangedRegion {
public:
    static constexpr int max_rects = 8;

    void add(ScreenRect rect);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    const ScreenRect* begin() const { return rects_.data(); }
    const ScreenRect* end() const { return rects_.data() + count_; }
    int size() const { return count_; }

private:
    void remove(int index);

    std::array<ScreenRect, max_rects> rects_{};
    int count_ = 0;
    // The rectangle that last took a change: repeated drawing in one place
    // (a repaint of the drawing area) finds it first.
    int last_ = 0;
};

}  // namespace molvex
