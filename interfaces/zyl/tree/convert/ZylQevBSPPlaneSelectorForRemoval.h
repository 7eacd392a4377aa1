#pragma once

#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelector.h>

/// Prefers the polygons supported by the very planes of a list, earlier planes first, and otherwise takes the first
/// polygon. Of several on one plane, the iterator names the first and the indices name the last.
class ZYL_API ZylQevBSPPlaneSelectorForRemoval : public ZylQevBSPPlaneSelector {
 public:
  /// The list is borrowed and may be null.
  explicit ZylQevBSPPlaneSelectorForRemoval(const std::vector<ZylQevBSPPlane*>* iPriorityPlanes = nullptr)
      : m_PriorityPlanes(iPriorityPlanes) {}

  Polygons::const_iterator SelectNextPolygonByPlane(const Polygons* iPolygons) override;
  int SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron& iPolyhedron) override;
  int SelectNextPolygonIndexByPlane(const OrientedPolygons& iPolygons) override;

 private:
  const std::vector<ZylQevBSPPlane*>* m_PriorityPlanes;
};
