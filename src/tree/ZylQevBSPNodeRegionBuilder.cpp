#include <zyl/tree/ZylQevBSPNodeRegionBuilder.h>

#include <deque>
#include <utility>
#include <vector>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Graft.h"
#include "tree/Regions.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFromStaleNodes = 10;

/// Whether the plane misses the region and cuts off more than an OUT leaf.
bool IsRedundant(const ZylQevBSPTreeNode& node, const RegionSplit& split) {
  if (split.behind && split.inFront) return false;
  return (split.behind ? node.GetRightChild() : node.GetLeftChild())->GetMatterSide() != MatterSide::kOut;
}

/// Takes the regions down a tree: node by node while few are waiting, else all that wait in one parallel pass.
class RegionDescent {
 public:
  RegionDescent(ZylQevBSPObjectFactory* factory, bool force) : m_Factory(factory), m_Force(force) {}

  ZylQevErrorTypes Run(ZylQevBSPTreeNode& root) {
    Visit(root);
    while (!m_Queue.empty()) {
      if (const auto error = m_NbStale < kParallelFromStaleNodes ? StepOne() : StepAll()) return error;
    }
    return kSuccess;
  }

 private:
  /// A leaf is done once its mother is; an internal node waits for its turn.
  void Visit(ZylQevBSPTreeNode& node) {
    if (node.IsALeaf()) return node.SetRegionIsUpToDate(true);
    m_Queue.push_back(&node);
    m_NbStale += !node.IsRegionUpToDate();
  }

  void VisitChildren(const ZylQevBSPTreeNode& node) {
    Visit(*node.GetLeftChild());
    Visit(*node.GetRightChild());
  }

  static bool HasBothChildren(const ZylQevBSPTreeNode& node) { return node.GetLeftChild() && node.GetRightChild(); }

  bool NeedsSplit(const ZylQevBSPTreeNode& node) const {
    return m_Force || !node.GetSubHyperplane() || !node.GetLeftChild()->IsRegionUpToDate() ||
           !node.GetRightChild()->IsRegionUpToDate();
  }

  /// The child that has the whole region takes the node's place, which may free the node. A root stays.
  void Bypass(ZylQevBSPTreeNode& node, const RegionSplit& split) {
    ZylQevBSPTreeNode& heir = split.behind ? *node.GetLeftChild() : *node.GetRightChild();
    heir.SetBoundaryPolyhedron(node.GetBoundaryPolyhedron());
    ReplaceUnderMother(node, &heir);
    Visit(heir);
  }

  /// Unlike the parallel pass, this leaves alone whatever is up to date.
  ZylQevErrorTypes StepOne() {
    ZylQevBSPTreeNode& node = *m_Queue.front();
    m_Queue.pop_front();
    m_NbStale -= !node.IsRegionUpToDate();
    if (!HasBothChildren(node) || IsNull(node.GetBoundaryPolyhedron(), "pMotherPolyhedron")) return kFailure;

    if (NeedsSplit(node)) {
      RegionSplit split;
      const auto error = split.Compute(node.GetBoundaryPolyhedron(), node.GetPlane(), m_Factory);
      if (!split.behind && !split.inFront) return Fail(error ? error : kFailure, "PolyhedronSplitter Failed");
      if (IsRedundant(node, split)) {
        if (!node.GetMother()) PrintLine("@@@@@ Pb dans NodeRegionBuilder");
        Bypass(node, split);
        return kSuccess;
      }
      if (!node.IsRegionUpToDate()) node.SetSubHyperplane(split.cut.get());
      if (!node.GetLeftChild()->IsRegionUpToDate()) node.GetLeftChild()->SetBoundaryPolyhedron(split.behind.get());
      if (!node.GetRightChild()->IsRegionUpToDate()) node.GetRightChild()->SetBoundaryPolyhedron(split.inFront.get());
    }
    node.SetRegionIsUpToDate(true);
    VisitChildren(node);
    return kSuccess;
  }

  /// The tasks only read the tree; their results are stored afterwards, in order.
  ZylQevErrorTypes StepAll() {
    const std::deque<ZylQevBSPTreeNode*> nodes = std::exchange(m_Queue, {});
    m_NbStale = 0;
    std::vector<RegionSplit> splits(nodes.size());
    if (const auto error = ForEachIndex(nodes.size(), kParallelFromStaleNodes,
                                        [&](std::size_t i) { return SplitIfNeeded(*nodes[i], splits[i]); })) {
      return error;
    }

    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const bool wasSplit = splits[i].behind || splits[i].inFront;
      if (wasSplit && IsRedundant(*nodes[i], splits[i])) {
        PrintError("CC Region Unsuppported yet in SimplifyMode...");
        Bypass(*nodes[i], splits[i]);
        continue;
      }
      if (wasSplit) splits[i].StoreIn(*nodes[i]);
      nodes[i]->SetRegionIsUpToDate(true);
      VisitChildren(*nodes[i]);
    }
    return kSuccess;
  }

  ZylQevErrorTypes SplitIfNeeded(const ZylQevBSPTreeNode& node, RegionSplit& split) const {
    if (!HasBothChildren(node)) return kFailure;
    if (!node.IsRegionAvailable()) {
      return FailPlainly(kFailure, "Null pMotherPolyhedron in ZylQevBSPNodeRegionBuilder::ComputeNodesRegions at ",
                         __LINE__);
    }
    if (!NeedsSplit(node)) return kSuccess;
    if (const auto error = split.Compute(node.GetBoundaryPolyhedron(), node.GetPlane(), m_Factory)) {
      return FailPlainly(error, "ZylQevBSPNodeRegionBuilder::ComputeNodesRegions::<lambda_2>::operator ()",
                         " : error in PolyhedronSplitter.Run !!!");
    }
    return kSuccess;
  }

  ZylQevBSPObjectFactory* m_Factory;
  bool m_Force;
  std::deque<ZylQevBSPTreeNode*> m_Queue;
  std::size_t m_NbStale = 0;  ///< How many nodes of the queue are not up to date.
};

}  // namespace

ZylQevErrorTypes ZylQevBSPNodeRegionBuilder::Run() try {
  if (!m_Tree) return kFailure;
  if (m_ForceUpdate || !m_Tree->AreNodesRegionsUpToDate()) {
    if (!m_Tree->GetRootNode()) return Fail(kFailure, "ZylQevBSPNodeRegionBuilder::Run");
    if (const auto error = ComputeNodesRegions(*m_Tree->GetRootNode())) {
      return Fail(error, "ZylQevBSPNodeRegionBuilder::ComputeNodesRegions");
    }
  }
  return m_Simplify ? m_Tree->SimplifySameMatterSideLeaves() : kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPNodeRegionBuilder::Run");
}

ZylQevErrorTypes ZylQevBSPNodeRegionBuilder::ComputeNodesRegions(ZylQevBSPTreeNode& ioRoot) {
  m_Simplify = true;
  return RegionDescent(m_Factory, m_ForceUpdate).Run(ioRoot);
}
