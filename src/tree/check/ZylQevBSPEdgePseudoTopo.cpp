/*
 * Files polygons under the edges they use, going from polyhedra to polygons to edges and passing
 * over null ones, so that each ring lists the polygons around an edge.
 */
#include <zyl/tree/check/ZylQevBSPEdgePseudoTopo.h>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

ZylQevBSPEdgePseudoTopo::ZylQevBSPEdgePseudoTopo(const std::vector<const ZylQevBSPPolyhedron*>& iPolyhedra) {
  for (const ZylQevBSPPolyhedron* polyhedron : iPolyhedra) UpdateEdges(polyhedron);
}

void ZylQevBSPEdgePseudoTopo::UpdateEdges(const ZylQevBSPPolygon* polygon) {
  if (!polygon) return;
  // Direction is dropped so that neighbours share a key.
  for (const ZylQevBSPPolygonEdge& edge : polygon->GetAllPolygonEdges(/*iKeepOrder=*/false)) {
    m_Rings[edge].push_back(polygon);
  }
}

void ZylQevBSPEdgePseudoTopo::UpdateEdges(const ZylQevBSPPolyhedron* polyhedron) {
  if (!polyhedron) return;
  for (const ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) UpdateEdges(polygon);
}
