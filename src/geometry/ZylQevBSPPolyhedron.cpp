/*
 * Represents a solid as two parallel lists, where entry i pairs a polygon with its orientation in
 * this solid. Each entry owns one reference to its polygon, so copies and merged solids share
 * polygons instead of duplicating them. A change must therefore touch both lists at the same
 * position and keep the reference counts balanced. The queries walk the polygons and leave
 * vertices, edges and side tests to them and to the predicates.
 */
#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include <algorithm>
#include <stdexcept>

#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/geometry/ZylQevMathUtilities.h>

#include "geometry/Boundary.h"
#include "geometry/HeldLists.h"
#include "geometry/Parallel.h"

using namespace zyl;

namespace {

/// Applied twice to the vertices' error, it covers that error's projection on any axis.
constexpr double kErrorMargin = 1.5;

/// Two directions whose cross product is shorter than this count as parallel.
constexpr double kLeastCrossNorm = 1e-4;

/// The polygons of a whole boundary lie scattered, and a change of count waits for each.
constexpr std::size_t kParallelFromPolygons = 16384;

void Hold(const PolygonList& polygons) {
  ForEach(polygons, kParallelFromPolygons, [](const ZylQevBSPPolygon* polygon) {
    if (polygon) polygon->AddRef();
  });
}

void LetGo(const PolygonList& polygons) {
  ForEach(polygons, kParallelFromPolygons,
          [](const ZylQevBSPPolygon* polygon) { ZylQevBSPPolygon::ReleaseObject(polygon); });
}

// A positive product of side and orientation puts the point outside that face. A point on a face
// gives 0 and counts as inside, and a solid without polygons contains every point. The test suits
// convex solids: elsewhere an inner point can be in front of some face's plane.
bool IsBehindAllFaces(const ZylQevBSPPolyhedron& polyhedron, const auto& point) {
  for (std::size_t i = 0; i < polyhedron.GetNbPolygons(); ++i) {
    if (i >= polyhedron.GetPolygonsOrientations().size()) throw std::out_of_range("a polygon has no orientation");
    const auto side =
        ZylQevBSPPredicates::IsPointInFrontOfPlane(*polyhedron.GetPolygon(i)->GetSupportingPlane(), point);
    if (side * polyhedron.GetPolygonOrientation(i) > 0) return false;
  }
  return true;
}

/// The supporting planes whose normals point least and most along a direction.
std::pair<ZylQevBSPPlane*, ZylQevBSPPlane*> FindExtremePlanes(const PolygonList& polygons,
                                                              const ZylMathVector& direction) {
  // The list must not be empty, since minmax needs an element; GetBoundingPlanes checks this
  // before it calls.
  const auto [least, most] = std::ranges::minmax(polygons, {}, [&](const ZylQevBSPPolygon* polygon) {
    return Dot(direction, polygon->GetSupportingPlane()->GetNormalVector());
  });
  return {least->GetSupportingPlane(), most->GetSupportingPlane()};
}

}  // namespace

ZylQevBSPPolyhedron::ZylQevBSPPolyhedron(const ZylQevBSPPolyhedron& iOther)
    : RefCounted(iOther), m_Polygons(iOther.m_Polygons), m_Orientations(iOther.m_Orientations) {
  Hold(m_Polygons);
}

ZylQevBSPPolyhedron::ZylQevBSPPolyhedron(ListView<ZylQevBSPPolyhedron*> iParts) {
  std::size_t total = 0;
  for (const ZylQevBSPPolyhedron* part : iParts) total += part->GetNbPolygons();
  Reserve(total);
  for (const ZylQevBSPPolyhedron* part : iParts) {
    m_Orientations.append(part->m_Orientations.begin(), part->m_Orientations.end());
    m_Polygons.append(part->m_Polygons.begin(), part->m_Polygons.end());
  }
  // A polygon that belongs to two parts is listed twice and held twice.
  Hold(m_Polygons);
}

ZylQevBSPPolyhedron::ZylQevBSPPolyhedron(const ZylMathOBB& iBox, ZylQevBSPObjectFactory* iFactory, bool iKeepsPlanes) {
  InitFromOBB(iBox, iFactory, iKeepsPlanes);
}

ZylQevBSPPolyhedron& ZylQevBSPPolyhedron::operator=(const ZylQevBSPPolyhedron& iOther) {
  if (this != &iOther) ReplacePolygons(iOther.GetAllPolygonsAndOrientations());
  return *this;
}

ZylQevBSPPolyhedron::~ZylQevBSPPolyhedron() { LetGo(m_Polygons); }

