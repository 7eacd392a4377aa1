#include <zyl/geometry/ZylQevBSPPolygon.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>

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
  const ZylMathVector reference = plane.GetDouble(0) != 0   ? ZylMathVector{0, 1, 0}
                                  : plane.GetDouble(1) != 0 ? ZylMathVector{0, 0, 1}
                                                            : ZylMathVector{1, 0, 0};
  // The reference without its normal component, in a form that survives a normal very close to it.
  const ZylMathVector u = Cross(Cross(normal, reference), normal).Normalized();
  return {u, Cross(normal, u), normal};
}

}  // namespace

ZylQevBSPPolygon::ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, std::size_t iNbEdges) {
  if (iNbEdges > kInlineEdges) {
    ZylQevBSPPolygon::ReserveNbEdges(iNbEdges);
    m_Points.reserve(iNbEdges);
    m_Orientations.reserve(iNbEdges);
  }
  SetSupportingPlane(iSupport);
}

ZylQevBSPPolygon::ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, ListView<ZylQevBSPPlane*> iEdges,
                                   ListView<ZylQevBSPPoint*> iPoints, ListView<char> iOrientations)
    : m_HasPointSlots(iPoints.size() >= iEdges.size()),
      m_Points(iPoints.data(), iPoints.data() + iPoints.size()),
      m_Edges(iEdges.data(), iEdges.data() + iEdges.size()),
      m_Orientations(iOrientations.data(), iOrientations.data() + iOrientations.size()) {
  if (m_Orientations.size() != m_Edges.size()) m_Orientations.resize(m_Edges.size(), kUnknownOrientation);
  SetSupportingPlane(iSupport);
  AddRefAll(m_Edges);
  AddRefAll(m_Points);
}

ZylQevBSPPolygon::~ZylQevBSPPolygon() {
  ReleaseAll(m_Points);
  ReleaseAll(m_Edges);
  ZylQevBSPPlane::ReleaseObject(m_Support);
}

void ZylQevBSPPolygon::ReserveNbEdges(std::size_t iNbEdges) { m_Edges.reserve(iNbEdges); }

void ZylQevBSPPolygon::AddBoundaries(ListView<ZylQevBSPPlane*> iPlanes) {
  for (ZylQevBSPPlane* plane : iPlanes) AddBoundary(plane, kUnknownOrientation);
}

void ZylQevBSPPolygon::AddBoundary(ZylQevBSPPlane* iPlane, std::size_t iIndex, char iOrientation) {
  if (!iPlane) return;
  if (iIndex >= m_Edges.size()) {
    m_Edges.resize(iIndex + 1);
    m_Orientations.resize(iIndex + 1);
    m_HasPointSlots.store(false, std::memory_order_relaxed);
  }
  ZylQevBSPPlane::Replace(m_Edges[iIndex], iPlane);
  m_Orientations[iIndex] = iOrientation;
}

void ZylQevBSPPolygon::AddBoundary(ZylQevBSPPlane* iPlane, char iOrientation) {
  if (!iPlane) return;
  m_Edges.push_back(iPlane);
  iPlane->AddRef();
  m_Orientations.push_back(iOrientation);
  m_HasPointSlots.store(false, std::memory_order_relaxed);
}

