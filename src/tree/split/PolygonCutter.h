#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include <boost/container/small_vector.hpp>
#include <boost/container/static_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/split/PolygonCut.h>

class ZylQevBSPPointFactoryImpl;

namespace zyl {

using Contact = ZylQevBSPJournalSplitInfo_t;

/// The side of each vertex of a polygon.
using VertexSides = boost::container::small_vector<ZylQevExtendedBool, 32>;

/// Whether the polygon has every plane that its vertices need. Without them it cannot be placed or cut.
inline bool HasAllPlanes(const ZylQevBSPPolygon* polygon) {
  return polygon && polygon->GetSupportingPlane() &&
         std::ranges::none_of(polygon->GetAllEdges(), [](const ZylQevBSPPlane* edge) { return !edge; });
}

inline ZylQevExtendedBool SideOfVertex(const ZylQevBSPPolygon& polygon, std::size_t i, const ZylQevBSPPlane& plane) {
  return ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *polygon.GetCachedPoint(i));
}

VertexSides SidesOfVertices(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane);

/// Where a convex polygon lies, given `sideOf(i)` for each of its vertices.
template <class SideOf>
PolygonPlacement PlaceBySides(std::size_t count, SideOf&& sideOf) {
  std::size_t behind = 0;
  std::size_t inFront = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ZylQevExtendedBool side = sideOf(i);
    behind += side == kBehind;
    inFront += side == kInFront;
  }
  if ((behind == 0) == (inFront == 0)) return {kOnPlane, behind == 0 ? Contact::kInPlane : Contact::kCut};

  const std::size_t onPlane = count - behind - inFront;
  return {behind == 0 ? kInFront : kBehind, onPlane == 0   ? Contact::kClear
                                            : onPlane == 1 ? Contact::kTouchesAtVertex
                                                           : Contact::kTouchesAtEdge};
}

inline PolygonPlacement PlacePolygon(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane) {
  if (polygon.GetSupportingPlane() == &plane) return {kOnPlane, Contact::kInPlane};
  return PlaceBySides(polygon.GetNbEdges(), [&](std::size_t i) { return SideOfVertex(polygon, i, plane); });
}

/// The same, writing the side of each vertex for a cut that may follow, unless the polygon lies in the plane. There is
/// room for each of its vertices.
inline PolygonPlacement PlacePolygon(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane,
                                     std::span<ZylQevExtendedBool> oSides) {
  if (polygon.GetSupportingPlane() == &plane) return {kOnPlane, Contact::kInPlane};
  return PlaceBySides(oSides.size(), [&](std::size_t i) { return oSides[i] = SideOfVertex(polygon, i, plane); });
}

/// The same, keeping the sides. A polygon in the plane gets none.
inline PolygonPlacement PlacePolygon(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane,
                                     VertexSides& oSides) {
  oSides.clear();
  if (polygon.GetSupportingPlane() == &plane) return {kOnPlane, Contact::kInPlane};
  oSides.resize(polygon.GetNbEdges(), boost::container::default_init);
  return PlacePolygon(polygon, plane, {oSides.data(), oSides.size()});
}

/// The consecutive vertices of a polygon that lie strictly on one side of a plane.
struct VertexRun {
  std::size_t first;
  std::size_t last;
};

/// The runs in front (0) and behind (1) of a polygon that has vertices on both sides.
std::array<VertexRun, 2> FindRuns(std::span<const ZylQevExtendedBool> sides);

/// The piece of a polygon around one of its runs. Its first edge is the cut, which runs from `exit` to `entry`.
Ref<ZylQevBSPPolygon> MakePiece(const ZylQevBSPPolygon& polygon, VertexRun run, ZylQevBSPPlane& plane,
                                char planeOrientation, ZylQevBSPPoint* entry, ZylQevBSPPoint* exit);

