/*
 * Copies what a display needs out of polygons and nodes: colour, index, normal, vertex coordinates
 * and box, with null input answered by null or `kFailure`.
 */
#include <zyl/tree/ZylJuvUpdateVisuHelper.h>

#include <tuple>

using namespace zyl;

namespace ZylJuvUpdateVisuHelper {

// The result points into the polygon's attribute and must not outlive it.
const ZylQevTypes::Color* RetrieveColor(const ZylQevBSPPolygon* iPolygon) {
  return iPolygon ? &iPolygon->GetAttribute().color : nullptr;
}

ZylQevErrorTypes RetrieveTrajNum(const ZylQevBSPPolygon* iPolygon, int& oNumber) {
  if (!iPolygon) return kFailure;
  oNumber = iPolygon->GetAttribute().index;
  return kSuccess;
}

ZylQevErrorTypes RetrieveGraphicData(const ZylQevBSPPolygon* iPolygon, VisuPolygon_t& oData) {
  constexpr std::size_t kNbAxes = 3;
  if (!iPolygon || !iPolygon->GetSupportingPlane()) return kFailure;
  const ZylMathVector normal = iPolygon->GetSupportingPlane()->GetNormalVector();
  oData.normal = {normal.x, normal.y, normal.z};
  oData.color = iPolygon->GetAttribute().color;

  oData.coordinates.clear();
  for (const ZylQevBSPPoint* vertex : iPolygon->GetPoints()) {
    if (!vertex) continue;
    const ZylMathPoint& position = vertex->GetApproximatedPoint();
    oData.coordinates.insert(oData.coordinates.end(), {position.x, position.y, position.z});
  }
  // Null vertices are skipped and not counted, but the list is then sized for all points. With 4
  // points, one of them null, `nbVertices` is 3 and the list has 12 entries.
  oData.nbVertices = oData.coordinates.size() / kNbAxes;
  oData.coordinates.resize(kNbAxes * iPolygon->GetNbPoints());
  return kSuccess;
}

ZylQevErrorTypes RetrieveOBB(const ZylQevBSPTreeNode* iNode, ZylMathOBB& oBox) {
  if (!iNode) return kFailure;
  // The region is a cache, and nodes are never constant objects.
  std::ignore = const_cast<ZylQevBSPTreeNode*>(iNode)->ComputeRegionAtNode(nullptr, nullptr);
  // This test replaces the ignored status, because an empty cell counts as success there yet has
  // no box.
  if (!iNode->IsRegionAvailable()) return kFailure;
  oBox = iNode->GetBoundaryPolyhedron()->GetOBB();
  return kSuccess;
}

}  // namespace ZylJuvUpdateVisuHelper
