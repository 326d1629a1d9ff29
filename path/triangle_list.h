// A mesh's triangles as the mesh cache keeps them. Where triangles share a
// corner, the corner is held once and each triangle is three indices into
// the corners: a large mesh takes about half the memory of its triangles,
// and a repaint can place and map each corner once instead of once for
// every triangle that has it. A mesh whose triangles share few corners
// keeps three corners per triangle instead. Either way the triangles read
// back in file order, bit for bit as they were given. World coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "scene/geometry.h"

namespace molvex {

struct Triangle {
    Point3 v1, v2, v3;
};

// The smallest box around every corner of the triangles: its lowest and its
// highest corner (both the origin when there is no triangle).
struct CornerBox {
    Point3 low{0, 0, 0}, high{0, 0, 0};
};
CornerBox box_around(std::span<const Triangle> triangles);

class TriangleList {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Triangle;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Triangle;

        iterator() = default;
        iterator(const TriangleList* list, std::size_t index) : list_(list), index_(index) {}
        Triangle operator*() const { return (*list_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const TriangleList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Triangle operator[](std::size_t i) const {
        if (corners_.empty()) return {vertices_[3 * i], vertices_[3 * i + 1], vertices_[3 * i + 2]};
        return {vertices_[corners_[3 * i]], vertices_[corners_[3 * i + 1]], vertices_[corners_[3 * i + 2]]};
    }
    // Throws std::out_of_range past the last triangle.
    Triangle at(std::size_t i) const;
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, count_}; }

    // The corners. With corner indices, each triangle is the three vertices
    // that its indices name, and a corner that triangles share is mostly
    // held once (shared corners are looked for among the recent ones only,
    // so one may be held twice; equal indices always mean equal corners).
    // Without them, the vertices are three corners per triangle in order.
    const std::vector<Point3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& corner_indices() const { return corners_; }

private:
    friend class TriangleListBuilder;

    std::vector<Point3> vertices_;
    std::vector<std::uint32_t> corners_;
    std::size_t count_ = 0;
};

// Builds a TriangleList one triangle at a time, in file order. Shared
// corners are found through a table of fixed size that remembers the
// corners seen most recently, so the cost stays bounded whatever the mesh:
// the neighbours of a triangle in a mesh file are mostly a few rows of
// triangles away. As soon as the corners held outnumber the triangles
// (little is shared, as in a soup of unrelated triangles), the indices
// would cost more than they save and the list keeps plain corners from
// then on.
class TriangleListBuilder {
public:
    void add(const Triangle& triangle);
    std::size_t size() const { return list_.count_; }
    // Triangles the reserved room holds.
    std::size_t room() const;
    // Room for this many triangles in all; room that is never filled is
    // never touched, so it costs address space only.
    void reserve(std::size_t triangles);
    // The list, with room well beyond what it holds given back.
    TriangleList finish();

private:
    std::uint32_t corner_index(Point3 p);
    void stop_sharing();

    TriangleList list_;
    // Slots of the table of recent corners: a vertex index plus one, 0 for none.
    std::vector<std::uint32_t> recent_;
    bool sharing_ = true;
};

}  // namespace molvex
