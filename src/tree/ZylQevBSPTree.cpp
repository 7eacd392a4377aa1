#include <zyl/tree/ZylQevBSPTree.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "tree/Shown.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// The subtrees this far below the start of a collection are walked whole, in parallel: under a stock's box and
/// partition, they are about its cells.
constexpr int kDepthOfTasks = 18;
/// The levels above them are shared out so many at a time, each subtree of a round collected in parallel in the same
/// way, so that no thread walks the upper levels of the partition alone.
constexpr int kDepthPerRound = 9;
/// A collection of the whole tree shares out its first round deeper: under a stock's box and partition, some 32
/// subtrees in place of 8, several for each thread. With 8, each thread took one, and the round waited for the thread
/// that woke last or met the most nodes that the moves left cold.
constexpr int kDepthOfFirstRound = 11;
constexpr std::size_t kParallelFromTasks = 8;

using PolyhedronList = InlineList<ZylQevBSPPolyhedron*, 1>;

/// A subtree to walk whole, or a run of polyhedra already collected in place.
struct CollectionTask {
  const ZylQevBSPTreeNode* node;
  bool isWhole;
  PolyhedronList shown;
};

/// Whether a subtree is so small that walking it costs less than a task: a node whose children are leaves or absent.
/// Under a small boundary's partition most cells are such.
bool IsTakenInPlace(const ZylQevBSPTreeNode& node) {
  const ZylQevBSPTreeNode* const left = node.GetLeftChild();
  const ZylQevBSPTreeNode* const right = node.GetRightChild();
  return (!left || left->IsALeaf()) && (!right || right->IsALeaf());
}

/// The share of a subtree: its tasks, and how many pieces they were cut from, the nodes `depth` levels down and those
/// above them that show something.
struct Shares {
  std::vector<CollectionTask> tasks;
  std::size_t nbPieces = 0;
};

/// Shares out the nodes of a subtree, in the order of `ForEachNode`: those `depth` levels down with their subtrees,
/// the others above them alone where they show something. The nodes above, and the small subtrees where `inPlace`, are
/// collected here, into runs between the subtrees left whole for the threads.
Shares ShareOut(const ZylQevBSPTreeNode* start, int depth, bool inPlace) {
  Shares shares;
  std::vector<CollectionTask>& tasks = shares.tasks;
  const auto takeInPlace = [&](const ZylQevBSPTreeNode& node) {
    if (!node.GetVisuPolyhedron()) return;
    if (tasks.empty() || tasks.back().isWhole) tasks.push_back({nullptr, false, {}});
    tasks.back().shown.push_back(node.GetVisuPolyhedron());
  };
  WalkStack<std::pair<const ZylQevBSPTreeNode*, int>> stack{{start, 0}};
  while (!stack.empty()) {
    const auto [node, level] = stack.back();
    stack.pop_back();
    if (!node) continue;
    shares.nbPieces += level == depth || node->GetVisuPolyhedron();
    if (level == depth) {
      if (inPlace && IsTakenInPlace(*node)) {
        ForEachNode(node, takeInPlace);
      } else {
        tasks.push_back({node, true, {}});
      }
      continue;
    }
    takeInPlace(*node);
    stack.insert(stack.end(), {{node->GetLeftChild(), level + 1}, {node->GetRightChild(), level + 1}});
  }
  return shares;
}

/// Appends the visible polyhedra of the subtree under `start` to `shown`, in the order of `ForEachNode`; the subtrees
/// `depthLeft` levels down are walked whole. This round shares out `depthOfRound` levels, the next ones
/// `kDepthPerRound`.
template <class List>
void CollectInto(const ZylQevBSPTreeNode* start, int depthLeft, int depthOfRound, bool inPlace, List& shown) {
  if (depthLeft == 0) {
    return ForEachNode(start, [&](const ZylQevBSPTreeNode& node) {
      if (node.GetVisuPolyhedron()) shown.push_back(node.GetVisuPolyhedron());
    });
  }
  const int depth = std::min(depthLeft, depthOfRound);
  Shares shares = ShareOut(start, depth, inPlace);
  std::vector<CollectionTask>& tasks = shares.tasks;
  // The threads take the loop wherever they took it when each piece was a task of its own, even for a single run, so
  // that the runs change where the work is done, never whether the threads are asked for.
  ForEach(tasks, shares.nbPieces < kParallelFromTasks ? kNeverParallel : 0, [&](CollectionTask& task) {
    if (task.isWhole) CollectInto(task.node, depthLeft - depth, kDepthPerRound, inPlace, task.shown);
  });
  std::size_t total = shown.size();
  for (const CollectionTask& task : tasks) total += task.shown.size();
  shown.reserve(total);
  for (const CollectionTask& task : tasks) {
    for (ZylQevBSPPolyhedron* const polyhedron : task.shown) shown.push_back(polyhedron);
  }
}

