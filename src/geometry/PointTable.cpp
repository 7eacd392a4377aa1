/*
 * Makes the point where three planes meet, and within a `PointScope` reuses the one already made
 * for the same planes in whatever order they come. Address order keys the table, while the order
 * by equations goes into construction, so that rounding does not follow the caller's order.
 */
#include "geometry/PointTable.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <zyl/geometry/ZylQevBSPPointNS.h>

#include "geometry/InternTable.h"

namespace zyl {
namespace {

// Each thread starts with none, so work handed to another thread does not see the scope's table,
// and `Get` takes no lock.
thread_local PointTable* tCurrentTable = nullptr;

template <class Before>
PlaneTriple Sorted(PlaneTriple planes, const Before& before) {
  // Three exchanges sort three items: 3 2 1 becomes 2 3 1, then 2 1 3, then 1 2 3.
  const auto order = [&](std::size_t i, std::size_t j) {
    if (before(planes[j], planes[i])) std::swap(planes[i], planes[j]);
  };
  order(0, 1);
  order(1, 2);
  order(0, 1);
  return planes;
}

/// Planes of equal equations in doubles are told apart by kind and then by address. Those give a point the same
/// rounding in either order, since its position is computed from the doubles.
inline bool PlacesBefore(const ZylQevBSPPlane* a, const ZylQevBSPPlane* b) {
  const PlaneEquation& first = a->GetCoords();
  const PlaneEquation& second = b->GetCoords();
  for (std::size_t k = 0; k < first.size(); ++k) {
    if (first[k] != second[k]) return first[k] < second[k];
  }
  if (a->GetType() != b->GetType()) return a->GetType() < b->GetType();
  // `std::less` orders pointers to unrelated objects, which a bare `<` need not.
  return std::less<>()(a, b);
}

bool HasAllPlanes(const PlaneTriple& planes) { return planes[0] && planes[1] && planes[2]; }

Ref<ZylQevBSPPoint> MakePoint(const PlaneTriple& planes, ZylQevBSPObjectFactory* factory) {
  if (!HasAllPlanes(planes)) return nullptr;
  const PlaneTriple ordered = CanonicalOrder(planes);
  bool meet = false;
  return Adopt(factory ? factory->GetPoint(ordered, meet)
                       : ZylQevBSPPointNS::CreatePoint(ordered[0], ordered[1], ordered[2], meet));
}

}  // namespace

PlaneTriple SortedByAddress(PlaneTriple planes) { return Sorted(planes, std::less<>()); }

PlaneTriple CanonicalOrder(PlaneTriple planes) { return Sorted(planes, PlacesBefore); }

std::size_t PointTable::Hash::operator()(const PlaneTriple& planes) const {
  return HashOf(planes[0], planes[1], planes[2]);
}

Ref<ZylQevBSPPoint> PointTable::Get(const PlaneTriple& planes) {
  if (!HasAllPlanes(planes)) return nullptr;
  const auto [entry, isNew] = m_Points.try_emplace(SortedByAddress(planes));
  Ref<ZylQevBSPPoint>& point = entry->second;
  // A new entry has no point yet, so `isNew` must be tested before `*point` is read.
  if (isNew || !HoldsPlanes(*point, planes)) point = MakePoint(planes, nullptr);
  return point;
}

PointTable* PointTable::Current() { return tCurrentTable; }

PointScope::PointScope() : m_Outer(std::exchange(tCurrentTable, &m_Table)) { m_Table.Reserve(); }

// Scopes must end innermost first, on the thread that opened them, or the wrong table becomes
// current.
PointScope::~PointScope() { tCurrentTable = m_Outer; }

Ref<ZylQevBSPPoint> MeetingPoint(const PlaneTriple& planes, ZylQevBSPObjectFactory* factory) {
  // A given factory bypasses the table.
  if (PointTable* table = factory ? nullptr : PointTable::Current()) return table->Get(planes);
  return MakePoint(planes, factory);
}

Ref<ZylQevBSPPoint> LonePoint(const PlaneTriple& planes) { return MakePoint(planes, nullptr); }

}  // namespace zyl
