/*
 * Stores a polygon as a closed loop on a supporting plane, where entry i holds an edge plane, its
 * orientation and the vertex at which edges i and i + 1 meet. Edge i therefore runs from vertex i
 * - 1 to vertex i, and the code that edits or searches the loop depends on that pairing. Vertices
 * may be missing until ComputePoint derives them from the planes. The loop owns one reference for
 * each plane and point in it.
 */
#include <zyl/geometry/ZylQevBSPPolygon.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/HeldLists.h"
#include "platform/math/Loop.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

/// How far a polygon's oriented box reaches beyond it, on every side.
constexpr double kBoxMargin = 0.01;

/// Two directions in the plane, then its normal.
ZylMathOBB::Axes FrameOf(const ZylQevBSPPlane& plane) {
  const ZylMathVector normal = plane.GetNormalVector().Normalized();
  // The tests pick an axis that the normal cannot be parallel to. A normal of (0, 0, 5) has two
  // zero coefficients, so X is taken, and the frame becomes X, Y, Z.
  const ZylMathVector reference = plane.GetDouble(0) != 0   ? ZylMathVector{0, 1, 0}
                                  : plane.GetDouble(1) != 0 ? ZylMathVector{0, 0, 1}
                                                            : ZylMathVector{1, 0, 0};
  // The reference without its normal component, in a form that survives a normal very close to it.
  const ZylMathVector u = Cross(Cross(normal, reference), normal).Normalized();
  return {u, Cross(normal, u), normal};
}

}  // namespace

ZylQevBSPPolygon::ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, std::size_t iNbEdges) {
  if (iNbEdges > kInlineEdges) ZylQevBSPPolygon::ReserveNbEdges(iNbEdges);
  SetSupportingPlane(iSupport);
}

ZylQevBSPPolygon::ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, ListView<ZylQevBSPPlane*> iEdges,
                                   ListView<ZylQevBSPPoint*> iPoints, ListView<char> iOrientations)
    : m_HasPointSlots(!iPoints.empty()) {
  m_Loop.reserve(iEdges.size());
  for (std::size_t i = 0; i < iEdges.size(); ++i) {
    m_Loop.push_back(iEdges[i], i < iPoints.size() ? iPoints[i] : nullptr,
                     i < iOrientations.size() ? iOrientations[i] : kUnknownOrientation);
  }
  SetSupportingPlane(iSupport);
  AddRefAll(m_Loop.Planes());
  AddRefAll(m_Loop.Points());
}

ZylQevBSPPolygon::~ZylQevBSPPolygon() {
  ReleaseAll(m_Loop.Points());
  ReleaseAll(m_Loop.Planes());
  ZylQevBSPPlane::ReleaseObject(m_Support);
}

void ZylQevBSPPolygon::ReserveNbEdges(std::size_t iNbEdges) { m_Loop.reserve(iNbEdges); }

void ZylQevBSPPolygon::AddBoundaries(ListView<ZylQevBSPPlane*> iPlanes) {
  for (ZylQevBSPPlane* plane : iPlanes) AddBoundary(plane, kUnknownOrientation);
}

void ZylQevBSPPolygon::AddBoundary(ZylQevBSPPlane* iPlane, std::size_t iIndex, char iOrientation) {
  if (!iPlane) return;
  if (iIndex >= m_Loop.size()) m_Loop.resize(iIndex + 1);
  ZylQevBSPPlane::Replace(m_Loop.Plane(iIndex), iPlane);
  m_Loop.Orientation(iIndex) = iOrientation;
}

void ZylQevBSPPolygon::AddBoundary(ZylQevBSPPlane* iPlane, char iOrientation) {
  if (!iPlane) return;
  m_Loop.push_back(iPlane, nullptr, iOrientation);
  iPlane->AddRef();
}

