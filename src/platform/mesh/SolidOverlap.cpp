// Where two solids have volume in common, that volume lies against a triangle of one of them. So each triangle is cut
// into cells that the other surface does not cross, and the space on both sides of one point of each cell is probed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/exact/Cascade.h"
#include "platform/mesh/Intersection.h"
#include "platform/mesh/Orientation.h"
#include "platform/mesh/TriangleTree.h"

namespace zyl {
namespace {

/// A plane (a, b, c, d), or a point (X, Y, Z, W) whose W is positive.
using Exact4 = std::array<Exact, 4>;
using Triangles = std::vector<const TrianglePoints*>;

constexpr int kW = 3;

Exact4 PlaneOf(const TrianglePoints& triangle) {
  const auto side = [&](int corner, int axis) { return Exact(triangle[corner][axis]) - triangle[0][axis]; };
  Exact4 plane{0.0, 0.0, 0.0, 0.0};
  for (int axis = 0; axis < 3; ++axis) {
    const int u = NextCorner(axis);
    const int v = PreviousCorner(axis);
    plane[axis] = side(1, u) * side(2, v) - side(1, v) * side(2, u);
    plane[kW] = plane[kW] - plane[axis] * triangle[0][axis];
  }
  return plane;
}

Exact Evaluate(const Exact4& plane, const Exact4& point) {
  return plane[0] * point[0] + plane[1] * point[1] + plane[2] * point[2] + plane[kW] * point[kW];
}

Exact4 Combine(const Exact& a, const Exact4& p, const Exact& b, const Exact4& q) {
  return {a * p[0] + b * q[0], a * p[1] + b * q[1], a * p[2] + b * q[2], a * p[kW] + b * q[kW]};
}

/// A side of a convex cell: where it starts, and two points that span its line. Cuts are computed from those two,
/// which keeps the numbers from growing with each cut.
struct Side {
  Exact4 start;
  std::array<Exact4, 2> line;
};

/// A convex part of a triangle, and the triangles of the other mesh that may still cross it.
struct Cell {
  std::vector<Side> sides;
  Triangles cutters;
};

/// Where a line that is not parallel to the plane meets it.
Exact4 Pierce(const std::array<Exact4, 2>& line, const Exact4& plane) {
  const Exact first = Evaluate(plane, line[0]);
  const Exact second = Evaluate(plane, line[1]);
  const Exact4 point = Combine(second, line[0], -first, line[1]);
  return point[kW].Sign() > 0 ? point : Combine(-second, line[0], first, line[1]);
}

/// The two points where the plane, which crosses the triangle, meets its border.
std::array<Exact4, 2> Trace(const std::vector<Side>& triangle, const Exact4& plane) {
  std::vector<Exact4> points;
  for (const Side& side : triangle) {
    const int from = Evaluate(plane, side.line[0]).Sign();
    if (from == 0) points.push_back(side.start);
    if (from * Evaluate(plane, side.line[1]).Sign() < 0) points.push_back(Pierce(side.line, plane));
  }
  return {points.front(), points.back()};
}

/// The part of a cell on one side of a plane; empty when that part has no area.
std::vector<Side> Clip(const std::vector<Side>& cell, const Exact4& plane, int keptSide,
                       const std::vector<Side>& triangle) {
  std::vector<int> signs;
  signs.reserve(cell.size());
  for (const Side& side : cell) signs.push_back(Evaluate(plane, side.start).Sign() * keptSide);
  if (std::ranges::max(signs) <= 0) return {};

  std::vector<Side> kept;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const int from = signs[i];
    const int to = signs[(i + 1) % cell.size()];
    if (from > 0 || (from == 0 && to >= 0)) kept.push_back(cell[i]);
    if (from >= 0 && to < 0) kept.push_back({Pierce(cell[i].line, plane), Trace(triangle, plane)});
    if (from < 0 && to > 0) kept.push_back({Pierce(cell[i].line, plane), cell[i].line});
  }
  return kept;
}

Exact4 InnerPoint(const std::vector<Side>& cell) {
  Exact4 sum{0.0, 0.0, 0.0, 0.0};
  for (const Side& side : cell) sum = Combine(1.0, sum, 1.0, side.start);
  return sum;
}

/// The side of the edge on which the point is seen along the axis, after a nudge that takes it off every line.
int NudgedSide(const ZylMathPoint& from, const ZylMathPoint& to, const Exact4& point, int axis) {
  const int u = NextCorner(axis);
  const int v = PreviousCorner(axis);
  const Exact du = Exact(to[u]) - from[u];
  const Exact dv = Exact(to[v]) - from[v];
  const int side = (du * (point[v] - point[kW] * from[v]) - dv * (point[u] - point[kW] * from[u])).Sign();
  return side != 0 ? side : dv.Sign() != 0 ? -dv.Sign() : du.Sign();
}

ZylMathBox BoxOfRay(const Exact4& start, int axis) {
  constexpr double kEstimateError = 4 * std::numeric_limits<double>::epsilon();
  ZylMathPoint near;
  for (int i = 0; i < 3; ++i) near[i] = start[i].EstimateQuotient(start[kW]);
  ZylMathPoint far = near;
  far[axis] = ZylMathInfinite;
  ZylMathBox box(near, far);
  box.Inflate(near.AsVector().Norm() * kEstimateError);
  return box;
}

/// Whether the space just ahead of a point, along an axis, and just behind it is inside a solid.
struct Surroundings {
  bool ahead = false;
  bool behind = false;
};

Surroundings Probe(const TriangleTree& solid, const Exact4& point, int axis) {
  Surroundings inside;
  for (const TrianglePoints* triangle : solid.Near(BoxOfRay(point, axis))) {
    const auto& [a, b, c] = *triangle;
    const int facing = NudgedSide(a, b, point, axis);
    if (facing == 0 || NudgedSide(b, c, point, axis) != facing || NudgedSide(c, a, point, axis) != facing) continue;
    const int passed = Evaluate(PlaneOf(*triangle), point).Sign() * facing;
    inside.ahead ^= passed < 0;
    inside.behind ^= passed <= 0;
  }
  return inside;
}

bool IsNextToCommonVolume(const Exact4& point, int axis, const TriangleTree& own, const TriangleTree& other) {
  const Surroundings inOther = Probe(other, point, axis);
  if (inOther.ahead == inOther.behind) return inOther.ahead;
  const Surroundings inOwn = Probe(own, point, axis);
  return inOther.ahead ? inOwn.ahead : inOwn.behind;
}

/// Whether some corner of `triangle` lies strictly on that side of the plane of `reference`.
bool Reaches(const TrianglePoints& triangle, int side, const TrianglePoints& reference) {
  return std::ranges::any_of(triangle, [&](const ZylMathPoint& corner) {
    return Orient(reference[0], reference[1], reference[2], corner) == side;
  });
}

Cell WholeCell(const TrianglePoints& triangle, const TriangleTree& other) {
  const auto corner = [&](int k) { return Exact4{triangle[k].x, triangle[k].y, triangle[k].z, 1.0}; };
  Cell cell{{}, other.Near(BoxOf(triangle))};
  for (int k = 0; k < 3; ++k) cell.sides.push_back({corner(k), {corner(k), corner(NextCorner(k))}});
  // A coplanar contact needs no cut of its own: it ends where other triangles leave the plane.
  std::erase_if(cell.cutters, [&](const TrianglePoints* cutter) {
    return !(Reaches(*cutter, 1, triangle) || Reaches(*cutter, -1, triangle)) || !TrianglesMeet(triangle, *cutter);
  });
  return cell;
}

bool BoundsCommonVolume(const TrianglePoints& triangle, const TriangleTree& own, const TriangleTree& other) {
  const int axis = FindViewAxis(triangle[0], triangle[1], triangle[2]);
  const Cell whole = WholeCell(triangle, other);
  for (std::vector<Cell> pending{whole}; !pending.empty();) {
    const Cell cell = std::move(pending.back());
    pending.pop_back();
    if (cell.cutters.empty()) {
      if (IsNextToCommonVolume(InnerPoint(cell.sides), axis, own, other)) return true;
      continue;
    }
    const TrianglePoints& knife = *cell.cutters.front();
    for (const int side : {1, -1}) {
      Cell part{Clip(cell.sides, PlaneOf(knife), side, whole.sides), cell.cutters};
      if (part.sides.empty()) continue;
      std::erase_if(part.cutters, [&](const TrianglePoints* cutter) { return !Reaches(*cutter, side, knife); });
      pending.push_back(std::move(part));
    }
  }
  return false;
}

bool SurfaceBoundsCommonVolume(const TriangleTree& own, const TriangleTree& other) {
  ZylMathBox otherBox;
  for (const TrianglePoints& triangle : other.Triangles()) otherBox.AddInside(BoxOf(triangle));
  return std::ranges::any_of(own.Triangles(), [&](const TrianglePoints& triangle) {
    return BoxOf(triangle).IsIntersecting(otherBox) && BoundsCommonVolume(triangle, own, other);
  });
}

}  // namespace

bool SolidsOverlap(const IndexedMesh& first, const IndexedMesh& second) {
  const TriangleTree firstTree(first);
  const TriangleTree secondTree(second);
  return SurfaceBoundsCommonVolume(firstTree, secondTree) || SurfaceBoundsCommonVolume(secondTree, firstTree);
}

}  // namespace zyl