ZylQevErrorTypes ZylQevBSPPolygon::ReverseLoop() {
  if (m_Edges.empty()) return kSuccess;
  if (!m_Points.empty()) MakePointSlots();
  std::reverse(m_Edges.begin() + 1, m_Edges.end());
  std::reverse(m_Orientations.begin() + 1, m_Orientations.end());
  std::reverse(m_Points.begin(), m_Points.end());
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygon::ReverseLoopWithoutPoint() {
  std::reverse(m_Edges.begin(), m_Edges.end());
  std::reverse(m_Orientations.begin(), m_Orientations.end());
  return kSuccess;
}

char ZylQevBSPPolygon::ComputeEdgeOrientation(std::size_t index) const {
  if (!m_Edges[index]) return kUnknownOrientation;
  for (std::size_t i = Next(index, m_Edges.size()); i != index; i = Next(i, m_Edges.size())) {
    const ZylQevBSPPoint* vertex = GetCachedPoint(i);
    const auto side = vertex ? ZylQevBSPPredicates::IsPointInFrontOfPlane(*m_Edges[index], *vertex) : kOnPlane;
    if (side == kOnPlane) continue;
    const char orientation = side == kBehind ? kOutward : kInward;
    std::atomic_ref(m_Orientations[index]).store(orientation, std::memory_order_relaxed);
    return orientation;
  }
  return kUnknownOrientation;
}

void ZylQevBSPPolygon::MakePointSlots() const {
  if (m_Points.size() < m_Edges.size()) m_Points.resize(m_Edges.size());
  m_HasPointSlots.store(true, std::memory_order_release);
}

ZylQevBSPPoint* ZylQevBSPPolygon::ComputePoint(std::size_t index) const {
  const std::lock_guard lock(m_UpdateLock);
  MakePointSlots();
  if (ZylQevBSPPoint* known = FindPoint(index); known || index >= m_Edges.size()) return known;
  bool ok = false;
  ZylQevBSPPoint* const point =
      ZylQevBSPPointNS::CreatePoint(m_Support, m_Edges[index], m_Edges[Next(index, m_Edges.size())], ok);
  std::atomic_ref(m_Points[index]).store(point, std::memory_order_release);
  return point;
}

void ZylQevBSPPolygon::ResizePoints() { MakePointSlots(); }

void ZylQevBSPPolygon::SetCachedPoint(std::size_t iIndex, ZylQevBSPPoint* iPoint) {
  MakePointSlots();
  if (!iPoint) return;
  if (iIndex >= m_Points.size()) m_Points.resize(iIndex + 1);
  if (!m_Points[iIndex]) ZylQevBSPPoint::Replace(m_Points[iIndex], iPoint);
}

void ZylQevBSPPolygon::ReplacePoint(ZylQevBSPPoint* iOldPoint, ZylQevBSPPoint* iNewPoint) {
  if (!iOldPoint || !iNewPoint) return;
  for (ZylQevBSPPoint*& slot : m_Points) {
    if (slot == iOldPoint) ZylQevBSPPoint::Replace(slot, iNewPoint);
  }
}

ZylQevErrorTypes ZylQevBSPPolygon::InsertPointOnEdge(std::size_t iIndex, ZylQevBSPPoint* iPoint, ZylQevBSPPlane* iPlane,
                                                     char iOrientation) {
  if (!iPoint || !iPlane || iIndex > m_Edges.size()) return kFailure;
  // Afterwards the planes would no longer tell where the neighbouring vertices are.
  GetVertices();
  m_Points.insert_at(iIndex, iPoint);
  iPoint->AddRef();
  m_Edges.insert_at(iIndex, iPlane);
  iPlane->AddRef();
  m_Orientations.insert_at(iIndex, iOrientation);
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPPolygon::RemovePoints(ListView<ZylQevBSPPoint*> iPoints) {
  std::set<std::size_t, std::greater<>> positions;
  for (const ZylQevBSPPoint* point : iPoints) {
    if (std::size_t position = 0; point && FindPointPosition(point, position)) positions.insert(position);
  }
  for (const std::size_t position : positions) {
    ZylQevBSPPoint::ReleaseObject(m_Points[position]);
    ZylQevBSPPlane::ReleaseObject(m_Edges[position]);
    m_Points.erase_at(position);
    m_Edges.erase_at(position);
    m_Orientations.erase_at(position);
  }
  return kSuccess;
}

void ZylQevBSPPolygon::DEBUG_ClearAllPoints() {
  ReleaseAll(m_Points);
  m_Points.clear();
  m_HasPointSlots.store(false, std::memory_order_relaxed);
}

ZylQevBSPPolygonEdge ZylQevBSPPolygon::GetPolygonEdge(std::size_t iIndex) const {
  return {GetCachedPoint(Previous(iIndex, m_Edges.size())), GetCachedPoint(iIndex), /*iOrdered=*/false};
}

std::vector<ZylQevBSPPolygonEdge> ZylQevBSPPolygon::GetAllPolygonEdges(bool iKeepOrder) const {
  std::vector<ZylQevBSPPolygonEdge> edges;
  edges.reserve(m_Edges.size());
  for (std::size_t i = 0; i < m_Edges.size(); ++i) {
    const ZylQevBSPPolygonEdge edge = GetPolygonEdge(i);
    edges.emplace_back(edge[0], edge[1], !iKeepOrder);
  }
  return edges;
}

bool ZylQevBSPPolygon::FindEdgePosition(const ZylQevBSPPolygonEdge& iEdge, std::size_t& oPosition) const {
  const std::size_t count = m_Points.size();
  if (count < 2) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (ZylQevBSPPolygonEdge(m_Points[Previous(i, count)], m_Points[i], /*iOrdered=*/true) != iEdge) continue;
    oPosition = i;
    return true;
  }
  return false;
}

bool ZylQevBSPPolygon::FindEdgePosition(const ZylQevBSPPlane* iPlane, std::size_t& oPosition) const {
  return FindPosition(m_Edges, iPlane, oPosition);
}

bool ZylQevBSPPolygon::FindPointPosition(const ZylQevBSPPoint* iPoint, std::size_t& oPosition) const {
  return FindPosition(m_Points, iPoint, oPosition);
}

std::int32_t ZylQevBSPPolygon::GetEdgePosition(const ZylQevBSPPolygonEdge& iEdge) const {
  std::size_t position = 0;
  return FindEdgePosition({iEdge[0], iEdge[1], /*iOrdered=*/true}, position) ? static_cast<std::int32_t>(position) : -1;
}

ZylQevErrorTypes ZylQevBSPPolygon::GetOBB(ZylMathOBB& oBox) const {
  if (!m_Support || m_Edges.empty()) return kFailure;
  ZylMathVector sum;
  for (const ZylQevBSPPoint* vertex : GetVertices()) {
    if (!vertex) return kFailure;
    sum += vertex->GetApproximatedPoint().AsVector();
  }
  const ZylMathVector center = sum / static_cast<double>(m_Points.size());
  const auto halfExtentAlong = [&](const ZylMathVector& axis) {
    double extent = std::abs(Dot(center, axis));
    for (const ZylQevBSPPoint* vertex : m_Points) {
      extent = std::max(extent, std::abs(Dot(vertex->GetApproximatedPoint().AsVector() - center, axis)));
    }
    return extent + kBoxMargin;
  };
  const ZylMathOBB::Axes axes = FrameOf(*m_Support);
  oBox = ZylMathOBB(axes, {halfExtentAlong(axes[0]), halfExtentAlong(axes[1]), kBoxMargin}, ZylMathPoint{} + center);
  return kSuccess;
}

ZylMathBox ZylQevBSPPolygon::GetEnclosure() const {
  ZylMathBox box;
  double uncertainty = 0;
  for (std::size_t i = 0; i < m_Edges.size(); ++i) {
    const ZylQevBSPPoint* vertex = GetCachedPoint(i);
    if (!vertex) continue;
    box.AddInside(vertex->GetApproximatedPoint());
    uncertainty = std::max(uncertainty, vertex->GetUncertainty());
  }
  box.Inflate(uncertainty);
  return box;
}

std::int32_t ZylQevBSPPolygon::Check() const {
  constexpr const char* kOpening = "ZylQevBSPPolygon::Check  ID ";
  const auto areParallel = [](const ZylQevBSPPlane* p, const ZylQevBSPPlane* q) {
    return p && q && ZylQevBSPPredicates::ArePlanesParallel(*p, *q) == kTrue;
  };
  std::int32_t nbDefects = 0;
  for (std::size_t i = 0; i < m_Edges.size(); ++i) {
    const ZylQevBSPPlane* edge = m_Edges[i];
    const ZylQevBSPPlane* next = m_Edges[Next(i, m_Edges.size())];
    if (areParallel(edge, m_Support)) {
      ++nbDefects;
      PrintLine(kOpening, this, " Colinear Supporting Plane (ID=", m_Support, ") parallel to Edge ID  ", edge);
    }
    if (m_Edges.size() > 1 && areParallel(edge, next)) {
      ++nbDefects;
      PrintLine(kOpening, this, ". ", i, "th Edge is a Colinear Edges ID=", next,
                " parallel to consecutive Edge ID=", edge);
    }
  }
  return nbDefects;
}

std::uint32_t ZylQevBSPPolygon::EstimateInternalSize() const {
  return static_cast<std::uint32_t>(sizeof(*this) + sizeof(void*) * (m_Edges.capacity() + m_Points.capacity()));
}
