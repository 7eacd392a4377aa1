/*
 * Rebuilds a tree, or a subtree of it, from the polygons that its internal nodes show. Run picks
 * the strategy, which decides only how splitting planes are chosen; Rebuild then converts the
 * collected boundary into a separate tree, gives that the old region, recomputes what it shows and
 * puts it in place of the old nodes.
 */
#include <zyl/tree/convert/ZylQevBSPRecomputeTreeOpe.h>

#include <tuple>

#include <zyl/tree/ZylQevBSPUtilities.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>
#include <zyl/tree/convert/CMinimizeSplitsPlaneSelector.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// All that the internal nodes of the subtree show, or null.
Ref<ZylQevBSPPolyhedron> CollectBoundary(ZylQevBSPTreeNode& top) {
  ZylQevBSPTree::Polyhedra shown;
  ForEachNode(&top, [&](const ZylQevBSPTreeNode& node) {
    if (!node.IsALeaf()) shown.push_back(node.GetVisuPolyhedron());
  });
  ZylQevBSPPolyhedron* boundary = nullptr;
  // The status is dropped because a null result already makes Rebuild fail.
  std::ignore = ZylQevBSPUtilities::PutPolygonsInOnePolyhedron(shown, boundary);
  return Adopt(boundary);
}

}  // namespace

ZylQevErrorTypes ZylQevBSPRecomputeTreeOpe::Run() try {
  if (m_Strategy != BalancedTree && m_Strategy != MinimizeSplits) return kCheckFailed;
  if (IsNull(m_Tree, "m_pBSPTree")) return kFailure;
  ZylQevBSPTreeNode* const top = m_Tree->StartOrRoot(m_SubTree);
  if (IsNull(top, "pSubTreeNodeToRecompute")) return kFailure;
  return m_Strategy == BalancedTree ? Run_BalancedTree(*top) : Run_MinimizeSplits(*top);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPRecomputeTreeOpe::Run");
}

ZylQevErrorTypes ZylQevBSPRecomputeTreeOpe::Run_BalancedTree(ZylQevBSPTreeNode& ioTop) {
  return Rebuild(ioTop, nullptr);
}

// Counts how many internal nodes use each plane and places the most used first. A plane found at 5
// nodes is tried before one found at 2, so that it may be needed less often further down.
ZylQevErrorTypes ZylQevBSPRecomputeTreeOpe::Run_MinimizeSplits(ZylQevBSPTreeNode& ioTop) {
  CMinimizeSplitsPlaneSelector::PlaneCounts counts;
  ForEachNode(&ioTop, [&](const ZylQevBSPTreeNode& node) {
    if (!node.IsALeaf()) ++counts[node.GetPlane()];
  });
  // The selector works from a pointer to counts, so both must live until Rebuild returns.
  CMinimizeSplitsPlaneSelector selector(&counts);
  return Rebuild(ioTop, &selector);
}

ZylQevErrorTypes ZylQevBSPRecomputeTreeOpe::Rebuild(ZylQevBSPTreeNode& ioTop, ZylQevBSPPlaneSelector* iSelector) {
  const Ref<ZylQevBSPPolyhedron> boundary = CollectBoundary(ioTop);
  if (!boundary) return kFailure;

  ZylQevBSPConvertPolyhedronToTreeOperator converter(*boundary, iSelector);
  converter.SetObjectFactory(m_Factory);
  // Without a selector, which is the balanced strategy, each piece is split by the polygon that
  // the centroid sort puts first.
  converter.SetSortPolygonsByCentroid(!iSelector);
  if (const auto error = converter.Run()) return Fail(error, "ZylQevBSPConvertPolyhedronToTreeOperator::Run");
  const Ref<ZylQevBSPTree> rebuilt = Adopt(converter.GetTree());

  if (const auto error = ioTop.ComputeRegionAtNode(nullptr, nullptr)) {
    return Fail(error, "ZylQevBSPTreeNode::ComputeRegionAtNode");
  }
  if (!ioTop.IsRegionAvailable()) return kFailure;
  // The new root must cover the same region as the old top, and has to know it before the
  // visualisation operator runs on the rebuilt tree.
  rebuilt->GetRootNode()->SetBoundaryPolyhedron(ioTop.GetBoundaryPolyhedron());

  ZylQevBSPVisuOperator visu(*rebuilt, nullptr);
  visu.SetObjectFactory(m_Factory);
  if (const auto error = visu.Run()) return Fail(error, "ZylQevBSPVisuOperator::Run");

  // The old nodes are replaced only now, after the last step that can return an error, so a failed
  // rebuild leaves them in the tree.
  const Ref<ZylQevBSPTreeNode> successor = Uproot(*rebuilt);
  // Without a mother the old top is the root, so the tree itself has to be given the new one.
  if (!ReplaceUnderMother(ioTop, successor.get())) m_Tree->SetRootNode(successor.get());
  m_Tree->ForgetDetachedSpatialLeaves();
  return kSuccess;
}
