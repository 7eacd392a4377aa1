#pragma once

#include <array>
#include <cstddef>

#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

namespace zyl {

/// One of the two sides of a plane, as an index.
enum Side : std::size_t { kRear = 0, kFront = 1 };

inline constexpr std::array kSides{kRear, kFront};

template <class Item>
using BySide = std::array<Item, kSides.size()>;

constexpr Side Other(Side side) { return side == kRear ? kFront : kRear; }

/// The side of a predicate's answer that is not `kOnPlane`.
constexpr Side SideOf(ZylQevExtendedBool answer) { return answer == kBehind ? kRear : kFront; }

/// The side of its own plane on which a face of this orientation has its solid.
constexpr Side InnerSide(char orientation) { return orientation > 0 ? kRear : kFront; }

/// What a side of `from` is called by the coincident plane `to`.
inline Side SameSide(Side side, const ZylQevBSPPlane& from, const ZylQevBSPPlane& to) {
  return &from == &to || ZylQevBSPPredicates::CoincidentOrientation(from, to) == kTrue ? side : Other(side);
}

/// The side of the plane on which a face that lies in it has its solid.
inline Side InnerSide(const ZylQevBSPPolygon& face, char orientation, const ZylQevBSPPlane& plane) {
  return SameSide(InnerSide(orientation), *face.GetSupportingPlane(), plane);
}

inline ZylQevBSPTreeNode* Child(const ZylQevBSPTreeNode& node, Side side) {
  return side == kRear ? node.GetLeftChild() : node.GetRightChild();
}

}  // namespace zyl