void ZylQevBSPPolyhedron::AddPolygons(ListView<OrientedPolygon> iPolygons) {
  for (const auto& [polygon, orientation] : iPolygons) AddAPolygon(polygon, orientation);
}

void ZylQevBSPPolyhedron::AddPolygons(const tbb::concurrent_vector<OrientedPolygon>& iPolygons) {
  for (const auto& [polygon, orientation] : iPolygons) AddAPolygon(polygon, orientation);
}

void ZylQevBSPPolyhedron::AddPolygons(ListView<ZylQevBSPPolygon*> iPolygons, ListView<char> iOrientations,
                                      bool iReverse) {
  // The shorter list sets the count and the walk goes from last to first: with three polygons and
  // two orientations, entry 1 is added, then entry 0, and the third polygon is dropped.
  for (std::size_t i = std::min(iPolygons.size(), iOrientations.size()); i-- > 0;) {
    AddAPolygon(iPolygons[i], iReverse ? Opposite(iOrientations[i]) : iOrientations[i]);
  }
}

void ZylQevBSPPolyhedron::RemovePolygon(const ZylQevBSPPolygon* iPolygon) {
  std::size_t position = 0;
  if (!iPolygon || !FindPolygonPosition(iPolygon, position)) return;
  m_Polygons.erase_at(position);
  m_Orientations.erase_at(position);
  iPolygon->Release();
}

// The old polygons are released only after the new ones are added. One held solely by this solid
// and present in both lists goes from one reference to two and back; released first, it would be
// destroyed before it was added again.
void ZylQevBSPPolyhedron::ReplacePolygons(ListView<OrientedPolygon> iPolygons) {
  const PolygonList previous = std::exchange(m_Polygons, {});
  m_Orientations.clear();
  AddPolygons(iPolygons);
  LetGo(previous);
}

void ZylQevBSPPolyhedron::ReversePolygonsOrientation() {
  // Only this solid's list changes, so others that share the polygons keep their own orientations.
  for (char& orientation : m_Orientations) orientation = Opposite(orientation);
}

std::vector<OrientedPolygon> ZylQevBSPPolyhedron::GetAllPolygonsAndOrientations() const {
  if (m_Polygons.size() != m_Orientations.size()) return {};
  std::vector<OrientedPolygon> pairs;
  pairs.reserve(m_Polygons.size());
  for (std::size_t i = 0; i < m_Polygons.size(); ++i) pairs.emplace_back(m_Polygons[i], m_Orientations[i]);
  return pairs;
}

std::unordered_set<ZylQevBSPPoint*> ZylQevBSPPolyhedron::GetAllPoints() const {
  std::unordered_set<ZylQevBSPPoint*> points;
  for (const ZylQevBSPPolygon* polygon : m_Polygons) {
    points.insert(polygon->GetPoints().begin(), polygon->GetPoints().end());
  }
  points.erase(nullptr);
  return points;
}

// Points are told apart by address and listed in the order met, so unlike the set of GetAllPoints
// the result does not depend on hashing.
std::vector<ZylQevBSPPoint*> ZylQevBSPPolyhedron::GetDistinctVertices() const {
  // Euler's formula, for a closed solid with three faces at each vertex.
  const std::size_t expected = 2 * m_Polygons.size();
  // The estimate is on the high side: a cube's 6 faces give 12 for its 8 vertices, and the set
  // gets room for 24. A solid with more vertices merely makes both containers grow.
  boost::unordered_flat_set<const ZylQevBSPPoint*> seen(2 * expected);
  std::vector<ZylQevBSPPoint*> vertices;
  vertices.reserve(expected);
  for (const ZylQevBSPPolygon* polygon : m_Polygons) {
    for (ZylQevBSPPoint* vertex : polygon->GetVertices()) {
      if (vertex && seen.insert(vertex).second) vertices.push_back(vertex);
    }
  }
  return vertices;
}

