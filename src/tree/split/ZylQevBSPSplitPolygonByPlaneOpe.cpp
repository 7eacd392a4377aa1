/*
 * Splits one polygon by a plane, or finds the side that holds it whole. Run checks the input, gets
 * a side for each vertex and lets PlaceBySides turn these into a placement. A cut goes to Cut; any
 * other placement goes to KeepWhole, after CollectTangentEdges if an edge touches the plane. The
 * outcome stays in the members, where the two getters read it after Run.
 */
#include <zyl/tree/split/ZylQevBSPSplitPolygonByPlaneOpe.h>

#include <algorithm>
#include <atomic>

#include <boost/container/static_vector.hpp>

#include "geometry/Interning.h"
#include "platform/system/Messages.h"
#include "tree/split/PolygonCutter.h"

using namespace zyl;

namespace {

// Run refuses a polygon with even one null vertex. The warning about missing points comes once per
// process, as the exchange lets a single caller print it.
ZylQevErrorTypes CompleteVertices(const ZylQevBSPPolygon& polygon) {
  static std::atomic<bool> warned{false};
  if (polygon.GetNbPoints() == 0 && !warned.exchange(true)) {
    PrintLine(
        "[W] ZylQevBSPSplitPolygonByPlaneOpe::Run :  : Performance/Robustess Pbm : input polygon have no points cache "
        "!");
  }
  const PointList& vertices = polygon.GetVertices();
  return std::ranges::count(vertices, nullptr) == 0 ? kSuccess : kMissingVertices;
}

/// The vertices outside the range between the two edge planes count as behind. Without such a range all are tested.
VertexSides SidesInRange(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane, const ZylQevBSPPlane* firstEdge,
                         const ZylQevBSPPlane* lastEdge) {
  // The range is half open and may wrap past the last vertex. With 5 edges, first = 3 and end = 1,
  // end becomes 6 and vertices 3, 4 and 0 are tested. Equal positions, which a failed search also
  // sets, become a full turn.
  std::size_t first = 0;
  std::size_t end = 0;
  if (!polygon.FindEdgePosition(firstEdge, first) || !polygon.FindEdgePosition(lastEdge, end)) first = end = 0;

  VertexSides sides(polygon.GetNbEdges(), kBehind);
  if (end <= first) end += sides.size();
  for (std::size_t i = first; i < end; ++i) sides[i % sides.size()] = SideOfVertex(polygon, i % sides.size(), plane);
  return sides;
}

}  // namespace

ZylQevErrorTypes ZylQevBSPSplitPolygonByPlaneOpe::Run(ZylQevBSPPlane* iFirstEdge, ZylQevBSPPlane* iLastEdge) {
  if (!m_InputPolygon || !m_Plane) return kFailure;
  if (const auto error = CompleteVertices(*m_InputPolygon)) {
    return Fail(error, "No Point in input Polygon ! Update Points FAILED");
  }
  // This compares plane objects, not geometry: a polygon in an equal plane held by another object
  // goes on to the vertex tests.
  if (m_InputPolygon->GetSupportingPlane() == m_Plane) {
    KeepWhole(kOnPlane);
    return kSuccess;
  }

  const VertexSides list = SidesInRange(*m_InputPolygon, *m_Plane, iFirstEdge, iLastEdge);
  const std::span sides(list.data(), list.size());
  m_SplitThroughPoint = std::ranges::count(sides, kOnPlane) > 0;
  if (m_AutoComplete) {
    for (std::size_t i = 0; i < sides.size(); ++i) m_PointSides[m_InputPolygon->GetCachedPoint(i)] = sides[i];
  }

  const PolygonPlacement placement = PlaceBySides(sides.size(), [&](std::size_t i) { return sides[i]; });
  if (placement.contact == Contact::kCut) {
    Cut(sides);
  } else {
    if (placement.contact == Contact::kTouchesAtEdge) CollectTangentEdges(sides);
    KeepWhole(placement.side);
  }
  return kSuccess;
}