// Plane 0 stays in place while all points are reversed, which keeps each vertex beside its edges.
// Planes A, B, C, D with points AB, BC, CD, DA become A, D, C, B with DA, CD, BC, AB. An empty
// loop returns early, since begin() + 1 would lie beyond its end.
ZylQevErrorTypes ZylQevBSPPolygon::ReverseLoop() {
  if (m_Loop.empty()) return kSuccess;
  std::reverse(m_Loop.Planes().begin() + 1, m_Loop.Planes().end());
  std::reverse(m_Loop.Orientations().begin() + 1, m_Loop.Orientations().end());
  std::ranges::reverse(m_Loop.Points());
  return kSuccess;
}

// Plane 0 moves as well and the points stay in their slots, so this fits a loop that has no cached
// vertices.
ZylQevErrorTypes ZylQevBSPPolygon::ReverseLoopWithoutPoint() {
  std::ranges::reverse(m_Loop.Planes());
  std::ranges::reverse(m_Loop.Orientations());
  return kSuccess;
}

// The first vertex found off the edge's plane decides, which presumes that the polygon lies on one
// side of each edge. Missing vertices are passed over; with none to decide, the answer is unknown
// and nothing is stored.
char ZylQevBSPPolygon::ComputeEdgeOrientation(std::size_t index) const {
  const ZylQevBSPPlane* const edge = m_Loop.Plane(index);
  if (!edge) return kUnknownOrientation;
  // Vertex `index` is left out, being an end of this edge. Edge 0 of a square tries vertex 1, then
  // 2, then 3.
  for (std::size_t i = Next(index, m_Loop.size()); i != index; i = Next(i, m_Loop.size())) {
    const ZylQevBSPPoint* vertex = GetCachedPoint(i);
    const auto side = vertex ? ZylQevBSPPredicates::IsPointInFrontOfPlane(*edge, *vertex) : kOnPlane;
    if (side == kOnPlane) continue;
    const char orientation = side == kBehind ? kOutward : kInward;
    std::atomic_ref(m_Loop.Orientation(index)).store(orientation, std::memory_order_relaxed);
    return orientation;
  }
  return kUnknownOrientation;
}

void ZylQevBSPPolygon::MakePointSlots() const { m_HasPointSlots.store(true, std::memory_order_release); }

ZylQevBSPPoint* ZylQevBSPPolygon::ComputePoint(std::size_t index) const {
  const std::lock_guard lock(m_UpdateLock);
  MakePointSlots();
  // Looked up under the lock, since another thread may have filled the slot while this one waited;
  // a second point would leak the first and give one corner two identities.
  if (ZylQevBSPPoint* known = FindPoint(index); known || index >= m_Loop.size()) return known;
  bool ok = false;
  ZylQevBSPPoint* const point =
      ZylQevBSPPointNS::CreatePoint(m_Support, m_Loop.Plane(index), m_Loop.Plane(Next(index, m_Loop.size())), ok);
  // Release order publishes a fully built point to a thread that loads the slot with acquire. The
  // slot keeps the reference that comes with creation, hence no AddRef.
  std::atomic_ref(m_Loop.Point(index)).store(point, std::memory_order_release);
  return point;
}

void ZylQevBSPPolygon::ResizePoints() { MakePointSlots(); }

void ZylQevBSPPolygon::SetCachedPoint(std::size_t iIndex, ZylQevBSPPoint* iPoint) {
  MakePointSlots();
  if (!iPoint || iIndex >= m_Loop.size()) return;
  if (!m_Loop.Point(iIndex)) ZylQevBSPPoint::Replace(m_Loop.Point(iIndex), iPoint);
}

void ZylQevBSPPolygon::ReplacePoint(ZylQevBSPPoint* iOldPoint, ZylQevBSPPoint* iNewPoint) {
  if (!iOldPoint || !iNewPoint) return;
  for (ZylQevBSPPoint*& slot : m_Loop.Points()) {
    if (slot == iOldPoint) ZylQevBSPPoint::Replace(slot, iNewPoint);
  }
}

