#pragma once

#include <map>
#include <vector>

#include <zyl/geometry/ZylQevBSPPolygonEdge.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPPolygon;
class ZylQevBSPPolyhedron;

/// The polygons around each edge, in the order in which they were given. Edges are in address order; null inputs are
/// skipped; no reference is held.
class ZYL_API ZylQevBSPEdgePseudoTopo {
 public:
  using Ring = std::vector<const ZylQevBSPPolygon*>;

  explicit ZylQevBSPEdgePseudoTopo(const ZylQevBSPPolygon* iPolygon) { UpdateEdges(iPolygon); }
  explicit ZylQevBSPEdgePseudoTopo(const ZylQevBSPPolyhedron* iPolyhedron) { UpdateEdges(iPolyhedron); }
  explicit ZylQevBSPEdgePseudoTopo(const std::vector<const ZylQevBSPPolyhedron*>& iPolyhedra);

  /// An unknown edge is added, with an empty ring.
  Ring& GetEdgeRing(const ZylQevBSPPolygonEdge& iEdge) { return m_Rings[iEdge]; }

  auto begin() { return m_Rings.begin(); }
  auto end() { return m_Rings.end(); }
  auto begin() const { return m_Rings.begin(); }
  auto end() const { return m_Rings.end(); }

 private:
  void UpdateEdges(const ZylQevBSPPolygon* polygon);
  void UpdateEdges(const ZylQevBSPPolyhedron* polyhedron);

  std::map<ZylQevBSPPolygonEdge, Ring> m_Rings;
};