void ZylQevBSPSplitPolygonByPlaneOpe::Cut(std::span<const ZylQevExtendedBool> sides) {
  // Owns the points until CutBySides has returned, so that the raw pointers given to it stay
  // valid. There is room for two, hence at most two calls of pointOnEdge in a cut.
  boost::container::static_vector<Ref<ZylQevBSPPoint>, 2> newPoints;
  const auto pointOnEdge = [&](const ZylQevBSPPolygonEdge& edge, const PlaneTriple& planes) {
    newPoints.push_back(Adopt(FindOrCreatePointForIntersectionWithEdge(edge, planes[0], planes[1], planes[2])));
    return newPoints.back().get();
  };
  m_Result = CutBySides(*m_InputPolygon, *m_Plane, sides, pointOnEdge);
  m_Side = kOnPlane;
}

void ZylQevBSPSplitPolygonByPlaneOpe::KeepWhole(ZylQevExtendedBool side) {
  (side == kBehind ? m_Result.behind : side == kInFront ? m_Result.inFront : m_Coplanar) = m_InputPolygon;
  m_Side = side;
}

void ZylQevBSPSplitPolygonByPlaneOpe::CollectTangentEdges(std::span<const ZylQevExtendedBool> sides) {
  // Starting off the plane keeps the edges in the order of the loop.
  const std::size_t start = std::ranges::find_if(sides, [](auto side) { return side != kOnPlane; }) - sides.begin();
  // k starts at 1 because the vertex at start is off the plane. With 5 vertices, of which 4 and 0
  // are on it, start is 1 and the edge from 4 to 0 is met at k = 3.
  for (std::size_t k = 1; k < sides.size(); ++k) {
    const std::size_t from = (start + k) % sides.size();
    const std::size_t to = (from + 1) % sides.size();
    if (sides[from] != kOnPlane || sides[to] != kOnPlane) continue;

    ZylQevBSPPoint* const a = m_InputPolygon->GetCachedPoint(from);
    ZylQevBSPPoint* const b = m_InputPolygon->GetCachedPoint(to);
    // Stored end first, since GetResultIntersectionPoints reads the pair backwards and so returns
    // a, then b, of the first tangent edge.
    if (m_TangentEdges.empty()) m_Result.points = {b, a};
    m_TangentEdges.emplace_back(a, b, /*iOrdered=*/true);
  }
}

// The returned pointer carries a reference that the caller must take over, as Cut does with Adopt.
ZylQevBSPPoint* ZylQevBSPSplitPolygonByPlaneOpe::FindOrCreatePointForIntersectionWithEdge(
    ZylQevBSPPolygonEdge iEdge, ZylQevBSPPlane* iSupportingPlane, ZylQevBSPPlane* iEdgePlane,
    ZylQevBSPPlane* iCuttingPlane) {
  if (iEdge.IsPonctual()) return Share(const_cast<ZylQevBSPPoint*>(iEdge[0])).detach();
  ZylQevBSPPoint*& point = m_EdgePoints[iEdge];
  if (point) return Share(point).detach();
  point = MeetingPoint({iSupportingPlane, iEdgePlane, iCuttingPlane}, m_Factory).detach();
  return point;
}

ZylQevExtendedBool ZylQevBSPSplitPolygonByPlaneOpe::GetResult(ZylQevBSPPolygon*& oBehind, ZylQevBSPPolygon*& oInFront,
                                                              ZylQevBSPPolygon*& oCoplanar) const {
  oBehind = m_Result.behind.get();
  oInFront = m_Result.inFront.get();
  oCoplanar = m_Coplanar.get();
  return m_Side;
}

void ZylQevBSPSplitPolygonByPlaneOpe::GetResultIntersectionPoints(ZylQevBSPPoint*& oFirst,
                                                                  ZylQevBSPPoint*& oSecond) const {
  oFirst = m_Result.points[1];
  oSecond = m_Result.points[0];
}
