#pragma once

#include <vector>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/system/Export.h>

/// Chooses the polygon whose plane the next node takes when a polyhedron becomes a tree. This base takes the first. The
/// tasks of a conversion share one selector.
class ZYL_API ZylQevBSPPlaneSelector {
 public:
  using Polygons = std::vector<ZylQevBSPPolygon*>;
  using OrientedPolygons = std::vector<zyl::OrientedPolygon>;

  /// Keeps the polyhedron, which may be null, alive as long as the selector.
  explicit ZylQevBSPPlaneSelector(ZylQevBSPPolyhedron* iPolyhedron) : m_Polyhedron(iPolyhedron) {}
  virtual ~ZylQevBSPPlaneSelector() = default;

  virtual Polygons::const_iterator SelectNextPolygonByPlane(const Polygons* iPolygons) { return iPolygons->begin(); }
  /// Asked at each node of a non-convex conversion that does not sort by centroid.
  virtual int SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron& iPolyhedron) = 0;
  /// Asked at each link of a convex conversion, with the polygons that are left.
  virtual int SelectNextPolygonIndexByPlane(const OrientedPolygons& /*iPolygons*/) { return 0; }

 protected:
  ZylQevBSPPlaneSelector() = default;

 private:
  zyl::Ref<ZylQevBSPPolyhedron> m_Polyhedron;
};

inline int ZylQevBSPPlaneSelector::SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron&) { return 0; }
