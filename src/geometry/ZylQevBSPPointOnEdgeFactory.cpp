/*
 * Interns the points where planes cut edges, keyed by the two ends of the edge and the cutting
 * plane. A lookup borrows its pointers, while a stored entry shares ownership of both ends, the
 * plane and the point. Since entries keep each other's points alive in this way, Compact first
 * works out which points are held from elsewhere and then erases.
 */
#include "geometry/ZylQevBSPPointOnEdgeFactory.h"

#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPolygonEdge.h>

#include "geometry/FactoryReports.h"
#include "platform/system/Messages.h"

using namespace zyl;

ZylQevBSPPoint* ZylQevBSPPointOnEdgeFactory::CreatePointOnEdge(const PlaneTriple& planes, const ZylQevBSPPoint* a,
                                                               const ZylQevBSPPoint* b, const ZylQevBSPPlane* cut) {
  const ZylQevBSPPolygonEdge edge(a, b, /*iOrdered=*/true);
  if (edge.IsNull() || !cut) return nullptr;
  // The ends come in the order that the edge gives them, not as the caller passed them.
  const Cut<const ZylQevBSPPoint*, const ZylQevBSPPlane*> probe{edge[0], edge[1], cut};

  Table::Request request(m_Points, probe);
  // The three planes are not part of the key: a known cut returns its point whatever planes come
  // with the request.
  if (Ref<ZylQevBSPPoint> known = request.Find(probe)) return known.detach();
  bool ok = false;
  Ref<ZylQevBSPPoint> point = Adopt(ZylQevBSPPointNS::CreatePoint(planes[0], planes[1], planes[2], ok));
  return request.Add({Share(edge[0]), Share(edge[1]), Share(cut)}, std::move(point)).detach();
}

ZylQevErrorTypes ZylQevBSPPointOnEdgeFactory::Tass() {
  PrintInfo(Compact());
  return kSuccess;
}

Compaction ZylQevBSPPointOnEdgeFactory::Compact() {
  const std::size_t before = m_Points.Size();

  // The point of one entry is often an end of the next, so the table's own references must not count.
  boost::unordered_flat_map<const ZylQevBSPPoint*, std::int32_t> otherHolders;
  otherHolders.reserve(before);
  const auto discount = [&](const ZylQevBSPPoint* point) {
    const auto [slot, isNew] = otherHolders.try_emplace(point);
    // The first sighting records the whole count and each later one takes 1 off: a point met three
    // times with a count of 2 goes 2, 1, 0 and is forgotten.
    slot->second = isNew ? point->GetRefCount() : slot->second - 1;
  };
  for (const auto& [cut, point] : m_Points) {
    discount(cut.low.get());
    discount(cut.high.get());
    discount(point.get());
  }

  // The loop above has entered both ends and the point of each entry, so find always succeeds
  // here.
  const auto isForgotten = [&](const auto& point) { return otherHolders.find(point.get())->second == 0; };
  // One forgotten point is enough to drop the entry. The counts were all taken before the first
  // erasure, so references that go with erased entries do not change the verdict on others in this
  // pass.
  m_Points.EraseIf([&](const Table::Entry& entry) {
    return isForgotten(entry.second) || isForgotten(entry.first.low) || isForgotten(entry.first.high);
  });
  return {"ZylQevBSPPointOnEdgeFactory", "Points", before, m_Points.Size()};
}