template <class Point>
ZylQevExtendedBool Classify(const ZylQevBSPTreeNode* root, const Point& point, bool fast,
                            const ZylQevBSPTree::DescentVisitor& visitor) {
  bool reachedIn = false;
  bool reachedOther = false;
  WalkStack<const ZylQevBSPTreeNode*> stack{root};
  while (!stack.empty()) {
    const ZylQevBSPTreeNode* const node = stack.back();
    stack.pop_back();
    if (!node) continue;

    ZylQevExtendedBool side = kUndecided;
    if (node->IsALeaf()) {
      (node->GetMatterSide() == MatterSide::kIn ? reachedIn : reachedOther) = true;
    } else if (const ZylQevBSPPlane* plane = node->GetPlane()) {
      side = fast ? ZylQevBSPPredicates::IsPointInFrontOfPlaneFast(*plane, point)
                  : ZylQevBSPPredicates::IsPointInFrontOfPlane(*plane, point);
    }
    if (visitor) visitor(node, side);
    if (side == kBehind || side == kOnPlane) stack.push_back(node->GetLeftChild());
    if (side == kInFront || side == kOnPlane) stack.push_back(node->GetRightChild());
  }
  if (reachedIn) return reachedOther ? kUndefined : kTrue;
  return reachedOther ? kFalse : kUndecided;
}

}  // namespace

ZylQevBSPTree::ZylQevBSPTree(const ZylMathOBB& iBox, ZylQevBSPObjectFactory* iFactory, MatterSide iInnerSide)
    : m_Factory(iFactory), m_Box(iBox) {
  const auto box = MakeRef<ZylQevBSPPolyhedron>(iBox, iFactory);
  if (box->GetNbPolygons() == 0) return;
  ZylQevBSPConvertPolyhedronToTreeOperator converter(*box);
  converter.SetTree(this, nullptr);
  converter.SetInputConvexity(true);
  if (converter.Run() != kSuccess) return;

  // No fit around the corners would be better than the box that they came from.
  m_PolyhedronToFit.reset();
  InitRegionAndHyperplanesForBoxTree(*box).SetMatterSide(iInnerSide);
}

ZylQevBSPTreeNode& ZylQevBSPTree::InitRegionAndHyperplanesForBoxTree(ZylQevBSPPolyhedron& iBox) {
  ZylQevBSPTreeNode* node = m_Root.get();
  for (std::size_t face = 0;; ++face) {
    node->SetBoundaryPolyhedron(&iBox);
    node->SetRegionIsUpToDate(true);
    if (node->IsALeaf()) return *node;
    node->SetSubHyperplane(iBox.GetPolygon(face));
    node = iBox.GetPolygonOrientation(face) == kOutward ? node->GetLeftChild() : node->GetRightChild();
  }
}

ZylQevBSPTree::~ZylQevBSPTree() {
  if (ZylQevBSPTreeNode* root = m_Root.detach()) std::ignore = ZylQevBSPTreeNode::FastKillSubTree(root);
}

ZylQevBSPTreeNode* ZylQevBSPTree::BuildRootNode() {
  if (!m_Root) m_Root = MakeRef<ZylQevBSPTreeNode>();
  return m_Root.get();
}

const ZylMathOBB& ZylQevBSPTree::GetOBB() const {
  const std::lock_guard lock(m_BoxMutex);
  if (m_PolyhedronToFit) m_Box = std::exchange(m_PolyhedronToFit, nullptr)->GetOBB();
  return m_Box;
}

