#include "boolean/Merge.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "boolean/NodeBoundary.h"
#include "geometry/Parallel.h"
#include "geometry/PointTable.h"
#include "platform/system/Messages.h"
#include "tree/Walk.h"

namespace zyl {
namespace {

/// Makes a whole cell one side. The spatial partition in it stays, since later pieces will need it, and since the tree
/// and the host keep lists of its nodes.
void Fill(const Boolean& boolean, ZylQevBSPTreeNode& top, MatterSide side) {
  ForEachNode(&top, [&](ZylQevBSPTreeNode& node) {
    if (boolean.updatesVisu) DropBoundary(node, boolean.visuCallback);
    if (node.IsSpartialPartitionNode() && !node.IsALeaf()) return;
    if (boolean.visuCallback) {
      ForEachNode(&node, [&](ZylQevBSPTreeNode& dropped) { DropBoundary(dropped, boolean.visuCallback); });
    }
    std::ignore = node.SetLeaf(side);
  });
}

void SettleChild(const Boolean& boolean, const CoveredChild& child) {
  const MatterSide side = boolean.rule.SideUnder(child.cover);
  if (side == kMarked) {
    RelabelLeaves(*child.place.node, MatterSide::kIn, kMarked);
    return;
  }
  Fill(boolean, *child.place.node, side);
  if (boolean.updatesVisu && child.coveredMother) DropBoundary(*child.coveredMother, boolean.visuCallback);
}

void ReportChild(const CoveredChild& child, IntersectionReport& report) {
  const auto [node, spatialNode] = child.place;
  ForEachNode(node, [&](const ZylQevBSPTreeNode& below) { report.Add(below.GetVisuPolyhedron()); });
  if (child.coveredMother) report.Add(child.coveredMother->GetVisuPolyhedron());
  if (spatialNode) report.spatialNodes.push_back(node->IsSpartialPartitionNode() ? node : spatialNode);
}

void ClassifyNewLeaves(const Boolean& boolean, const std::vector<CoveredChild>& children, MergeOutcome& outcome) {
  if (boolean.onlyReports) {
    for (const CoveredChild& child : children) ReportChild(child, outcome.report);
    return;
  }
  for (const CoveredChild& child : children) {
    const ZylQevBSPTreeNode& node = *child.place.node;
    if (node.GetMatterSide() != boolean.rule.SideUnder(child.cover)) {
      outcome.isTreeModified = true;
      outcome.isVisuModified = true;
    }
    if (node.GetMother()) outcome.weakenedNodes.emplace_back(node.GetMother());
  }
  // A child costs about as much as a polygon.
  ForEach(children, ParallelFrom(children.size()), [&](const CoveredChild& child) { SettleChild(boolean, child); });
}

/// Hands the host's callback the leaves that a conversion grows and nothing of the boundary that it builds: a boolean
/// that keeps its boundary to itself still lets the host set the sides of its leaves.
class LeavesOnly final : public ZylQevBSPVisuCallback {
 public:
  explicit LeavesOnly(ZylQevBSPVisuCallback& ioHost) : m_Host(ioHost) {}

  void OnLeafCreated(ZylQevBSPPolygon* iFace, char iOrientation, signed char iSideOfFace,
                     MatterSide* ioMatterSide) override {
    m_Host.OnLeafCreated(iFace, iOrientation, iSideOfFace, ioMatterSide);
  }

