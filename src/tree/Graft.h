#pragma once

#include <zyl/tree/ZylQevBSPTree.h>

namespace zyl {

/// Hangs `successor` where `node` hangs under its mother, which releases `node`. False for a node without mother.
inline bool ReplaceUnderMother(ZylQevBSPTreeNode& node, ZylQevBSPTreeNode* successor) {
  ZylQevBSPTreeNode::MotherSide side{};
  ZylQevBSPTreeNode* const mother = node.GetMother(side);
  if (side == ZylQevBSPTreeNode::kLeft) mother->SetLeftChild(successor);
  if (side == ZylQevBSPTreeNode::kRight) mother->SetRightChild(successor);
  return side != ZylQevBSPTreeNode::kNoMother;
}

/// Takes all nodes out of a tree, which would take them apart when it dies.
inline Ref<ZylQevBSPTreeNode> Uproot(ZylQevBSPTree& tree) {
  Ref<ZylQevBSPTreeNode> root = Share(tree.GetRootNode());
  tree.SetRootNode(nullptr);
  return root;
}

/// Makes `node` a link of a convex cell's chain, with an OUT leaf outside the plane, and answers the leaf inside it.
inline ZylQevBSPTreeNode* CarveHalfSpace(ZylQevBSPTreeNode& node, ZylQevBSPPlane* plane, bool isInsideBehind,
                                         MatterSide inside) {
  node.Branch(plane, isInsideBehind ? inside : MatterSide::kOut, isInsideBehind ? MatterSide::kOut : inside);
  return isInsideBehind ? node.GetLeftChild() : node.GetRightChild();
}

}  // namespace zyl
