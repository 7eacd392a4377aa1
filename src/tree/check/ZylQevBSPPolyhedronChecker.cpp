/*
 * Runs one chosen check on a whole polyhedron. The closure check builds a Surface, which records
 * in one pass which polygons share each edge and each vertex, then tests the edges, the Euler
 * count and the walk around each vertex. The manifoldness check counts the polygons around each
 * edge through ZylQevBSPEdgePseudoTopo, and the point check hands each polygon to
 * ZylQevBSPPolygonChecker. The convexity check compares the vertices with the face planes. All of
 * them stop at the first defect.
 */
#include <zyl/tree/check/ZylQevBSPPolyhedronChecker.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/check/ZylQevBSPEdgePseudoTopo.h>
#include <zyl/tree/check/ZylQevBSPPolygonChecker.h>

#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr std::size_t kPolygonsPerEdge = 2;
constexpr std::size_t kEulerCharacteristicOfSphere = 2;

/// How the polygons of a polyhedron meet, by the identity of their cached vertices.
class Surface {
 public:
  explicit Surface(const ZylQevBSPPolyhedron& polyhedron) : m_FaceCount(polyhedron.GetNbPolygons()) {
    for (const auto& [polygon, orientation] : polyhedron.GetAllPolygonsAndOrientations()) {
      if (polygon) Add(*polygon, orientation);
    }
  }

  ZylQevErrorTypes CheckEdges() const {
    // Each edge of a closed surface is a side of two polygons: a cube has 24 sides and 12 edges.
    // If neighbours hold different vertex objects at a shared corner, their sides get different
    // keys and there are too many edges.
    if (m_Edges.size() != m_SideCount / kPolygonsPerEdge) {
      return Open("bad nb edges (some are duplicated ?) ", m_Edges.size(), " vs ", m_SideCount / kPolygonsPerEdge);
    }
    for (const auto& [key, edge] : m_Edges) {
      // Two polygons that run the same way along an edge leave 2 or -2, which a count of sharers
      // would not reveal.
      if (edge.balance != 0) return Open("bad edge multiplicity = ", edge.balance);
    }
    for (const auto& [key, edge] : m_Edges) {
      // Needed besides the balance, since four polygons can cancel out to 0 as well.
      if (edge.polygons.size() != kPolygonsPerEdge) return Open("bad edge multiplicity = ", edge.polygons.size());
    }
    return kSuccess;
  }

  ZylQevErrorTypes CheckVertices() const {
    const std::vector<const ZylQevBSPPoint*> places = DistinctPlaces();
    // Euler's formula, written without subtraction because the counts are unsigned. A cube passes
    // with 6 + 8 = 12 + 2.
    if (m_FaceCount + places.size() != m_Edges.size() + kEulerCharacteristicOfSphere) {
      return Open("bad Euler-Poincare characteristic !!!");
    }
    for (const ZylQevBSPPoint* vertex : places) {
      if (const auto error = CheckRing(vertex)) return error;
    }
    return kSuccess;
  }

 private:
  using Polygons = std::vector<const ZylQevBSPPolygon*>;

  struct Edge {
    int balance = 0;
    Polygons polygons;
  };

  template <class... Values>
  static ZylQevErrorTypes Open(const Values&... values) {
    return FailPlainly(kFailure, "ZylQevBSPPolyhedronChecker::CheckClosure : ", values...);
  }

  // The remainder joins the last vertex to the first, and the ordered key makes the result
  // independent of direction.
  static ZylQevBSPPolygonEdge EdgeAfter(const PointList& vertices, std::size_t i) {
    return {vertices[i], vertices[(i + 1) % vertices.size()], /*iOrdered=*/true};
  }

