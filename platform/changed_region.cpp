// The changed region's bookkeeping: rectangles merged as they come, and
// when the list is full, the two whose union wastes fewest pixels joined.
#include "platform/changed_region.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace molvex {

namespace {

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// Overlapping, or side by side with no pixel between.
bool touches(const ScreenRect& a, const ScreenRect& b) {
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

ScreenRect bounding(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

long long area(const ScreenRect& r) { return static_cast<long long>(r.width()) * r.height(); }

}  // namespace

void ChangedRegion::remove(int index) {
    rects_[static_cast<size_t>(index)] = rects_[static_cast<size_t>(count_ - 1)];
    --count_;
}

void ChangedRegion::add(ScreenRect rect) {
    if (rect.empty()) return;
    if (last_ < count_ && contains(rects_[static_cast<size_t>(last_)], rect)) return;
    for (int i = 0; i < count_; ++i) {
        if (contains(rects_[static_cast<size_t>(i)], rect)) {
            last_ = i;
            return;
        }
    }
    for (;;) {
        // A merged rectangle may reach others, so merging starts over until
        // the rectangle touches none of those left.
        for (int i = 0; i < count_;) {
            if (touches(rects_[static_cast<size_t>(i)], rect)) {
                rect = bounding(rect, rects_[static_cast<size_t>(i)]);
                remove(i);
                i = 0;
            } else {
                ++i;
            }
        }
        if (count_ < max_rects) break;
        // Full: of the rectangles and the new one, the two whose union
        // covers the fewest pixels that neither holds are joined. Index
        // count_ stands for the new one.
        auto at = [&](int i) -> const ScreenRect& { return i == count_ ? rect : rects_[static_cast<size_t>(i)]; };
        int first = 0, second = count_;
        long long least = LLONG_MAX;
        for (int i = 0; i < count_; ++i) {
            for (int j = i + 1; j <= count_; ++j) {
                const long long waste = area(bounding(at(i), at(j))) - area(at(i)) - area(at(j));
                if (waste < least) {
                    least = waste;
                    first = i;
                    second = j;
                }
            }
        }
        const ScreenRect joined = bounding(at(first), at(second));
        if (second == count_) {
            remove(first);
        } else {
            // Two of those kept are joined; the new one takes a freed place
            // and the joined one is added in its turn.
            remove(second);
            remove(first);
            rects_[static_cast<size_t>(count_++)] = rect;
        }
        rect = joined;
    }
    last_ = count_;
    rects_[static_cast<size_t>(count_++)] = rect;
}

}  // namespace molvex
