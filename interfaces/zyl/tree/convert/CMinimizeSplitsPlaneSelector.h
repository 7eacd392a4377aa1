#pragma once

#include <cstdint>

#include <tbb/concurrent_unordered_map.h>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelector.h>

/// Takes the first of the polygons whose plane has the highest count in a table; a plane that is not there counts 0.
/// Without polygons it answers the end, or -1.
class ZYL_API CMinimizeSplitsPlaneSelector : public ZylQevBSPPlaneSelector {
 public:
  using PlaneCounts = tbb::concurrent_unordered_map<ZylQevBSPPlane*, std::uint64_t>;

  /// The table is borrowed.
  explicit CMinimizeSplitsPlaneSelector(const PlaneCounts* iCounts) : m_Counts(iCounts) {}

  Polygons::const_iterator SelectNextPolygonByPlane(const Polygons* iPolygons) override;
  int SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron& iPolyhedron) override;
  int SelectNextPolygonIndexByPlane(const OrientedPolygons& iPolygons) override;

 private:
  const PlaneCounts* m_Counts;
};
