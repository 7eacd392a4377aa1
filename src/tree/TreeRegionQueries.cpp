// The operations of ZylQevBSPTree that hand out regions.

#include <zyl/tree/ZylQevBSPNodeRegionBuilder.h>
#include <zyl/tree/ZylQevBSPTree.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

// The node must be a leaf as well as carry the side, so an internal node is not matched.
bool IsLeafOfSide(const ZylQevBSPTreeNode& node, MatterSide side) {
  return node.IsALeaf() && node.GetMatterSide() == side;
}

/// Computes all regions, then appends each one below `start` to the list that `listFor` names for its node, if any.
template <class ListFor>
ZylQevErrorTypes GatherRegions(ZylQevBSPTree& tree, ZylQevBSPTreeNode* start, const char* caller, ListFor listFor) {
  const Ref<ZylQevBSPTreeNode> heldStart = Share(start);  // The computation may take it out of the tree.
  // All regions of the tree are computed even for a small `start`, because a node's region is cut
  // from its mother's. An error ends the call before any list is touched.
  if (const auto error = tree.ComputeAllRegionOfTree()) {
    return FailPlainly(error, caller, " : error in ComputeAllRegionOfTree !!!");
  }
  // A null `start` means the root. The right subtree comes before the left one, which fixes the
  // order of the lists.
  ForEachNode(start ? start : tree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) {
    ZylQevBSPTree::Polyhedra* const list = listFor(node);
    // `detach` gives up the handle without releasing it, so each pointer in a list carries one
    // reference that passes to the caller. Cells known to be empty have no region and are skipped.
    if (list && node.IsRegionAvailable()) list->push_back(Share(node.GetBoundaryPolyhedron()).detach());
  });
  return kSuccess;
}

}  // namespace

// Without force, the builder starts its descent only if some node is not up to date. That descent
// may bypass redundant nodes and merge leaves of the same side, so node pointers taken before the
// call may no longer be in the tree.
ZylQevErrorTypes ZylQevBSPTree::ComputeAllRegionOfTree() {
  ZylQevBSPNodeRegionBuilder builder(this);
  builder.SetObjectFactory(m_Factory);
  builder.SetForceUpdate(false);
  if (const auto error = builder.Run()) {
    return FailPlainly(error, "ZylQevBSPTree::ComputeAllRegionOfTree : error in NodeRegionBuilder.Run !!!");
  }
  return kSuccess;
}

ZylQevBSPTree::Polyhedra ZylQevBSPTree::GatherRegionForAllInternalLeafs(ZylQevErrorTypes& oError,
                                                                        ZylQevBSPTreeNode* iStart) {
  return GatherRegionForAllLeaves(oError, MatterSide::kIn, iStart);
}

ZylQevBSPTree::Polyhedra ZylQevBSPTree::GatherRegionForAllOutLeaves(ZylQevErrorTypes& oError,
                                                                    ZylQevBSPTreeNode* iStart) {
  return GatherRegionForAllLeaves(oError, MatterSide::kOut, iStart);
}

// After an error the returned list is empty, since the walk has not begun; `oError` tells this
// from a tree without such leaves.
ZylQevBSPTree::Polyhedra ZylQevBSPTree::GatherRegionForAllLeaves(ZylQevErrorTypes& oError, MatterSide iSide,
                                                                 ZylQevBSPTreeNode* iStart) {
  Polyhedra regions;
  oError = GatherRegions(*this, iStart, "ZylQevBSPTree::GatherRegionForAllLeaves",
                         [&](const ZylQevBSPTreeNode& node) { return IsLeafOfSide(node, iSide) ? &regions : nullptr; });
  return regions;
}

// Internal nodes count too, so the list holds a mother's region next to those of her children,
// which overlap it.
ZylQevBSPTree::Polyhedra ZylQevBSPTree::GatherRegionForAllNodes(ZylQevErrorTypes& oError, ZylQevBSPTreeNode* iStart) {
  Polyhedra regions;
  oError = GatherRegions(*this, iStart, "ZylQevBSPTree::GatherRegionForAllNodes",
                         [&](const ZylQevBSPTreeNode&) { return &regions; });
  return regions;
}

ZylQevErrorTypes ZylQevBSPTree::GatherRegionForAllNodes(ZylQevBSPTreeNode* iStart, Polyhedra& ioInLeaves,
                                                        Polyhedra& ioOutLeaves, Polyhedra& ioInternalNodes) try {
  const auto listFor = [&](const ZylQevBSPTreeNode& node) -> Polyhedra* {
    if (IsLeafOfSide(node, MatterSide::kIn)) return &ioInLeaves;
    if (IsLeafOfSide(node, MatterSide::kOut)) return &ioOutLeaves;
    // A leaf that is neither IN nor OUT goes into no list.
    return node.IsALeaf() ? nullptr : &ioInternalNodes;
  };
  // Every error code becomes `kFailure` here. The lists are appended to, so what they held before
  // stays.
  return GatherRegions(*this, iStart, "ZylQevBSPTree::GatherRegionForAllNodes", listFor) ? kFailure : kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTree::GatherRegionForAllNodes");
}
