/*
 * Cuts a convex polygon by a plane into a piece in front and a piece behind. The side of each
 * vertex yields two cyclic runs of vertices, and each piece is one run closed by the two points
 * where the plane meets the outline. The cutter remembers those points by edge and plane, so later
 * cuts of the same edge reuse them.
 */
#include "tree/split/PolygonCutter.h"

#include <utility>

#include "geometry/Interning.h"
#include "geometry/ZylQevBSPPointFactoryImpl.h"
#include "platform/math/Loop.h"

namespace zyl {

VertexSides SidesOfVertices(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane) {
  VertexSides sides(polygon.GetNbEdges(), boost::container::default_init);
  for (std::size_t i = 0; i < sides.size(); ++i) sides[i] = SideOfVertex(polygon, i, plane);
  return sides;
}

// Needs a vertex in front and one that is not, or the searches find no end. A run may wrap past
// the last index: front, behind, behind, front gives {3, 0} in front and {1, 2} behind.
std::array<VertexRun, 2> FindRuns(std::span<const ZylQevExtendedBool> sides) {
  const std::size_t count = sides.size();
  VertexRun inFront{0, 0};
  while (sides[inFront.first] != kInFront || sides[Previous(inFront.first, count)] == kInFront) ++inFront.first;
  inFront.last = inFront.first;
  while (sides[Next(inFront.last, count)] == kInFront) inFront.last = Next(inFront.last, count);

  // By convexity the rest is behind, but for a vertex on the plane at either end.
  VertexRun behind{Next(inFront.last, count), Previous(inFront.first, count)};
  if (sides[behind.first] == kOnPlane) behind.first = Next(behind.first, count);
  if (sides[behind.last] == kOnPlane) behind.last = Previous(behind.last, count);
  return {inFront, behind};
}

Ref<ZylQevBSPPolygon> MakePiece(const ZylQevBSPPolygon& polygon, VertexRun run, ZylQevBSPPlane& plane,
                                char planeOrientation, ZylQevBSPPoint* entry, ZylQevBSPPoint* exit) {
  const std::size_t count = polygon.GetNbEdges();
  // A wrapped run needs `count` added before the subtraction: {3, 0} of 4 vertices keeps 0 + 1 + 4
  // - 3 = 2.
  const std::size_t kept = run.last + 1 + (run.last < run.first ? count : 0) - run.first;
  auto piece = MakeRef<ZylQevBSPPolygon>(polygon.GetSupportingPlane(), kept + 2);
  piece->SetAttribute(polygon.GetAttribute());
  piece->AddEdge(&plane, planeOrientation, entry);
  std::size_t i = run.first;
  for (std::size_t k = 0; k < kept; ++k, i = Next(i, count)) {
    piece->AddEdge(polygon.GetEdge(i), kUnknownOrientation, polygon.GetCachedPoint(i));
  }
  // Each edge is stored with the vertex it ends at, so the edge after the run is the one that
  // leads to `exit`.
  piece->AddEdge(polygon.GetEdge(i), kUnknownOrientation, exit);
  return piece;
}

Ref<ZylQevBSPPoint> OwnPoints::Make(const PlaneTriple& planes) {
  if (!std::exchange(m_IsLookedUp, true)) m_Points = PointFactoryOf(m_Factory);
  if (Ref<ZylQevBSPPoint> recent = m_Points ? m_Points->FindRecent(planes) : nullptr) return recent;
  Ref<ZylQevBSPPoint> own = LonePoint(planes);
  // Only points made here are recorded; one that came from the factory is absent, and `Interned`
  // returns it unchanged.
  if (own) m_Made.emplace(own.get(), nullptr);
  return own;
}

ZylQevBSPPoint* OwnPoints::Interned(ZylQevBSPPoint* point) {
  const auto own = m_Made.find(point);
  if (own == m_Made.end() || !m_Factory) return point;
  if (own->second) return own->second.get();
  // Its planes are already in the order that places it.
  bool ok = false;
  own->second = m_Points ? m_Points->Intern(Share(point)) : Adopt(m_Factory->GetPoint(point->GetPlanes(), ok));
  // A factory that answers nothing leaves the vertex its own point, which is placed alike.
  return own->second ? own->second.get() : point;
}

PolygonCut PolygonCutter::Cut(const ZylQevBSPPolygon& polygon, ZylQevBSPPlane& plane, ZylQevExtendedBool only) {
  const VertexSides sides = SidesOfVertices(polygon, plane);
  return Cut(polygon, plane, {sides.data(), sides.size()}, only);
}

PolygonCut PolygonCutter::Cut(const ZylQevBSPPolygon& polygon, ZylQevBSPPlane& plane,
                              std::span<const ZylQevExtendedBool> sides, ZylQevExtendedBool only) {
  return CutBySides(
      polygon, plane, sides,
      [&](const ZylQevBSPPolygonEdge& edge, const PlaneTriple& planes) {
        // The slot owns the point, so the raw pointer handed back stays valid while the cutter
        // lives.
        Ref<ZylQevBSPPoint>& point = SlotOf({edge, &plane});
        if (!point) point = m_Own ? m_Own->Make(planes) : MeetingPoint(planes, m_Factory);
        return point.get();
      },
      only);
}

// Finds the slot of an edge, or adds an empty one. Use the reference before the next call, since a
// later insertion may move the slots; the points themselves stay where they are.
Ref<ZylQevBSPPoint>& PolygonCutter::SlotOf(const CutEdge& edge) {
  if (m_IsHashing) return m_LaterPoints[edge];
  // Compared member by member: a comparison of the whole key calls out to memcmp.
  const auto isEdge = [&](const CutEdge& known) {
    return known.second == edge.second && known.first[0] == edge.first[0] && known.first[1] == edge.first[1];
  };
  for (auto& [known, point] : m_FirstPoints) {
    if (isEdge(known)) return point;
  }
  // The first 24 distinct edges fit here; the 25th moves them all to the map.
  if (m_FirstPoints.size() < kScannedEdges) return m_FirstPoints.emplace_back(edge, nullptr).second;
  // From here on every edge is hashed, rather than scanned first.
  m_IsHashing = true;
  m_LaterPoints.reserve(2 * kScannedEdges);
  for (auto& [known, point] : m_FirstPoints) m_LaterPoints.emplace(known, std::move(point));
  m_FirstPoints.clear();
  return m_LaterPoints[edge];
}

}  // namespace zyl
