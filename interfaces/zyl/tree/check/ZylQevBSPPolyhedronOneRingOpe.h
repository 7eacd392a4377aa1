#pragma once

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

/// Numbers the vertices of a closed polyhedron and finds the polygons around each, without comparing coordinates. Every
/// edge plane must be the supporting plane object of the polygon across that edge.
class ZYL_API ZylQevBSPPolyhedronOneRingOpe {
 public:
  using Ring = std::unordered_set<const ZylQevBSPPolygon*>;

  /// Takes a reference on the polyhedron.
  explicit ZylQevBSPPolyhedronOneRingOpe(ZylQevBSPPolyhedron* iPolyhedron) : m_Polyhedron(zyl::Share(iPolyhedron)) {}

  /// Numbers the vertices from 0, in order of first appearance.
  ZylQevErrorTypes Run();

  /// The first vertex that has a polygon on each of the three plane objects, or -1.
  int GetVertexNumFromPlanes(const std::array<const ZylQevBSPPlane*, 3>& iPlanes) const;

  /// Empty, after a line on the console, when there is no such vertex.
  const Ring& GetVertexRing(int iVertex) const;

  /// Whether the planes of all polygons around the vertex really meet in one point.
  bool IsVertexInRingPlanes(int iVertex) const;

 private:
  bool HasVertex(int vertex) const { return vertex >= 0 && vertex < std::ssize(m_Rings); }
  const ZylQevBSPPolygon* PolygonOn(const ZylQevBSPPlane* plane) const;
  ZylQevErrorTypes FillMapPlaneToPolygon();
  ZylQevErrorTypes ComputeVertexRing(const ZylQevBSPPolygon* polygon, const ZylQevBSPPlane* first,
                                     const ZylQevBSPPlane* last, Ring& ring) const;

  zyl::Ref<ZylQevBSPPolyhedron> m_Polyhedron;
  std::vector<Ring> m_Rings;
  std::unordered_map<const ZylQevBSPPlane*, zyl::OrientedPolygon> m_PolygonOfPlane;
  std::unordered_map<const ZylQevBSPPlane*, std::vector<int>> m_VerticesOfPlane;  ///< In increasing order.
};
