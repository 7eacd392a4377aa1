/*
 * Runs one chosen check on a single polygon, whose loop is described by edge planes with
 * orientations and by cached vertices. RunATest picks the check and, for those that read vertices
 * straight away, first makes sure that the vertices are complete. Most checks use predicates on
 * the vertex objects, while the one for loop orientation works on approximate coordinates. A check
 * that finds a defect answers kCheckFailed, and missing vertices answer kFailure, so callers can
 * tell the two apart.
 */
#include <zyl/tree/check/ZylQevBSPPolygonChecker.h>

#include <algorithm>

#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "platform/system/Messages.h"

using namespace zyl;
using ZylQevBSPPredicates::IsPointInFrontOfPlane;

namespace {

// The checks use one index for edges and vertices and dereference the vertices untested, so the
// counts must agree and no vertex may be null.
bool HasAllVertices(const ZylQevBSPPolygon& polygon) {
  return polygon.GetNbPoints() == polygon.GetNbEdges() && std::ranges::count(polygon.GetPoints(), nullptr) == 0;
}

/// The side of an edge plane away from the polygon: in front for orientation +1, behind for -1.
ZylQevExtendedBool OutsideOf(char orientation) { return orientation < 0 ? kBehind : kInFront; }

// A missing plane counts as not containing the point.
bool IsOn(const ZylQevBSPPlane* plane, const ZylQevBSPPoint* point) {
  return plane && IsPointInFrontOfPlane(*plane, *point) == kOnPlane;
}

}  // namespace

ZylQevErrorTypes ZylQevBSPPolygonChecker::RunATest(KindOfPolygonCheck iKind) const {
  const auto withVertices = [this](auto check) { return HasAllVertices(m_Polygon) ? (this->*check)() : kFailure; };
  switch (iKind) {
    case PolygonCheck::kConvexity:
      return withVertices(&ZylQevBSPPolygonChecker::CheckConvexity);
    case PolygonCheck::kEdgeLength:
      return withVertices(&ZylQevBSPPolygonChecker::CheckEdgeLength);
    case PolygonCheck::kPointsHaveBeenSet:
      return withVertices(&ZylQevBSPPolygonChecker::CheckPointsHaveBeenSet);
    case PolygonCheck::kNoTest:
      return kSuccess;
    case PolygonCheck::kEdgeExtremity:
      return withVertices(&ZylQevBSPPolygonChecker::CheckEdgeExtremity);
    case PolygonCheck::kBoundaryOrientation:
      // Called directly because it reports a missing supporting plane before it looks at the
      // vertices.
      return CheckBoundaryOrientation();
  }
  // Reached when the value matches none of the cases above.
  return kCheckFailed;
}

// Tests all vertices against each edge plane. A vertex on the plane passes, as the two ends of the
// edge must, and an absent edge plane is skipped.
ZylQevErrorTypes ZylQevBSPPolygonChecker::CheckConvexity() const {
  for (std::size_t i = 0; i < m_Polygon.GetNbEdges(); ++i) {
    const ZylQevBSPPlane* const edge = m_Polygon.GetEdge(i);
    const ZylQevExtendedBool outside = OutsideOf(m_Polygon.GetEdgeOrientation(i));
    for (const ZylQevBSPPoint* vertex : m_Polygon.GetPoints()) {
      if (!edge || IsPointInFrontOfPlane(*edge, *vertex) != outside) continue;
      return FailPlainly(
          kCheckFailed,
          "ZylQevBSPPolygonChecker::CheckConvexity : have found a point in front of a supporting plane !");
    }
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygonChecker::CheckEdgeLength() const {
  const PointList& vertices = m_Polygon.GetPoints();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Compares all pairs and not just neighbours, so a loop that returns to an earlier place fails
    // too. Four vertices take 6 comparisons.
    for (std::size_t j = 0; j < i; ++j) {
      if (ZylQevBSPPredicates::ArePointsEqual(*vertices[i], *vertices[j]) != kTrue) continue;
      return FailPlainly(
          kCheckFailed,
          "ZylQevBSPPolygonChecker::CheckEdgeLength : have found two vertices with same geometric location !");
    }
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygonChecker::CheckPointsHaveBeenSet() const {
  for (const ZylQevBSPPoint* vertex : m_Polygon.GetPoints()) {
    if (IsOn(m_Polygon.GetSupportingPlane(), vertex)) continue;
    return FailPlainly(kCheckFailed,
                       "ZylQevBSPPolygonChecker::CheckPointsHaveBeenSet : point is not in polygon plane !");
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygonChecker::CheckEdgeExtremity() const {
  const PointList& vertices = m_Polygon.GetPoints();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Vertex i is where edge i ends and the next edge begins. The remainder closes the loop: in a
    // quadrilateral, vertex 3 must lie on edges 3 and 0.
    if (IsOn(m_Polygon.GetEdge(i), vertices[i]) && IsOn(m_Polygon.GetEdge((i + 1) % vertices.size()), vertices[i])) {
      continue;
    }
    return FailPlainly(kCheckFailed,
                       "ZylQevBSPPolygonChecker::CheckEdgeExtremity : point is not on boundary edges !!!");
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygonChecker::CheckBoundaryOrientation() const {
  constexpr const char* kName = "ZylQevBSPPolygonChecker::CheckBoundaryOrientation";
  const ZylQevBSPPlane* const support = m_Polygon.GetSupportingPlane();
  if (!support) return FailPlainly(kCheckFailed, kName, " no supporting plane !!!");
  if (!HasAllVertices(m_Polygon)) return kFailure;

  const std::size_t count = m_Polygon.GetNbEdges();
  const auto at = [&](std::size_t i) { return m_Polygon.GetPoints()[i]->GetApproximatedPoint(); };
  // Fans out triangles from vertex 0. Five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
  // Writing i + 1 < count avoids an unsigned underflow for an empty loop.
  for (std::size_t i = 1; i + 1 < count; ++i) {
    // A negative product means that the triangle turns against the normal of the supporting plane.
    // Zero passes, so vertices in line are accepted.
    if (Dot(Cross(at(i) - at(0), at(i + 1) - at(0)), support->GetNormalVector()) >= 0) continue;
    return FailPlainly(kCheckFailed, kName, " : bad loop orientation !!!");
  }
  for (std::size_t edge = 0; edge < count; ++edge) {
    const ZylQevBSPPlane* const plane = m_Polygon.GetEdge(edge);
    const ZylQevExtendedBool outside = OutsideOf(m_Polygon.GetEdgeOrientation(edge));
    // Leaves out the two ends of the edge, which lie on its plane and could fall on either side
    // through rounding. With five vertices, edge 0 joins vertices 4 and 0, and the steps test 1, 2
    // and 3.
    for (std::size_t step = 1; plane && step + 1 < count; ++step) {
      if (ZylQevBSPPredicates::IsPointInFrontOfPlaneFast(*plane, at((edge + step) % count)) != outside) continue;
      return FailPlainly(kCheckFailed, kName, " : bad point position (not convex)");
    }
  }
  return kSuccess;
}
