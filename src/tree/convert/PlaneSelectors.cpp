/*
 * Two ways to choose the polygon whose plane splits next: one follows a list of priority planes,
 * the other takes the plane with the highest count. Both work on plain and oriented polygon lists
 * through PlaneOf, and both fall back to a polygon of the list when their table is null or matches
 * nothing.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <zyl/tree/convert/CMinimizeSplitsPlaneSelector.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelectorForRemoval.h>

using namespace zyl;

namespace {

constexpr int kNoPolygon = -1;

ZylQevBSPPlane* PlaneOf(const ZylQevBSPPolygon* polygon) { return polygon ? polygon->GetSupportingPlane() : nullptr; }
ZylQevBSPPlane* PlaneOf(const OrientedPolygon& entry) { return PlaneOf(entry.first); }

/// The first polygon on the earliest of the planes that has one, or `last`.
template <class Iterator>
Iterator FindByPriority(const std::vector<ZylQevBSPPlane*>* planes, const Iterator& first, const Iterator& last) {
  if (!planes) return last;
  // The order of the planes outranks that of the polygons. A null plane is passed over even if it
  // matches, since PlaneOf also gives null for a missing polygon.
  for (const ZylQevBSPPlane* plane : *planes) {
    const Iterator found = std::find_if(first, last, [&](const auto& entry) { return PlaneOf(entry) == plane; });
    if (plane && found != last) return found;
  }
  return last;
}

template <class List>
int LastIndexByPriority(const std::vector<ZylQevBSPPlane*>* planes, const List& polygons) {
  const auto found = FindByPriority(planes, polygons.rbegin(), polygons.rend());
  // Searching backwards finds the last match. In a list of 5 with the match at index 3, rend -
  // found is 4, so the index is 3. Without a match, or for an empty list, the answer is 0.
  return found == polygons.rend() ? 0 : static_cast<int>(polygons.rend() - found) - 1;
}

template <class List>
auto FindMostCounted(const CMinimizeSplitsPlaneSelector::PlaneCounts* counts, const List& polygons) {
  // Among equal counts max_element keeps the first, so with no table the first polygon wins.
  return std::ranges::max_element(polygons, {}, [&](const auto& entry) -> std::uint64_t {
    if (!counts) return 0;
    const auto found = counts->find(PlaneOf(entry));
    return found == counts->end() ? 0 : found->second;
  });
}

template <class List>
int IndexOfMostCounted(const CMinimizeSplitsPlaneSelector::PlaneCounts* counts, const List& polygons) {
  // An empty list has no maximum to point at, so it gets a negative index that callers can reject.
  return polygons.empty() ? kNoPolygon : static_cast<int>(FindMostCounted(counts, polygons) - polygons.begin());
}

}  // namespace

auto ZylQevBSPPlaneSelectorForRemoval::SelectNextPolygonByPlane(const Polygons* iPolygons) -> Polygons::const_iterator {
  const auto found = FindByPriority(m_PriorityPlanes, iPolygons->begin(), iPolygons->end());
  return found == iPolygons->end() ? iPolygons->begin() : found;
}

int ZylQevBSPPlaneSelectorForRemoval::SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron& iPolyhedron) {
  return LastIndexByPriority(m_PriorityPlanes, iPolyhedron.GetPolygons());
}

int ZylQevBSPPlaneSelectorForRemoval::SelectNextPolygonIndexByPlane(const OrientedPolygons& iPolygons) {
  return LastIndexByPriority(m_PriorityPlanes, iPolygons);
}

auto CMinimizeSplitsPlaneSelector::SelectNextPolygonByPlane(const Polygons* iPolygons) -> Polygons::const_iterator {
  return FindMostCounted(m_Counts, *iPolygons);
}

int CMinimizeSplitsPlaneSelector::SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron& iPolyhedron) {
  return IndexOfMostCounted(m_Counts, iPolyhedron.GetPolygons());
}

int CMinimizeSplitsPlaneSelector::SelectNextPolygonIndexByPlane(const OrientedPolygons& iPolygons) {
  return IndexOfMostCounted(m_Counts, iPolygons);
}