ZylQevErrorTypes ZylQevBSPPolygon::InsertPointOnEdge(std::size_t iIndex, ZylQevBSPPoint* iPoint, ZylQevBSPPlane* iPlane,
                                                     char iOrientation) {
  if (!iPoint || !iPlane || iIndex > m_Loop.size()) return kFailure;
  // Afterwards the planes would no longer tell where the neighbouring vertices are.
  GetVertices();
  // Splits an edge when iPlane is that edge's own plane. Inserting X with B at index 1 turns
  // planes A, B, C with points AB, BC, CA into A, B, B, C with AB, X, BC, CA, so one half ends at
  // X and the other starts there.
  m_Loop.insert_at(iIndex, iPlane, iPoint, iOrientation);
  iPoint->AddRef();
  iPlane->AddRef();
  MakePointSlots();
  return kSuccess;
}

// The edge that ended at a removed vertex goes with it, so the next edge now starts at the vertex
// before.
ZylQevErrorTypes ZylQevBSPPolygon::RemovePoints(ListView<ZylQevBSPPoint*> iPoints) {
  // Descending order keeps the remaining positions valid: with 1 and 3 to erase, taking 1 first
  // would move the other to 2. The set also drops repeated points, which must not be released
  // twice.
  std::set<std::size_t, std::greater<>> positions;
  for (const ZylQevBSPPoint* point : iPoints) {
    if (std::size_t position = 0; point && FindPointPosition(point, position)) positions.insert(position);
  }
  for (const std::size_t position : positions) {
    ZylQevBSPPoint::ReleaseObject(m_Loop.Point(position));
    ZylQevBSPPlane::ReleaseObject(m_Loop.Plane(position));
    m_Loop.erase_at(position);
  }
  return kSuccess;
}

void ZylQevBSPPolygon::DEBUG_ClearAllPoints() {
  for (ZylQevBSPPoint*& slot : m_Loop.Points()) ZylQevBSPPoint::ReleaseObject(std::exchange(slot, nullptr));
  m_HasPointSlots.store(false, std::memory_order_relaxed);
}

ZylQevBSPPolygonEdge ZylQevBSPPolygon::GetPolygonEdge(std::size_t iIndex) const {
  return {GetCachedPoint(Previous(iIndex, m_Loop.size())), GetCachedPoint(iIndex), /*iOrdered=*/false};
}

std::vector<ZylQevBSPPolygonEdge> ZylQevBSPPolygon::GetAllPolygonEdges(bool iKeepOrder) const {
  std::vector<ZylQevBSPPolygonEdge> edges;
  edges.reserve(m_Loop.size());
  for (std::size_t i = 0; i < m_Loop.size(); ++i) {
    const ZylQevBSPPolygonEdge edge = GetPolygonEdge(i);
    edges.emplace_back(edge[0], edge[1], !iKeepOrder);
  }
  return edges;
}

// iEdge is compared as it comes with pairs built as ordered, so build it that way too, as
// GetEdgePosition does. oPosition is written only on success.
bool ZylQevBSPPolygon::FindEdgePosition(const ZylQevBSPPolygonEdge& iEdge, std::size_t& oPosition) const {
  const PointList points = GetPoints();
  const std::size_t count = points.size();
  if (count < 2) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (ZylQevBSPPolygonEdge(points[Previous(i, count)], points[i], /*iOrdered=*/true) != iEdge) continue;
    oPosition = i;
    return true;
  }
  return false;
}

bool ZylQevBSPPolygon::FindEdgePosition(const ZylQevBSPPlane* iPlane, std::size_t& oPosition) const {
  return FindPosition(m_Loop.Planes(), iPlane, oPosition);
}

bool ZylQevBSPPolygon::FindPointPosition(const ZylQevBSPPoint* iPoint, std::size_t& oPosition) const {
  return FindPosition(GetPoints(), iPoint, oPosition);
}

