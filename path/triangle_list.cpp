// The triangle list of the mesh cache and its builder: corners held once
// where triangles share them, found through a bounded table of recent
// corners and compared bit for bit, so that a corner stands for exactly the
// numbers that were read. World coordinates.
#include "path/triangle_list.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace molvex {

namespace {

// 65,536 slots (256 kB): several rows of even a very large mesh.
constexpr int recent_bits = 16;
// A small mesh, or the start of a large one, may hold somewhat more corners
// than triangles and still gain from sharing.
constexpr std::size_t sharing_slack = 4096;
// The table stores an index plus one in 32 bits.
constexpr std::size_t max_shared_vertices = std::numeric_limits<std::uint32_t>::max() - 3;

std::uint64_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

// Equal bits, not equal values: 0 and -0 stay apart, and a NaN is a
// corner like any other.
bool same_corner(Point3 a, Point3 b) {
    return bits_of(a.x) == bits_of(b.x) && bits_of(a.y) == bits_of(b.y) && bits_of(a.z) == bits_of(b.z);
}

std::size_t slot_of(Point3 p) {
    const std::uint64_t mixed = bits_of(p.x) * 0x9E3779B97F4A7C15ull ^ bits_of(p.y) * 0xC2B2AE3D27D4EB4Full ^
                                bits_of(p.z) * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>((mixed ^ (mixed >> 29)) >> (64 - recent_bits));
}

template <typename T>
void give_back_spare_room(std::vector<T>& items) {
    if (items.capacity() - items.size() > items.size() / 8 + 1024) items.shrink_to_fit();
}

}  // namespace

Triangle TriangleList::at(std::size_t i) const {
    if (i >= count_) throw std::out_of_range("no such triangle");
    return (*this)[i];
}

std::uint32_t TriangleListBuilder::corner_index(Point3 p) {
    if (recent_.empty()) recent_.assign(std::size_t{1} << recent_bits, 0);
    std::uint32_t& slot = recent_[slot_of(p)];
    if (slot != 0 && same_corner(list_.vertices_[slot - 1], p)) return slot - 1;
    const auto index = static_cast<std::uint32_t>(list_.vertices_.size());
    list_.vertices_.push_back(p);
    slot = index + 1;
    return index;
}

void TriangleListBuilder::add(const Triangle& triangle) {
    if (sharing_ && list_.vertices_.size() >= max_shared_vertices) stop_sharing();
    if (sharing_) {
        list_.corners_.push_back(corner_index(triangle.v1));
        list_.corners_.push_back(corner_index(triangle.v2));
        list_.corners_.push_back(corner_index(triangle.v3));
    } else {
        list_.vertices_.push_back(triangle.v1);
        list_.vertices_.push_back(triangle.v2);
        list_.vertices_.push_back(triangle.v3);
    }
    ++list_.count_;
    if (sharing_ && list_.vertices_.size() > list_.count_ + sharing_slack) stop_sharing();
}

std::size_t TriangleListBuilder::room() const {
    return (sharing_ ? list_.corners_.capacity() : list_.vertices_.capacity()) / 3;
}

void TriangleListBuilder::reserve(std::size_t triangles) {
    if (sharing_) {
        list_.corners_.reserve(3 * triangles);
        list_.vertices_.reserve(triangles);
    } else {
        list_.vertices_.reserve(3 * triangles);
    }
}

void TriangleListBuilder::stop_sharing() {
    std::vector<Point3> corners;
    corners.reserve(std::max(list_.corners_.capacity(), list_.corners_.size() + 3));
    for (const std::uint32_t index : list_.corners_) corners.push_back(list_.vertices_[index]);
    list_.vertices_.swap(corners);
    std::vector<std::uint32_t>().swap(list_.corners_);
    std::vector<std::uint32_t>().swap(recent_);
    sharing_ = false;
}

TriangleList TriangleListBuilder::finish() {
    give_back_spare_room(list_.vertices_);
    give_back_spare_room(list_.corners_);
    std::vector<std::uint32_t>().swap(recent_);
    TriangleList done = std::move(list_);
    list_ = TriangleList();
    sharing_ = true;
    return done;
}

CornerBox box_around(std::span<const Triangle> triangles) {
    CornerBox box;
    if (triangles.empty()) return box;
    box.low = box.high = triangles.front().v1;
    for (const Triangle& t : triangles) {
        for (const Point3& p : {t.v1, t.v2, t.v3}) {
            box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
            box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
        }
    }
    return box;
}

}  // namespace molvex
