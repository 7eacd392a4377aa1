/*
 * Answers questions about points, segments and triangles in plan view, and about which way mesh
 * triangles face. Nearly all of it rests on the sign of Orient, and the products and minima of
 * these signs are returned as answers. The overlap test first turns both triangles
 * counter-clockwise, so that inside means left of every side. The functions that take a mesh read
 * its triangles one at a time and apply the same tests to their projections.
 */
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

using Triangle2D = std::array<ZylMathPoint2D, 3>;

/// The point's side of each edge, positive on the left.
std::array<int, 3> SidesOf(const ZylMathPoint2D& point, const Triangle2D& t) {
  return {Orient(point, t[0], t[1]), Orient(point, t[1], t[2]), Orient(point, t[2], t[0])};
}

Triangle2D CounterClockwise(Triangle2D triangle) {
  // Swapping two corners reverses the turn. A flat triangle gives 0 and stays as it is.
  if (Orient(triangle[0], triangle[1], triangle[2]) < 0) std::swap(triangle[1], triangle[2]);
  return triangle;
}

/// Whether a vertex of `other` is inside the triangle, or on a side of it between the ends.
bool HoldsAVertex(const Triangle2D& triangle, const Triangle2D& other) {
  return std::ranges::any_of(other, [&](const ZylMathPoint2D& vertex) {
    const std::array sides = SidesOf(vertex, triangle);
    // A vertex on a corner of the triangle lies on two side lines, so signs 1, 0, 0 are refused,
    // while 1, 1, 0, on a side between its ends, is accepted.
    return std::ranges::min(sides) >= 0 && std::ranges::count(sides, 0) <= 1;
  });
}

/// Whether the line of some side of the triangle has all of `other` outside it or on it.
bool ShutsOut(const Triangle2D& triangle, const Triangle2D& other) {
  return std::ranges::any_of(std::array{0, 1, 2}, [&](int k) {
    // Strictly greater, so that points on the line count as outside: triangles that only share a
    // side shut each other out.
    const auto isInside = [&](const ZylMathPoint2D& p) { return Orient(triangle[k], triangle[NextCorner(k)], p) > 0; };
    return std::ranges::none_of(other, isInside);
  });
}

}  // namespace

// For a counter-clockwise triangle, answers 1 inside, 0 on the border and -1 outside: signs 1, 1,
// 0 give 0. Where no sign is positive, as for 0, 0, 0 on a flat triangle, the answer is -1.
int IsPointInTriangle(const ZylMathPoint2D& iPoint, const Triangle2D& iTriangle) {
  const auto [least, most] = std::ranges::minmax(SidesOf(iPoint, iTriangle));
  return most > 0 ? least : -1;
}

// Answers 1 when the ends of each segment lie strictly on opposite sides of the other's line. A 0
// tells that an end lies on the other's line, which need not be a point of the other segment.
int IsIntersectionSegmentSegment(const ZylMathPoint2D& iA, const ZylMathPoint2D& iB, const ZylMathPoint2D& iC,
                                 const ZylMathPoint2D& iD) {
  const int straddles = -Orient(iA, iC, iD) * Orient(iB, iC, iD);
  return straddles > 0 ? -Orient(iC, iA, iB) * Orient(iD, iA, iB) : straddles;
}

bool IsOverlapTriangleTriangle(const Triangle2D& iFirst, const Triangle2D& iSecond) {
  const Triangle2D a = CounterClockwise(iFirst);
  const Triangle2D b = CounterClockwise(iSecond);
  // The vertex tests matter for a triangle with two equal corners: that side has no direction,
  // Orient gives 0 for every point, and ShutsOut says yes even where the triangle lies within the
  // other.
  return !(ShutsOut(a, b) || ShutsOut(b, a)) || HoldsAVertex(a, b) || HoldsAVertex(b, a);
}

bool IsOverlapTriangleMesh(const Triangle2D& iTriangle, const ZylIPolyMesh& iMesh, const std::vector<int>& iTriangles) {
  for (const int triangle : iTriangles) {
    const auto points = ReadTrianglePoints(iMesh, triangle);
    if (!points) {
      PrintLine("GetTriangle failed !!!");
      return FailPlainly(false, "fGetAs2DTriangle failed !!!");
    }
    const auto& [a, b, c] = *points;
    if (IsOverlapTriangleTriangle(iTriangle, {PlanView(a), PlanView(b), PlanView(c)})) return true;
  }
  return false;
}

int GetTriangleNormalZSign(const TrianglePoints& iTriangle) {
  return Orient(PlanView(iTriangle[0]), PlanView(iTriangle[1]), PlanView(iTriangle[2]));
}

// Counts the triangles whose sign differs from the expected one, so 0 means that all agree. A null
// mesh also gives 0, and a failed listing or read gives 1, whatever was counted before.
int CheckMeshNormalZOrientations(const ZylIPolyMesh* iMesh, int iExpectedSign) {
  if (!iMesh) return 0;
  const auto triangles = ListTriangles(*iMesh);
  if (!triangles) return 1;
  int count = 0;
  for (const int triangle : *triangles) {
    const auto points = ReadTrianglePoints(*iMesh, triangle);
    if (!points) return Fail(1, "GetTrianglePoints failed");
    count += GetTriangleNormalZSign(*points) != iExpectedSign;
  }
  return count;
}

bool IsTriangleVertical(const TrianglePoints& iTriangle, double iTolerance) {
  return ZylQevBSPPredicates::GetSignOfNormalSignAngleDiff(iTriangle, iTolerance) <= 0;
}

}  // namespace ZylQevMeshUtilities