 private:
  ZylQevBSPVisuCallback& m_Host;
};

/// Replaces the node by the subtree of the faces in its cell. After a failure it is a leaf on which the boolean acts.
/// Lists the nodes that buried faces have grown, and says how many nodes it has grown in all.
ZylQevErrorTypes Blossom(const Boolean& boolean, const Graft& graft, std::vector<HiddenBoundary>& oHidden,
                         ZylQevBSPTree::Growth& oGrowth) {
  ZylQevBSPTreeNode& leaf = *graft.place.node;
  const ZylQevBSPTreeNode* const spatialLeaf = leaf.IsSpartialPartitionNode() ? &leaf : graft.place.spatialNode;
  const MatterSide formerSide = boolean.rule.actsOnMatter ? MatterSide::kIn : MatterSide::kOut;
  if (!leaf.IsALeaf()) Fill(boolean, leaf, formerSide);

  ZylQevBSPConvertPolyhedronToTreeOperator converter(*graft.surface, boolean.selector);
  converter.SetTree(&boolean.tree, &leaf);
  converter.SetObjectFactory(boolean.factory);
  converter.SetSpatialNode(graft.place.spatialNode);
  converter.SetInputConvexity(graft.isConvex);
  converter.SetBuildVisu(boolean.updatesVisu);
  converter.SetInvertVisu(boolean.rule.inside == MatterSide::kOut);
  std::optional<LeavesOnly> leavesOnly;
  if (boolean.leafCallback && boolean.leafCallback != boolean.visuCallback) leavesOnly.emplace(*boolean.leafCallback);
  converter.SetVisuCallback(leavesOnly ? &*leavesOnly : boolean.visuCallback);
  if (const auto error = converter.Run()) {
    ForEachNode(&leaf, [&](ZylQevBSPTreeNode& grown) { DropBoundary(grown, boolean.visuCallback); });
    std::ignore = leaf.SetLeaf(formerSide);
    return Fail(error, "ZylQevBSPConvertPolyhedronToTreeOperator::Run");
  }
  std::uint32_t nbNodes = 0;
  ForEachNode(&leaf, [&](ZylQevBSPTreeNode& grown) {
    ++nbNodes;
    if (grown.IsALeaf()) {
      // A leaf that the host's callback left undetermined stays so.
      const MatterSide side = grown.GetMatterSide();
      if (side == MatterSide::kIn || side == MatterSide::kOut) {
        grown.SetMatterSide(side == MatterSide::kIn ? boolean.rule.inside : boolean.rule.outside);
      }
    } else {
      // Only a buried face shows nothing, and its boundary is not there to be kept current.
      const bool isShown = !boolean.updatesVisu || grown.GetVisuPolyhedron();
      grown.SetVisuIsTracked(boolean.updatesVisu && isShown);
      if (!isShown) oHidden.push_back({Share(&grown), graft.place.spatialNode});
    }
  });
  oGrowth = {spatialLeaf, nbNodes - 1};
  return kSuccess;
}

/// Grows the grafts, and tells the tree what the walk went through and what the grafts grew below each spatial leaf.
void Blossoming(const Boolean& boolean, const std::vector<Graft>& grafts, std::vector<ZylQevBSPTree::Growth>& visits,
                MergeOutcome& outcome) {
  if (grafts.empty()) {
    boolean.tree.NoteGrowth(visits);
    return;
  }
  outcome.isTreeModified = true;
  outcome.isVisuModified = true;
  std::size_t nbPolygons = 0;
  for (const Graft& graft : grafts) nbPolygons += graft.surface->GetNbPolygons();
  std::vector<std::vector<HiddenBoundary>> hidden(grafts.size());
  std::vector<ZylQevBSPTree::Growth> growth(grafts.size());
  const auto error = ForEachIndex(grafts.size(), ParallelFrom(nbPolygons),
                                  [&](std::size_t i) { return Blossom(boolean, grafts[i], hidden[i], growth[i]); });
  MoveAll(growth, visits);
  boolean.tree.NoteGrowth(visits);
  if (!outcome.blossomFailure) outcome.blossomFailure = error;
  for (std::vector<HiddenBoundary>& nodes : hidden) MoveAll(nodes, outcome.hidden);
}

}  // namespace

void RelabelLeaves(ZylQevBSPTreeNode& top, MatterSide from, MatterSide to) {
  ForEachNode(&top, [&](ZylQevBSPTreeNode& node) {
    if (node.IsALeaf() && node.GetMatterSide() == from) node.SetMatterSide(to);
    node.SetVisuIsTracked(false);
  });
}

void MergePiece(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece, const Place& start, ZylQevPerfo* spy,
                MergeOutcome& ioOutcome, const Arrival* arrival) {
  const PointScope points;
  ReachTheLeavesResult_t reached;
  {
    const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, "ReachTheLeaves");
    reached = ReachTheLeaves(boolean, piece, start, arrival);
  }
  MoveAll(reached.impactedSpatialNodes, ioOutcome.impactedSpatialNodes);
  MoveAll(reached.blankedNodes, ioOutcome.weakenedNodes);
  ioOutcome.report.Append(std::move(reached.report));
  ioOutcome.isVisuModified |= reached.isVisuModified;
  if (!ioOutcome.walkFailure) ioOutcome.walkFailure = reached.failure;
  {
    const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, "LeavesClassification");
    ClassifyNewLeaves(boolean, reached.children, ioOutcome);
  }
  if (!boolean.onlyReports) {
    const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, "Blossoming");
    Blossoming(boolean, reached.grafts, reached.visits, ioOutcome);
  }
}

}  // namespace zyl