void ZylQevBSPTree::SetOBB(const ZylMathOBB& iBox) {
  InvalidateAllRegions();
  m_Box = iBox;
  m_PolyhedronToFit.reset();
  if (m_Root) m_Root->SetBoundaryPolyhedron(MakeRef<ZylQevBSPPolyhedron>(m_Box, m_Factory).get());
}

void ZylQevBSPTree::SetOBBAsPolyhedron(ZylQevBSPPolyhedron* iPolyhedron) {
  // Held first: it may be one of the regions that go.
  m_PolyhedronToFit = iPolyhedron;
  if (!iPolyhedron) m_Box = {};
  InvalidateAllRegions();
  if (m_Root) m_Root->SetBoundaryPolyhedron(iPolyhedron);
}

void ZylQevBSPTree::InvalidateAllRegions() {
  ForEachNode(m_Root.get(), [](ZylQevBSPTreeNode& node) {
    node.SetRegionIsUpToDate(false);
    node.SetBoundaryPolyhedron(nullptr);
    node.SetSubHyperplane(nullptr);
  });
}

std::uint8_t ZylQevBSPTree::AreNodesRegionsUpToDate() const {
  return !FindNode(m_Root.get(), [](const ZylQevBSPTreeNode& node) { return !node.IsRegionUpToDate(); });
}

void ZylQevBSPTree::IterateOverNodeAndCallFunction(const NodeVisitor& iVisitor, ZylQevBSPTreeNode* iStart) const {
  FindNode(StartOrRoot(iStart), [&](ZylQevBSPTreeNode& node) {
    bool stop = false;
    iVisitor(&node, stop);
    return stop;
  });
}

ZylQevExtendedBool ZylQevBSPTree::ClassifyPoint(const ZylQevBSPPoint* iPoint, bool iFast,
                                                const DescentVisitor& iVisitor) const {
  return iPoint ? Classify(m_Root.get(), *iPoint, iFast, iVisitor) : kUndecided;
}

ZylQevExtendedBool ZylQevBSPTree::ClassifyPoint(const ZylMathPoint& iPoint, bool iFast,
                                                const DescentVisitor& iVisitor) const {
  return Classify(m_Root.get(), iPoint, iFast, iVisitor);
}

std::uint32_t ZylQevBSPTree::GetNbNodes() const {
  std::uint32_t count = 0;
  ForEachNode(m_Root.get(), [&](const ZylQevBSPTreeNode&) { ++count; });
  return count;
}

std::uint64_t ZylQevBSPTree::GetNbPolyhedralRegions() const {
  std::uint64_t count = 0;
  ForEachNode(m_Root.get(), [&](const ZylQevBSPTreeNode& node) { count += node.IsRegionAvailable(); });
  return count;
}

bool ZylQevBSPTree::IsEmpty() const {
  return !FindNode(m_Root.get(), [](const ZylQevBSPTreeNode& node) {
    return node.IsALeaf() && node.GetMatterSide() == MatterSide::kIn;
  });
}

void zyl::CollectShown(const ZylQevBSPTreeNode* iStart, ZylQevBSPTree::Polyhedra& ioPolyhedra) {
  // A whole tree's small cells are taken in place, and its first round is shared out deeper. A rebuild, which collects
  // one cell that the moves have just cut, keeps a task for each of its small pieces, and rounds of the same depth:
  // the moves measured slower with those taken in place.
  const bool isWhole = iStart && !iStart->GetMother();
  CollectInto(iStart, kDepthOfTasks, isWhole ? kDepthOfFirstRound : kDepthPerRound, isWhole, ioPolyhedra);
}

ZylQevErrorTypes ZylQevBSPTree::CollectVisuPolygon(Polyhedra& ioPolyhedra, ZylQevBSPTreeNode* iStart) const try {
  CollectShown(StartOrRoot(iStart), ioPolyhedra);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTree::CollectVisuPolygon");
}

ZylQevErrorTypes ZylQevBSPTree::Invert() try { return m_Root ? m_Root->InvertSubTree() : kFailure; } catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTree::Invert");
}