/// Cuts a polygon that has vertices on both sides. `pointOnEdge(edge, planes)` lends the point of a crossed edge, and
/// keeps it alive until the cut is made. With `only` behind or in front, the piece on the other side is left null, and
/// with `kUndecided` both, for a caller that wants the cut's points alone; the points are the same, since either piece
/// runs through both.
template <class PointOnEdge>
PolygonCut CutBySides(const ZylQevBSPPolygon& polygon, ZylQevBSPPlane& plane, std::span<const ZylQevExtendedBool> sides,
                      PointOnEdge&& pointOnEdge, ZylQevExtendedBool only = kOnPlane) {
  PolygonCut cut;
  const std::array<VertexRun, 2> runs = FindRuns(sides);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::size_t first = runs[k].first;
    const std::size_t before = (first == 0 ? sides.size() : first) - 1;
    ZylQevBSPPoint* const start = polygon.GetCachedPoint(before);
    if (sides[before] == kOnPlane) {
      cut.edges[k] = {start, start, /*iOrdered=*/true};
      cut.points[k] = start;
    } else {
      cut.edges[k] = {start, polygon.GetCachedPoint(first), /*iOrdered=*/true};
      cut.points[k] = pointOnEdge(cut.edges[k], {polygon.GetSupportingPlane(), polygon.GetEdge(first), &plane});
    }
  }
  if (only == kOnPlane || only == kInFront) {
    cut.inFront = MakePiece(polygon, runs[0], plane, kInward, cut.points[0], cut.points[1]);
  }
  if (only == kOnPlane || only == kBehind) {
    cut.behind = MakePiece(polygon, runs[1], plane, kOutward, cut.points[1], cut.points[0]);
  }
  return cut;
}

/// The points that a cutter makes for itself rather than take from the factory, unless this thread has just had them
/// from it. Most pieces of some descents end where nobody keeps them, and a point that nobody keeps need not take a
/// place in the factory's table; `Interned` hands over the factory's point for each vertex that is kept. The cutters
/// that make its points keep them alive, and it must outlive them. One thread at a time.
class OwnPoints {
 public:
  /// The factory may be null; the points then stay its own.
  explicit OwnPoints(ZylQevBSPObjectFactory* factory) : m_Factory(factory) {}

  /// The point where three planes meet: the factory's if this thread has just had it, else one of its own.
  Ref<ZylQevBSPPoint> Make(const PlaneTriple& planes);
  /// The factory's point for one of its own, the same each time it is asked; any other point as it is.
  ZylQevBSPPoint* Interned(ZylQevBSPPoint* point);

 private:
  ZylQevBSPObjectFactory* m_Factory;
  /// The factory's points when the library made it, which can answer from this thread's memo and keep a point made
  /// apart; else null. Looked up at the first point.
  ZylQevBSPPointFactoryImpl* m_Points = nullptr;
  bool m_IsLookedUp = false;
  /// Its own points, and the factory's once it was asked for.
  boost::unordered_flat_map<const ZylQevBSPPoint*, Ref<ZylQevBSPPoint>> m_Made;
};

/// Cuts polygons so that those which share an edge also share the point at which a plane cuts it. The polygons must
/// outlive the cutter, unless they are pieces that it made. One thread at a time.
class PolygonCutter {
 public:
  /// The factory may be null.
  explicit PolygonCutter(ZylQevBSPObjectFactory* factory) : m_Factory(factory) {}

  /// The polygon must have vertices on both sides of the plane. `only` as for `CutBySides`.
  PolygonCut Cut(const ZylQevBSPPolygon& polygon, ZylQevBSPPlane& plane, ZylQevExtendedBool only = kOnPlane);
  /// The same, given the side of each vertex, as a placement kept them.
  PolygonCut Cut(const ZylQevBSPPolygon& polygon, ZylQevBSPPlane& plane, std::span<const ZylQevExtendedBool> sides,
                 ZylQevExtendedBool only = kOnPlane);

  /// Where the points of the cuts from now on come from: the factory, or with `own` those points.
  void SetOwnPoints(OwnPoints* own) { m_Own = own; }

 private:
  using CutEdge = std::pair<ZylQevBSPPolygonEdge, const ZylQevBSPPlane*>;

  /// Most runs cut so few edges that scanning them beats hashing, and allocates nothing. A cutter that outgrows them
  /// hashes from then on.
  static constexpr std::size_t kScannedEdges = 24;

  Ref<ZylQevBSPPoint>& SlotOf(const CutEdge& edge);

  ZylQevBSPObjectFactory* m_Factory;
  OwnPoints* m_Own = nullptr;
  boost::container::static_vector<std::pair<CutEdge, Ref<ZylQevBSPPoint>>, kScannedEdges> m_FirstPoints;
  /// Once the scanned edges are full, they move here with every later one.
  boost::unordered_flat_map<CutEdge, Ref<ZylQevBSPPoint>> m_LaterPoints;
  bool m_IsHashing = false;
};

}  // namespace zyl
