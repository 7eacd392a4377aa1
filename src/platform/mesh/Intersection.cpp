#include "platform/mesh/Intersection.h"

#include <algorithm>
#include <array>

#include "platform/mesh/Orientation.h"
#include "platform/mesh/TriangleTree.h"

namespace zyl {
namespace {

/// Whether no two of the signs are opposite.
bool Agree(int a, int b, int c) { return std::min({a, b, c}) >= 0 || std::max({a, b, c}) <= 0; }

bool CoplanarSegmentMeets(const ZylMathPoint& from, const ZylMathPoint& to, const TrianglePoints& triangle) {
  const int axis = FindViewAxis(triangle[0], triangle[1], triangle[2]);
  const auto [p, q, a, b, c] = std::array{ViewAlong(axis, from), ViewAlong(axis, to), ViewAlong(axis, triangle[0]),
                                          ViewAlong(axis, triangle[1]), ViewAlong(axis, triangle[2])};
  return Agree(Orient(a, b, p), Orient(b, c, p), Orient(c, a, p)) || SegmentsMeet(p, q, a, b) ||
         SegmentsMeet(p, q, b, c) || SegmentsMeet(p, q, c, a);
}

/// Whether the edge that faces a corner of `owner` meets the other triangle.
bool OppositeEdgeMeets(const TrianglePoints& owner, int corner, const TrianglePoints& triangle) {
  const ZylMathPoint& from = owner[NextCorner(corner)];
  const ZylMathPoint& to = owner[PreviousCorner(corner)];
  const auto& [a, b, c] = triangle;
  const int fromSide = Orient(a, b, c, from);
  if (fromSide == Orient(a, b, c, to)) return fromSide == 0 && CoplanarSegmentMeets(from, to, triangle);
  return Agree(Orient(from, to, a, b), Orient(from, to, b, c), Orient(from, to, c, a));
}

/// Whether two triangles on one edge, each given by the corner that faces it, lie upon each other.
bool AreFolded(const TrianglePoints& first, int corner, const ZylMathPoint& otherApex) {
  const ZylMathPoint& apex = first[corner];
  const ZylMathPoint& from = first[NextCorner(corner)];
  const ZylMathPoint& to = first[PreviousCorner(corner)];
  const int axis = FindViewAxis(from, to, apex);
  return OrientAlong(axis, from, to, apex) == OrientAlong(axis, from, to, otherApex) &&
         Orient(from, to, apex, otherApex) == 0;
}

/// The first corner of `triangle` that is, or is not, a corner of the other too.
int FindCorner(const TrianglePoints& triangle, const TrianglePoints& other, bool shared) {
  const auto matches = [&](const ZylMathPoint& point) { return (std::ranges::count(other, point) > 0) == shared; };
  return static_cast<int>(std::ranges::find_if(triangle, matches) - triangle.begin());
}

bool MeetBeyondCommonCorners(const TrianglePoints& first, const TrianglePoints& second) {
  switch (std::ranges::count_if(first, [&](const ZylMathPoint& point) { return std::ranges::count(second, point); })) {
    case 0:
      return TrianglesMeet(first, second);
    case 1:
      // A ray from the corner that runs in both leaves one of them through its far edge while still in the other.
      return OppositeEdgeMeets(first, FindCorner(first, second, /*shared=*/true), second) ||
             OppositeEdgeMeets(second, FindCorner(second, first, /*shared=*/true), first);
    case 2:
      return AreFolded(first, FindCorner(first, second, /*shared=*/false),
                       second[FindCorner(second, first, /*shared=*/false)]);
    default:
      return true;
  }
}

}  // namespace

bool TrianglesMeet(const TrianglePoints& first, const TrianglePoints& second) {
  for (int corner = 0; corner < 3; ++corner) {
    if (OppositeEdgeMeets(first, corner, second) || OppositeEdgeMeets(second, corner, first)) return true;
  }
  return false;
}

bool HasSelfIntersection(const IndexedMesh& mesh) {
  const TriangleTree tree(mesh);
  for (const TrianglePoints& triangle : tree.Triangles()) {
    for (const TrianglePoints* other : tree.Near(BoxOf(triangle))) {
      if (other > &triangle && MeetBeyondCommonCorners(triangle, *other)) return true;
    }
  }
  return false;
}

}  // namespace zyl