ZylQevErrorTypes ZylQevBSPPolyhedron::ComputeAllEdges(std::unordered_set<ZylQevBSPPlane*>& ioPlanes) const try {
  for (const ZylQevBSPPolygon* polygon : m_Polygons) {
    ioPlanes.insert(polygon->GetAllEdges().begin(), polygon->GetAllEdges().end());
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPPolyhedron::ComputeAllEdges");
}

ZylQevErrorTypes ZylQevBSPPolyhedron::BuildOneRingOfVertices(
    std::unordered_map<ZylQevBSPPoint*, std::vector<ZylQevBSPPolygon*>>& ioRings) const try {
  for (ZylQevBSPPolygon* polygon : m_Polygons) {
    const PointList& vertices = polygon->GetPoints();
    // Checked polygon by polygon, so a failure part-way leaves the rings of the earlier polygons
    // in ioRings. In a complete cube each corner ends up with three polygons.
    if (vertices.size() != polygon->GetNbEdges() || std::ranges::count(vertices, nullptr) > 0) return kMissingVertices;
    for (ZylQevBSPPoint* vertex : vertices) ioRings[vertex].push_back(polygon);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPPolyhedron::BuildOneRingOfVertices");
}

bool ZylQevBSPPolyhedron::FindPolygonPosition(const ZylQevBSPPolygon* iPolygon, std::size_t& oPosition) const {
  return FindPosition(m_Polygons, iPolygon, oPosition);
}

// Passing one side's polygon as iExcluded finds the neighbour across the edge; oPosition is then
// the edge's place in that neighbour, and means nothing when end() is returned.
ZylQevBSPPolyhedron::PolygonIterator ZylQevBSPPolyhedron::FindPolygonSharingEdge(
    const ZylQevBSPPolygonEdge& iEdge, std::size_t& oPosition, const ZylQevBSPPolygon* iExcluded) const {
  if (iEdge == ZylQevBSPPolygonEdge()) return m_Polygons.end();
  return std::ranges::find_if(m_Polygons, [&](const ZylQevBSPPolygon* polygon) {
    return polygon != iExcluded && polygon->FindEdgePosition(iEdge, oPosition);
  });
}

ZylQevBSPPolyhedron::PolygonIterator ZylQevBSPPolyhedron::FindPolygonWithSuppportingPlane(
    const ZylQevBSPPlane* iPlane) const {
  // Planes are compared by address, so a coincident plane that is another object is not found.
  return iPlane ? std::ranges::find(m_Polygons, iPlane, &ZylQevBSPPolygon::GetSupportingPlane) : m_Polygons.end();
}

bool ZylQevBSPPolyhedron::PointIsInside(const ZylQevBSPPoint* iPoint) const { return IsBehindAllFaces(*this, *iPoint); }

bool ZylQevBSPPolyhedron::PointIsInside(const ZylMathPoint& iPoint) const { return IsBehindAllFaces(*this, iPoint); }

ZylMathOBB ZylQevBSPPolyhedron::GetOBB(double* oMaxError) const {
  const std::vector<ZylQevBSPPoint*> vertices = GetDistinctVertices();
  std::vector<ZylMathPoint> positions;
  positions.reserve(vertices.size());
  double error = 0;
  for (const ZylQevBSPPoint* vertex : vertices) {
    positions.push_back(vertex->GetApproximatedPoint());
    if (!vertex->IsCartesian()) error = std::max(error, vertex->GetUncertainty() * kErrorMargin);
  }
  ZylMathOBB box;
  if (box.DefineElements(positions) < 0) return {};
  // The margin applies a second time here: an uncertainty of 2e-12 reports 3e-12 in oMaxError and
  // inflates the box by 4.5e-12. When no box can be fitted, oMaxError is not written.
  box.Inflate(error * kErrorMargin);
  if (oMaxError) *oMaxError = error;
  return box;
}

ZylMathBox ZylQevBSPPolyhedron::GetEnclosure() const {
  ZylMathBox box;
  for (const ZylQevBSPPolygon* polygon : m_Polygons) box.AddInside(polygon->GetEnclosure());
  return box;
}

std::array<ZylQevBSPPlane*, 6> ZylQevBSPPolyhedron::GetBoundingPlanes(const ZylMathVector& iD1,
                                                                      const ZylMathVector& iD2) const {
  if (m_Polygons.empty()) return {};
  ZylMathVector second = iD2;
  ZylMathVector third = Cross(iD1, iD2);
  // The length of the cross product depends on both inputs, so short vectors count as parallel
  // too: 0.001 along X and 0.01 along Y give 1e-5, and iD2 is replaced.
  if (third.Norm() < kLeastCrossNorm) {
    second = third = {};
    ZylQevMathUtilities::CompleteOrthogonalBasis(iD1, second, third);
  }
  const auto [leastFirst, mostFirst] = FindExtremePlanes(m_Polygons, iD1);
  const auto [leastSecond, mostSecond] = FindExtremePlanes(m_Polygons, second);
  const auto [leastThird, mostThird] = FindExtremePlanes(m_Polygons, third);
  // The order is fixed but not uniform: least before most for the first direction, the reverse for
  // the other two. One plane may fill several places.
  return {leastFirst, mostFirst, mostThird, leastThird, mostSecond, leastSecond};
}

std::uint32_t ZylQevBSPPolyhedron::EstimateInternalSize() const {
  return static_cast<std::uint32_t>(sizeof(*this) + sizeof(void*) * m_Polygons.capacity() + m_Orientations.capacity());
}