  void Add(const ZylQevBSPPolygon& polygon, char orientation) {
    // Counts edges and not vertices, so a polygon whose vertices are not set adds sides without
    // adding keys, and the edge count then disagrees.
    m_SideCount += polygon.GetNbEdges();
    const PointList& vertices = polygon.GetPoints();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const ZylQevBSPPolygonEdge key = EdgeAfter(vertices, i);
      Edge& edge = m_Edges[key];
      // A polygon of orientation -1 counts as running its loop backwards.
      edge.balance += key[0] == vertices[i] ? orientation : -orientation;
      edge.polygons.push_back(&polygon);
      if (!vertices[i]) continue;
      Polygons& holders = m_Holders[vertices[i]];
      // An empty list means that the vertex object is new, so m_Vertices gets each object once.
      if (holders.empty()) m_Vertices.push_back(vertices[i]);
      holders.push_back(&polygon);
    }
  }

  /// The first vertex object at each place.
  std::vector<const ZylQevBSPPoint*> DistinctPlaces() const {
    std::vector<const ZylQevBSPPoint*> places = m_Vertices;
    // The arguments are swapped: a comes before b when LexicographicOrder answers kTrue for (b,
    // a).
    const auto precedes = [](auto a, auto b) { return ZylQevBSPPredicates::LexicographicOrder(*b, *a) == kTrue; };
    // Stability keeps objects at one place in the order in which they were first met, so the first
    // of them survives below.
    std::ranges::stable_sort(places, precedes);
    // In sorted order, a neighbour that does not come later is at the same place. With A and A' at
    // one place, A, A', B becomes A, B.
    places.erase(std::unique(places.begin(), places.end(), std::not_fn(precedes)), places.end());
    return places;
  }

  /// Walks from edge to edge around the vertex, which must lead through all the polygons that hold it.
  ZylQevErrorTypes CheckRing(const ZylQevBSPPoint* vertex) const {
    const Polygons& holders = m_Holders.at(vertex);
    Polygons ring;
    const ZylQevBSPPolygon* polygon = holders.front();
    // The edge by which the walk enters the first polygon, so that the step below leaves by the
    // other one.
    ZylQevBSPPolygonEdge edge = OtherEdgeAt(vertex, *polygon, {});
    do {
      // No ring can hold more polygons than the polyhedron has. Without this limit, a walk that
      // falls into a cycle without its starting polygon would not end.
      if (ring.size() == m_FaceCount) return Open("bad polygon counting !");
      ring.push_back(polygon);
      edge = OtherEdgeAt(vertex, *polygon, edge);
      if (edge.IsNull()) return Open("can not retrieve edge");
      const Polygons& sharers = m_Edges.at(edge).polygons;
      // Crosses the edge to its other polygon. This relies on CheckEdges having found exactly two
      // sharers.
      polygon = sharers.front() != polygon ? sharers.front() : sharers.back();
    } while (polygon != holders.front());
    // Order does not matter, but the members must agree. Where two separate fans of three polygons
    // touch at a vertex, the walk finds 3 of the 6 holders and the check fails.
    return std::ranges::is_permutation(ring, holders) ? kSuccess : Open("bad vertex ring !");
  }

  /// The null edge when the polygon has no other.
  static ZylQevBSPPolygonEdge OtherEdgeAt(const ZylQevBSPPoint* vertex, const ZylQevBSPPolygon& polygon,
                                          const ZylQevBSPPolygonEdge& known) {
    for (std::size_t i = 0; i < polygon.GetNbPoints(); ++i) {
      const ZylQevBSPPolygonEdge edge = EdgeAfter(polygon.GetPoints(), i);
      // With a null known edge, the first edge at the vertex is returned.
      if (edge != known && (edge[0] == vertex || edge[1] == vertex)) return edge;
    }
    return {};
  }

  std::size_t m_FaceCount;
  std::size_t m_SideCount = 0;
  std::map<ZylQevBSPPolygonEdge, Edge> m_Edges;
  // Kept beside m_Holders because the order of that hash map is unspecified, while this one
  // follows the polygons.
  std::vector<const ZylQevBSPPoint*> m_Vertices;
  boost::unordered_flat_map<const ZylQevBSPPoint*, Polygons> m_Holders;
};

/// Whether a point lies outside the face: in front of its plane for orientation +1, behind it for -1.
bool HasPointOutside(const ZylQevBSPPlane& plane, char orientation, const std::vector<const ZylQevBSPPoint*>& points) {
  const ZylQevExtendedBool outside = orientation > 0 ? kInFront : kBehind;
  // Points on the plane are not outside, so the face's own vertices pass.
  return std::ranges::any_of(points, [&](const ZylQevBSPPoint* point) {
    return point && ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *point) == outside;
  });
}

}  // namespace

ZylQevErrorTypes ZylQevBSPPolyhedronChecker::RunATest(KindOfPolyhedronCheck iKind) const {
  switch (iKind) {
    case PolyhedronCheck::kClosure:
      return CheckClosure();
    case PolyhedronCheck::kManifoldness:
      return CheckManifoldness();
    case PolyhedronCheck::kPointPosition:
      return CheckPointPosition();
    case PolyhedronCheck::kConvexity:
      return CheckConvexity();
  }
  return kCheckFailed;
}

ZylQevErrorTypes ZylQevBSPPolyhedronChecker::CheckClosure() const {
  const Surface surface(m_Polyhedron);
  // The edges must come first, because the vertex walk takes it for granted that each edge has two
  // polygons.
  if (const auto error = surface.CheckEdges()) return error;
  return surface.CheckVertices();
}

ZylQevErrorTypes ZylQevBSPPolyhedronChecker::CheckManifoldness() const {
  for (const auto& [edge, ring] : ZylQevBSPEdgePseudoTopo(&m_Polyhedron)) {
    // A ring of one is an open border, and three or more polygons meet in a branch. Directions are
    // not compared here, as they are in CheckClosure.
    if (ring.size() == kPolygonsPerEdge) continue;
    return FailPlainly(kCheckFailed, "ZylQevBSPPolyhedronChecker::CheckManifoldness : bad connectivity in polyhedron");
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolyhedronChecker::CheckPointPosition() const {
  for (const ZylQevBSPPolygon* polygon : m_Polyhedron.GetPolygons()) {
    // A null polygon fails, and so does one with incomplete vertices, for which RunATest answers
    // kFailure.
    if (polygon && ZylQevBSPPolygonChecker(*polygon).RunATest(PolygonCheck::kPointsHaveBeenSet) == kSuccess) continue;
    return FailPlainly(kCheckFailed, "ZylQevBSPPolyhedronChecker::CheckPointPosition : polygon has bad points !");
  }
  return kSuccess;
}

// Tests the vertices of the whole polyhedron against each face plane, which for a cube means at
// most 6 times 8 tests. Faces without a polygon or plane are skipped.
ZylQevErrorTypes ZylQevBSPPolyhedronChecker::CheckConvexity() const {
  const auto vertexSet = m_Polyhedron.GetAllPoints();
  const std::vector<const ZylQevBSPPoint*> vertices(vertexSet.begin(), vertexSet.end());
  for (const auto& [polygon, orientation] : m_Polyhedron.GetAllPolygonsAndOrientations()) {
    if (!polygon || !polygon->GetSupportingPlane() ||
        !HasPointOutside(*polygon->GetSupportingPlane(), orientation, vertices)) {
      continue;
    }
    return FailPlainly(kFailure, "ZylQevBSPPolyhedronChecker::CheckConvexity : point is not in pos part ! ");
  }
  return kSuccess;
}
