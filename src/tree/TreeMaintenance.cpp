// The operations of ZylQevBSPTree that keep a tree small while booleans cut it.

#include <mutex>
#include <tuple>
#include <vector>

#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"
#include "tree/Shown.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFromRebuilds = 8;

bool IsMergeable(const ZylQevBSPTreeNode& node) {
  // The flag comes first: the children of a spatial node may belong to other threads.
  if (node.IsSpartialPartitionNode()) return false;
  const ZylQevBSPTreeNode* const left = node.GetLeftChild();
  const ZylQevBSPTreeNode* const right = node.GetRightChild();
  return left && right && left->IsALeaf() && right->IsALeaf() && left->GetMatterSide() == right->GetMatterSide();
}

void MergeUpwards(ZylQevBSPTreeNode* node) {
  for (; node && IsMergeable(*node); node = node->GetMother()) {
    node->SetMatterSide(node->GetLeftChild()->GetMatterSide());
    node->SetLeftChild(nullptr);
    node->SetRightChild(nullptr);
    node->SetPlane(nullptr);
    node->SetSubHyperplane(nullptr);
  }
}

/// A subtree on its way to be replaced by the conversion of its visible boundary.
class Rebuild {
 public:
  /// Computing a region writes to the ancestors, which other rebuilds share: one thread at a time.
  Rebuild(const ZylQevBSPTree& tree, ZylQevBSPTreeNode& top) : m_Factory(tree.GetFactory()), m_Old(&top) {
    ZylQevBSPTree::Polyhedra shown;
    CollectShown(&top, shown);
    if (shown.empty()) return;
    m_Boundary = MakeRef<ZylQevBSPPolyhedron>(shown);
    if (top.IsRegionAvailable()) return;
    top.SetRegionIsUpToDate(false);
    std::ignore = top.ComputeRegionAtNode(nullptr, m_Factory);  // Without a region, `Build` fails and says so.
  }

  /// Changes nothing in the tree, so rebuilds may do this at the same time.
  void Build() {
    if (!m_Boundary) return;
    ZylQevBSPConvertPolyhedronToTreeOperator converter(*m_Boundary);
    converter.SetObjectFactory(m_Factory);
    if (converter.Run() != kSuccess) return Complain("error in ZylQevBSPConvertPolyhedronToTreeOperator");

    const Ref<ZylQevBSPTree> tree = Adopt(converter.GetTree());
    tree->GetRootNode()->SetBoundaryPolyhedron(m_Old->GetBoundaryPolyhedron());
    ZylQevBSPVisuOperator visu(*tree, nullptr);
    if (visu.Run() != kSuccess) return Complain("error in ZylQevBSPVisuOperator");
    m_New = Uproot(*tree);
  }

  /// After a failure the old subtree stays.
  void Graft() const {
    if (m_New) ReplaceUnderMother(*m_Old, m_New.get());
  }

 private:
  static void Complain(const char* problem) {
    PrintLine("ZylQevBSPTree::RebuildOldTreeNode::<lambda_1>::operator () ", problem);
  }

  ZylQevBSPObjectFactory* m_Factory;
  Ref<ZylQevBSPTreeNode> m_Old;
  Ref<ZylQevBSPPolyhedron> m_Boundary;
  Ref<ZylQevBSPTreeNode> m_New;
};

}  // namespace

ZylQevErrorTypes ZylQevBSPTree::SimplifySameMatterSideLeaves(
    ZylQevBSPTreeNode* iStart, const std::unordered_set<ZylQevBSPTreeNode*>* iCandidates) try {
  // Merges free only leaves, so these stay alive until their turn; what becomes mergeable later is met on the way up.
  // The outcome is the same in any order.
  WalkStack<ZylQevBSPTreeNode*> mergeable;
  const auto consider = [&](ZylQevBSPTreeNode& node) {
    if (IsMergeable(node)) mergeable.push_back(&node);
  };
  if (iCandidates) {
    for (ZylQevBSPTreeNode* candidate : *iCandidates) {
      if (candidate) consider(*candidate);
    }
  } else {
    ForEachNode(StartOrRoot(iStart), consider);
  }
  for (ZylQevBSPTreeNode* node : mergeable) MergeUpwards(node);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTree::SimplifySameMatterSideLeaves");
}

void ZylQevBSPTree::SetTreeContainSpatialNodes(bool iContainsSpatialNodes) {
  m_ContainsSpatialNodes = iContainsSpatialNodes;
  FillSpatialTreeNodesSet();
}

void ZylQevBSPTree::FillSpatialTreeNodesSet() {
  ForEachNode(m_Root.get(), [&](ZylQevBSPTreeNode& node) {
    if (node.IsASpatialPartitionLeaf()) m_SpatialLeaves.try_emplace(&node, SpatialLeaf{Share(&node)});
  });
}

void ZylQevBSPTree::ForgetDetachedSpatialLeaves() {
  erase_if(m_SpatialLeaves, [](const auto& entry) { return entry.second.node->GetRefCount() == 0; });
}

void ZylQevBSPTree::SetBoundaryStale(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves) {
  const std::lock_guard lock(m_SpatialLeavesMutex);
  for (const ZylQevBSPTreeNode* impacted : iImpactedLeaves) {
    if (const auto found = m_SpatialLeaves.find(impacted); found != m_SpatialLeaves.end()) {
      found->second.isBoundaryStale = true;
    }
  }
}

void ZylQevBSPTree::SetBoundaryCurrent() {
  for (auto& [node, leaf] : m_SpatialLeaves) leaf.isBoundaryStale = false;
}

ZylQevErrorTypes ZylQevBSPTree::RebuildOldTreeNode(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves,
                                                   std::size_t iNbSteps) {
  std::vector<Rebuild> rebuilds;
  for (const ZylQevBSPTreeNode* impacted : iImpactedLeaves) {
    if (!impacted) continue;
    const auto found = m_SpatialLeaves.find(impacted);
    if (found == m_SpatialLeaves.end()) {
      return FailPlainly(kNotFound, "ZylQevBSPTree::RebuildOldTreeNode : can not retrieve node !");
    }
    SpatialLeaf& leaf = found->second;
    if (++leaf.booleansSinceRebuild <= iNbSteps) continue;
    leaf.booleansSinceRebuild = 0;
    // A rebuild from a stale boundary would undo what the booleans that left it stale did.
    if (leaf.isBoundaryStale) continue;
    // A rebuild may grow the subtree.
    leaf.nodesAtCount = 0;
    for (ZylQevBSPTreeNode* child : {leaf.node->GetLeftChild(), leaf.node->GetRightChild()}) {
      if (child) rebuilds.emplace_back(*this, *child);
    }
  }

  ForEach(rebuilds, kParallelFromRebuilds, [](Rebuild& rebuild) { rebuild.Build(); });
  for (const Rebuild& rebuild : rebuilds) rebuild.Graft();
  PrintLine("ZylQevBSPTree::RebuildOldTreeNode : NbRebuildNodes = ", rebuilds.size());
  return kSuccess;
}