std::int32_t ZylQevBSPPolygon::GetEdgePosition(const ZylQevBSPPolygonEdge& iEdge) const {
  std::size_t position = 0;
  return FindEdgePosition({iEdge[0], iEdge[1], /*iOrdered=*/true}, position) ? static_cast<std::int32_t>(position) : -1;
}

ZylQevErrorTypes ZylQevBSPPolygon::GetOBB(ZylMathOBB& oBox) const {
  if (!m_Support || m_Loop.empty()) return kFailure;
  const PointList vertices = GetVertices();
  ZylMathVector sum;
  for (const ZylQevBSPPoint* vertex : vertices) {
    if (!vertex) return kFailure;
    sum += vertex->GetApproximatedPoint().AsVector();
  }
  const ZylMathVector center = sum / static_cast<double>(vertices.size());
  const auto halfExtentAlong = [&](const ZylMathVector& axis) {
    double extent = std::abs(Dot(center, axis));
    for (const ZylQevBSPPoint* vertex : vertices) {
      extent = std::max(extent, std::abs(Dot(vertex->GetApproximatedPoint().AsVector() - center, axis)));
    }
    return extent + kBoxMargin;
  };
  const ZylMathOBB::Axes axes = FrameOf(*m_Support);
  // The vertices lie in the supporting plane, so along the normal the margin alone gives the box
  // its thickness.
  oBox = ZylMathOBB(axes, {halfExtentAlong(axes[0]), halfExtentAlong(axes[1]), kBoxMargin}, ZylMathPoint{} + center);
  return kSuccess;
}

ZylMathBox ZylQevBSPPolygon::GetEnclosure() const {
  ZylMathBox box;
  double uncertainty = 0;
  for (std::size_t i = 0; i < m_Loop.size(); ++i) {
    const ZylQevBSPPoint* vertex = GetCachedPoint(i);
    if (!vertex) continue;
    box.AddInside(vertex->GetApproximatedPoint());
    uncertainty = std::max(uncertainty, vertex->GetUncertainty());
  }
  // Exact vertices can lie off their approximations, so the box grows by the worst uncertainty:
  // 1e-12 and 3e-12 give 3e-12.
  box.Inflate(uncertainty);
  return box;
}

std::int32_t ZylQevBSPPolygon::Check() const {
  constexpr const char* kOpening = "ZylQevBSPPolygon::Check  ID ";
  const auto areParallel = [](const ZylQevBSPPlane* p, const ZylQevBSPPlane* q) {
    return p && q && ZylQevBSPPredicates::ArePlanesParallel(*p, *q) == kTrue;
  };
  std::int32_t nbDefects = 0;
  const PlaneList edges = GetAllEdges();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const ZylQevBSPPlane* edge = edges[i];
    const ZylQevBSPPlane* next = edges[Next(i, edges.size())];
    if (areParallel(edge, m_Support)) {
      ++nbDefects;
      PrintLine(kOpening, this, " Colinear Supporting Plane (ID=", m_Support, ") parallel to Edge ID  ", edge);
    }
    // Parallel neighbours have no single common vertex. A lone edge is its own successor and would
    // always match, hence the size test; two parallel edges alone are counted twice, once from
    // each.
    if (edges.size() > 1 && areParallel(edge, next)) {
      ++nbDefects;
      PrintLine(kOpening, this, ". ", i, "th Edge is a Colinear Edges ID=", next,
                " parallel to consecutive Edge ID=", edge);
    }
  }
  return nbDefects;
}

std::uint32_t ZylQevBSPPolygon::EstimateInternalSize() const {
  return static_cast<std::uint32_t>(sizeof(*this) + m_Loop.SpilledBytes());
}

// The header's word, the supporting plane, the attribute and a loop of four edges: the pool's size class of 112 bytes.
static_assert(sizeof(void*) != 8 || sizeof(ZylQevBSPPolygon) == 112);
