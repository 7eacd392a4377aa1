/*
 * Answers requests for points from shared tables, so that equal requests can share one object.
 * Requests by planes pass through a memo of recent answers in front of their table, and a point is
 * made when no known one fits. Points on edges go to a factory of their own and are not entered
 * among those by planes.
 */
#include "geometry/ZylQevBSPPointFactoryImpl.h"

#include <functional>
#include <utility>

#include <zyl/geometry/ZylQevBSPPointNS.h>

#include "geometry/FactoryReports.h"
#include "geometry/PointTable.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;
using ZylQevBSPPointNS::CreatePoint;

namespace {

/// A point with fewer holders than this outside the factory is not shared, so interning it serves nobody.
constexpr std::int32_t kLeastHoldersToKeep = 2;

}  // namespace

ZylQevBSPPointFactoryImpl::~ZylQevBSPPointFactoryImpl() {
  PrintFactoryStatistics("ZylQevBSPPointFactory", "Points", m_RecentByPlanes.GetStatistics());
  // The time covers the memo and the table by planes; the other tables are members, released after
  // this body has run.
  const Stopwatch stopwatch;
  m_RecentByPlanes.Forget();
  m_ByPlanes.Clear();
  PrintLine(" ~ZylQevBSPPointFactoryImpl release time : ", stopwatch.Seconds());
}

ZylQevBSPPoint* ZylQevBSPPointFactoryImpl::GetPoint(ZylQevBSPPlane* p1, ZylQevBSPPlane* p2, ZylQevBSPPlane* p3,
                                                    const ZylMathPoint* position) {
  const auto holdsPlanes = [&](const ZylQevBSPPoint& known) { return HoldsPlanes(known, {p1, p2, p3}); };
  const auto create = [&] {
    bool ok = false;
    // The position counts only when the point is made: if the planes are already known, the point
    // comes back with the position it has.
    return Adopt(position ? CreatePoint(p1, p2, p3, *position) : CreatePoint(p1, p2, p3, ok));
  };
  // Sorting makes the key independent of the order of the planes, which Orient may also change
  // inside a point: (p3, p1, p2) has the same key as (p1, p2, p3).
  return m_RecentByPlanes.FindOrMake(SortedByAddress({p1, p2, p3}), holdsPlanes, create).detach();
}

Ref<ZylQevBSPPoint> ZylQevBSPPointFactoryImpl::FindRecent(const PlaneTriple& planes) {
  return m_RecentByPlanes.FindRecent(SortedByAddress(planes),
                                     [&](const ZylQevBSPPoint& known) { return HoldsPlanes(known, planes); });
}

Ref<ZylQevBSPPoint> ZylQevBSPPointFactoryImpl::Intern(Ref<ZylQevBSPPoint> made) {
  const PlaneTriple planes = made->GetPlanes();
  const auto holdsPlanes = [&](const ZylQevBSPPoint& known) { return HoldsPlanes(known, planes); };
  return m_RecentByPlanes.FindOrMake(SortedByAddress(planes), holdsPlanes, [&] { return made; });
}

ZylQevBSPPoint* ZylQevBSPPointFactoryImpl::GetPoint(const ZylMathPoint& position) {
  const auto isAny = [](const ZylQevBSPPoint&) { return true; };
  return m_ByPosition.FindOrMake(position, isAny, [&] { return Adopt(CreatePoint(position)); }).detach();
}

ZylQevBSPPoint* ZylQevBSPPointFactoryImpl::GetPoint(const PlaneTriple& planes, bool& ok) {
  ZylQevBSPPoint* const point = GetPoint(planes[0], planes[1], planes[2], nullptr);
  // A request with a position makes its point without checking the planes, so a point with a null
  // plane can exist and has to be refused here. The position is asked for last, because the cast
  // holds only for a point that is not Cartesian.
  ok = point && !point->HasPlane(nullptr) &&
       (point->IsCartesian() || static_cast<const ZylQevBSP3PlanesPoint*>(point)->HasPosition());
  return point;
}

ZylQevBSPPoint* ZylQevBSPPointFactoryImpl::CreatePointOnEdge(const PlaneTriple& planes, const ZylQevBSPPoint* a,
                                                             const ZylQevBSPPoint* b, const ZylQevBSPPlane* cut) {
  return m_OnEdges.CreatePointOnEdge(planes, a, b, cut);
}

ZylQevErrorTypes ZylQevBSPPointFactoryImpl::Tass() {
  // The memos let go first, so that the holders counted below are the trees' and the hosts' alone. The edges go next,
  // although they report last: their keys hold points of the other table.
  m_RecentByPlanes.Forget();
  const Compaction edgeReport = m_OnEdges.Compact();
  const std::size_t before = m_ByPlanes.Size();
  // A point with a count of 1 leaves the table and one with 2 stays. Whoever holds a point that
  // left keeps it, but a later request for its planes makes another object.
  m_ByPlanes.EraseIf([](const PlanesTable::Entry& entry) { return entry.second->GetRefCount() < kLeastHoldersToKeep; });
  PrintLine(Compaction{"ZylQevBSPPointFactoryImpl", "Points", before, m_ByPlanes.Size()});
  PrintInfo(edgeReport);
  return kSuccess;
}
