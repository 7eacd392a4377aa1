/*
 * Turns a polygon into a chain of half-spaces, one per edge plane. What lies outside an edge
 * becomes a kUndetermined leaf, and the region inside them all ends as kIn. The polygon's own
 * plane is not used, so it doesn't bound that region.
 */
#include <zyl/tree/convert/ZylQevBSPPolygonToTreeOperator.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"

using namespace zyl;

void ZylQevBSPPolygonToTreeOperator::SetRootNode(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode) {
  if (!iTree || !iStartNode) return;
  m_Tree = iTree;
  m_StartNode = iStartNode;
}

ZylQevErrorTypes ZylQevBSPPolygonToTreeOperator::Run() try {
  if (!m_Tree) {
    m_Tree = MakeRef<ZylQevBSPTree>();
    m_StartNode = m_Tree->BuildRootNode();
  }
  if (const auto error = m_Polygon->UpdatePoints()) return Fail(error, "ZylQevBSPPolygon::UpdatePoints");

  ZylQevBSPTreeNode* node = m_StartNode.get();
  // Tests before decrementing, so a triangle visits edges 2, 1 and 0.
  for (std::size_t edge = m_Polygon->GetNbEdges(); edge-- > 0;) {
    ZylQevBSPPlane* const plane = m_Polygon->GetEdge(edge);
    if (!plane) return kFailure;
    node = CarveHalfSpace(*node, plane, m_Polygon->GetEdgeOrientation(edge) > 0, MatterSide::kUndetermined);
  }
  return node->SetLeaf(MatterSide::kIn);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPPolygonToTreeOperator::Run");
}
