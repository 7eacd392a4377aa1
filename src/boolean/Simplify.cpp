#include "boolean/Simplify.h"

#include <tuple>

#include "boolean/Side.h"
#include "tree/Graft.h"
#include "tree/Walk.h"

namespace zyl {
namespace {

/// Regions are computed from the top down, so there is none below a node that has never had one.
void ForgetRegions(ZylQevBSPTreeNode& top) {
  WalkStack<ZylQevBSPTreeNode*> stack{&top};
  while (!stack.empty()) {
    ZylQevBSPTreeNode& node = *stack.back();
    stack.pop_back();
    if (!node.IsRegionAvailable() && !node.IsRegionUpToDate()) continue;
    node.SetBoundaryPolyhedron(nullptr);
    node.SetSubHyperplane(nullptr);
    node.SetRegionIsUpToDate(false);
    if (!node.IsALeaf()) stack.insert(stack.end(), {node.GetLeftChild(), node.GetRightChild()});
  }
}

/// A node beside a leaf that shows nothing has that leaf's side on both faces of its plane. The cells of the subtree
/// that the plane bounds are therefore of that side, and no other cell grows when the plane goes.
void Bypass(ZylQevBSPTreeNode& node) {
  const Side side = node.GetLeftChild()->IsALeaf() ? kFront : kRear;
  const Ref<ZylQevBSPTreeNode> heir = Share(Child(node, side));
  node.GetMother()->SetRegionIsUpToDate(false);
  ForgetRegions(*heir);
  node.SetLeftChild(nullptr);
  node.SetRightChild(nullptr);
  ReplaceUnderMother(node, heir.get());
}

}  // namespace

void Simplify(const std::vector<Ref<ZylQevBSPTreeNode>>& candidates) {
  for (const Ref<ZylQevBSPTreeNode>& candidate : candidates) {
    // A candidate that has gone already is a leaf by now.
    for (ZylQevBSPTreeNode* node = candidate.get(); node && !node->IsALeaf(); node = node->GetMother()) {
      const ZylQevBSPTreeNode& left = *node->GetLeftChild();
      const ZylQevBSPTreeNode& right = *node->GetRightChild();
      if (node->IsSpartialPartitionNode() || (!left.IsALeaf() && !right.IsALeaf())) break;
      if (left.IsALeaf() != right.IsALeaf()) {
        if (node->IsVisuTracked() && !node->GetVisuPolyhedron() && node->GetMother()) Bypass(*node);
        break;
      }
      if (left.GetMatterSide() != right.GetMatterSide()) break;
      std::ignore = node->SetLeaf(left.GetMatterSide());
    }
  }
}

}  // namespace zyl
