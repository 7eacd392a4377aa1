#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>

#include <array>
#include <cstddef>
#include <utility>

#include <tbb/parallel_for_each.h>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/geometry/ZylQevIsParallelismDisabled.h>
#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Regions.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

constexpr const char* kTimerCategory = "ZylQevBSPVisuOperator";
/// A node that a walk has yet to visit, and its depth: the failure of the shallowest node is answered.
struct Visit {
  ZylQevBSPTreeNode* node;
  std::size_t depth;
};

bool IsInternal(const ZylQevBSPTreeNode* node) { return node && !node->IsALeaf(); }

bool HasRegion(const ZylQevBSPTreeNode* node) { return node && node->IsRegionAvailable(); }

/// Whether the node already has its sub-hyperplane, and the walk all that it needs to go on.
bool IsSplit(const ZylQevBSPTreeNode& node) {
  const auto isReady = [](const ZylQevBSPTreeNode* child) { return !IsInternal(child) || HasRegion(child); };
  return HasRegion(&node) && node.IsRegionUpToDate() && node.GetSubHyperplane() && isReady(node.GetLeftChild()) &&
         isReady(node.GetRightChild());
}

/// The parts of a node's region that its children need: an internal child splits its own in turn, and a spatial node
/// keeps it. A leaf's part would only be forgotten (`ForgetSplitRegions`), and building it costs as much as an internal
/// child's. `kOnPlane` for both, `kUndecided` for neither.
ZylQevExtendedBool PartsNeeded(const ZylQevBSPTreeNode& node) {
  const auto needs = [](const ZylQevBSPTreeNode* child) {
    return child && (!child->IsALeaf() || child->IsSpartialPartitionNode());
  };
  const bool behind = needs(node.GetLeftChild());
  const bool inFront = needs(node.GetRightChild());
  if (behind == inFront) return behind ? kOnPlane : kUndecided;
  return behind ? kBehind : kInFront;
}

/// Whether an ancestor lies in the same plane, and so shows all that there is on it.
bool RepeatsAncestorPlane(const ZylQevBSPTreeNode& node, bool crossesRegion) {
  // Such a plane only touches the region, which spares the nodes whose plane crosses it the climb.
  if (crossesRegion) return false;
  for (const ZylQevBSPTreeNode* ancestor = node.GetMother(); ancestor; ancestor = ancestor->GetMother()) {
    if (ZylQevBSPPredicates::ArePlanesCoincident(*ancestor->GetPlane(), *node.GetPlane()) == kTrue) return true;
  }
  return false;
}

/// The sub-hyperplane itself also caps regions, which must not receive the vertices that a closure inserts.
void AddBorder(ZylQevBSPPolyhedron& shown, const ZylQevBSPPolyhedron* pieces, char orientation,
               const ZylQevBSPPolygon* subHyperplane) {
  if (!pieces) return;
  for (ZylQevBSPPolygon* piece : pieces->GetPolygons()) {
    shown.AddAPolygon(piece == subHyperplane ? CopyOf(*piece) : Share(piece), orientation);
  }
}

}  // namespace

namespace {

/// Splits the node's region for its children and gives the node its sub-hyperplane. Writes to the node and to its
/// children's regions only, so the nodes of a level may be done at the same time. Tells through `oCrossed` whether the
/// plane crossed the region.
ZylQevErrorTypes SplitNode(ZylQevBSPTreeNode& node, ZylQevBSPObjectFactory* factory, bool& oCrossed) {
  // A node that is split already has both children's parts where its plane crosses the region.
  oCrossed = HasRegion(node.GetLeftChild()) && HasRegion(node.GetRightChild());
  if (const auto error = IsSplit(node) ? kSuccess : SplitRegionOf(node, factory, PartsNeeded(node), &oCrossed)) {
    return Fail(error, "ZylQevBSPUtilities::ComputeSubHyperPlaneAtNode");
  }
  return kSuccess;
}

/// Gives a split node the parts of its sub-hyperplane that lie on the border. Reads the planes and sides of the
/// subtree alone and writes to the node's visu polyhedron alone, so it may run while the nodes below are split and
/// classified. A bare node has nothing to show.
ZylQevErrorTypes ClassifyNode(ZylQevBSPTreeNode& node, ZylQevBSPObjectFactory* factory, bool isBare, bool crossed) {
  ZylQevBSPPolygon* const subHyperplane = node.GetSubHyperplane();
  if (!subHyperplane || isBare || RepeatsAncestorPlane(node, crossed)) return kSuccess;

  const auto face = MakeRef<ZylQevBSPPolyhedron>();
  face->AddAPolygon(subHyperplane, kOutward);
  ZylQevBSPClassifyPolyhedronInTreeOpe classifier(face.get(), &node);
  classifier.SetObjectFactory(factory);
  classifier.SetBorderOnly();
  if (const auto error = classifier.Run()) return Fail(error, "ZylQevBSPClassifyPolyhedronInTreeOpe::Run");

  auto shown = MakeRef<ZylQevBSPPolyhedron>();
  AddBorder(*shown, classifier.GetOnBorderWithSameOrientationParts(), kOutward, subHyperplane);
  AddBorder(*shown, classifier.GetOnBorderWithOppositeOrientationParts(), kInward, subHyperplane);
  if (shown->GetNbPolygons() > 0) node.SetVisuPolyhedron(std::move(shown));
  return kSuccess;
}

/// The internal children whose cells are not empty.
WalkStack<ZylQevBSPTreeNode*> ChildrenToSplit(const ZylQevBSPTreeNode& node) {
  WalkStack<ZylQevBSPTreeNode*> children;
  for (ZylQevBSPTreeNode* child : {node.GetLeftChild(), node.GetRightChild()}) {
    if (IsInternal(child) && HasRegion(child)) children.push_back(child);
  }
  return children;
}

/// Whether the booleans have kept the internal node current without a visu polyhedron, which proves that no boundary
/// lies on its plane. Read before its old boundary goes.
bool IsBare(const ZylQevBSPTreeNode& node) {
  return !node.IsALeaf() && node.IsVisuTracked() && !node.GetVisuPolyhedron();
}

/// Drops the old boundary of the children that the walk does not visit once the node is split: the leaves, and the
/// internal children of an empty cell with all their subtree.
void ClearUnvisitedChildren(const ZylQevBSPTreeNode& node) {
  for (ZylQevBSPTreeNode* child : {node.GetLeftChild(), node.GetRightChild()}) {
    if (!child || (IsInternal(child) && HasRegion(child))) continue;
    ForEachNode(child, [](ZylQevBSPTreeNode& below) { below.SetVisuPolyhedron(nullptr); });
  }
}

/// Once a node has been split, neither its region nor those of its leaves serve the nodes below; together over the
/// whole tree they would weigh several times the tree. The root keeps the box, and a spatial node its region.
void ForgetSplitRegions(ZylQevBSPTreeNode& node, const ZylQevBSPTree& tree) {
  const auto forget = [](ZylQevBSPTreeNode* cell) {
    if (!cell || cell->IsSpartialPartitionNode()) return;
    cell->SetBoundaryPolyhedron(nullptr);
    cell->SetRegionIsUpToDate(false);
  };
  if (&node != tree.GetRootNode()) forget(&node);
  for (ZylQevBSPTreeNode* child : {node.GetLeftChild(), node.GetRightChild()}) {
    if (!IsInternal(child)) forget(child);
  }
}

}  // namespace

ZylQevErrorTypes ZylQevBSPVisuOperator::Run() try {
  PrintLine("\t--> Passage dans ZylQevBSPVisuOperator::Run");
  if (const auto error = ComputeVisu()) return Fail(error, "ZylQevBSPVisuOperator::ComputeVisu");
  if (m_RemoveExistingVisu) m_Tree->SetBoundaryCurrent();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPVisuOperator::Run");
}

ZylQevErrorTypes ZylQevBSPVisuOperator::ComputeVisu() {
  const ZylQevPerfoScopedTimer timer(m_Spy, kTimerCategory, "ComputeVisu");
  if (const auto error = ComputeVisuFromSHPClassification()) {
    return Fail(error, "ZylQevBSPVisuOperator::ComputeVisuFromSHPClassification");
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPVisuOperator::ComputeVisuFromSHPClassification() {
  ZylQevBSPTreeNode* root = m_Tree->GetRootNode();
  if (!IsInternal(root)) {
    if (root && m_RemoveExistingVisu) root->SetVisuPolyhedron(nullptr);
    return kSuccess;
  }
  // A node needs only its own region, which its mother's split made, so each subtree goes on as soon as its top is
  // split: no level waits for the slowest node of the one above, and the children start before the node's own
  // classification, the longest near the root, where there are few nodes to share among the threads. A node's regions
  // go before its children start, so that none of them can reach one that is being forgotten. The old boundary goes
  // node by node in the same walk, since no node's classification reads another's: a walk of its own would go through
  // the whole tree once more, and its last subtrees would keep the threads waiting before the first split.
  FirstFailure failure;
  const auto visit = [&](const Visit& at, auto&& goOn) {
    ZylQevBSPTreeNode& node = *at.node;
    const bool isBare = m_RemoveExistingVisu && IsBare(node);
    if (m_RemoveExistingVisu) node.SetVisuPolyhedron(nullptr);
    bool crossed = false;
    const ZylQevErrorTypes split = SplitNode(node, m_Factory, crossed);
    failure.Note(split, at.depth);
    const WalkStack<ZylQevBSPTreeNode*> children = ChildrenToSplit(node);
    if (m_RemoveExistingVisu) ClearUnvisitedChildren(node);
    ForgetSplitRegions(node, *m_Tree);
    for (ZylQevBSPTreeNode* child : children) goOn(Visit{child, at.depth + 1});
    if (!split) failure.Note(ClassifyNode(node, m_Factory, isBare, crossed), at.depth);
  };
  const std::array start{Visit{root, 0}};
  if (ZylQevIsParallelismDisabled()) {
    WalkStack<Visit> stack(start.begin(), start.end());
    while (!stack.empty()) {
      const Visit next = stack.back();
      stack.pop_back();
      visit(next, [&](const Visit& child) { stack.push_back(child); });
    }
  } else {
    const ParallelSection section;
    tbb::parallel_for_each(start.begin(), start.end(), [&](const Visit& next, tbb::feeder<Visit>& feeder) {
      visit(next, [&](const Visit& child) { feeder.add(child); });
    });
  }
  return failure.Code();
}
