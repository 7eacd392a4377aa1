// Halving the spatial cells where booleans keep cutting, so that a piece crosses about as many planes late in a
// program as early on.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>
#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "geometry/Parallel.h"
#include "tree/Graft.h"
#include "tree/Regions.h"
#include "tree/Shown.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// A spatial leaf is weighed again after this many booleans have reached it: counting its nodes costs a walk.
constexpr std::uint32_t kBooleansBetweenCounts = 8;
/// A spatial leaf is halved beyond this many nodes below it, where the planes that a piece must cross cost more than a
/// halving. Smaller cells than that are cheap enough to cross that their halving does not repay itself within a program
/// of a few thousand moves.
constexpr std::uint32_t kBusyNodes = 3000;
/// Nor until this many booleans have reached it: a halving repays its cost over many later pieces, not over a few.
constexpr std::uint32_t kBooleansBeforeHalving = 32;
/// A cell is also left alone until its subtree has doubled since the cell was made, so that a boundary too dense for
/// any halving to thin is not rebuilt over and over.
constexpr std::uint32_t kGrowthBeforeHalving = 2;
/// Cells stop being halved when their longest side is this share of the tree's box.
constexpr double kSmallestCell = 1.0 / 1024;
/// Where the cut goes across the longest side, tried in turn until one is on no visible polygon.
constexpr std::array kCutPositions{0.5, 0.4375, 0.5625, 0.375, 0.625};
constexpr std::size_t kParallelFromCells = 2;

/// Stops counting beyond `limit`, so that a cell too dense to be halved costs no more than one that is.
std::uint32_t CountNodesBelow(const ZylQevBSPTreeNode& node,
                              std::uint32_t limit = std::numeric_limits<std::uint32_t>::max()) {
  std::uint32_t count = 0;
  for (const ZylQevBSPTreeNode* child : {node.GetLeftChild(), node.GetRightChild()}) {
    FindNode(child, [&](const ZylQevBSPTreeNode&) { return ++count > limit; });
  }
  return count;
}

std::size_t LongestSide(const ZylMathVector& size) {
  const std::size_t longer = size.y > size.x ? 1 : 0;
  return size.z > size[longer] ? 2 : longer;
}

/// Through the factory when there is one, so that the cut can be shared.
Ref<ZylQevBSPPlane> AxisPlane(ZylQevBSPObjectFactory* factory, const PlaneEquation& equation) {
  bool reversed = false;
  return factory ? Adopt(factory->GetPlane(equation, reversed, kQuantize)) : MakeRef<ZylQevBSPCartesianPlane>(equation);
}

/// A visible polygon in the cut would belong to no cell.
bool LiesOn(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane) {
  for (const ZylQevBSPPoint* vertex : polygon.GetVertices()) {
    if (!vertex || ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *vertex) != kOnPlane) return false;
  }
  return true;
}

/// The converter has given every node the boundary on its plane, as the graft of a boolean does, so a later boolean may
/// read a node without any as one that bounds nothing, and replace what it swallows by the faces of its piece.
void TrackBoundary(ZylQevBSPTreeNode& top) {
  ForEachNode(&top, [](ZylQevBSPTreeNode& node) {
    if (!node.IsALeaf()) node.SetVisuIsTracked(true);
  });
}

/// One cell of a spatial leaf, cut in two and rebuilt from its visible boundary. The old subtree stays in the tree
/// until the graft, so that a failure anywhere leaves the tree as it was.
class Halving {
 public:
  /// On the calling thread: regions are computed from the ancestors, which halvings share.
  Halving(ZylQevBSPTree& tree, ZylQevBSPTreeNode& cell) : m_Tree(tree), m_Cell(&cell) {
    if (!cell.IsRegionAvailable()) {
      cell.SetRegionIsUpToDate(false);
      if (cell.ComputeRegionAtNode(nullptr, tree.GetFactory()) != kSuccess) return;
    }
    ZylQevBSPTree::Polyhedra shown;
    CollectShown(&cell, shown);
    m_Shown = MakeRef<ZylQevBSPPolyhedron>(shown);
    m_IsReady = cell.IsRegionAvailable() && ChooseCut();
  }

  bool IsReady() const { return m_IsReady; }

  /// Reads the tree and builds apart from it, so halvings may run at the same time.
  void Build() {
    if (!m_IsReady) return;
    m_IsReady = false;
    ZylQevBSPObjectFactory* const factory = m_Tree.GetFactory();
    ZylQevBSPSplitPolyhedronByPlaneOpe splitter(m_Cut.plane.get(), m_Shown.get());
    splitter.SetObjectFactory(factory);
    if (splitter.Run() != kSuccess) return;
    ZylQevBSPPolyhedron* shownBehind = nullptr;
    ZylQevBSPPolyhedron* shownInFront = nullptr;
    splitter.GetResult(shownBehind, shownInFront);

    const Ref<ZylQevBSPTree> halves = MakeRef<ZylQevBSPTree>(factory);
    ZylQevBSPTreeNode& top = *halves->BuildRootNode();
    top.SetAttribute(m_Cell->GetAttribute());
    top.SetSpatialPartionFlag(true);
    top.SetBoundaryPolyhedron(m_Cell->GetBoundaryPolyhedron());
    top.Branch(m_Cut.plane.get(), MatterSide::kInternal, MatterSide::kInternal);
    m_Cut.split.StoreIn(top);
    if (!Fill(*halves, *top.GetLeftChild(), shownBehind) || !Fill(*halves, *top.GetRightChild(), shownInFront)) return;
    m_New = Uproot(*halves);
    m_IsReady = true;
  }

  /// Hangs the halves in place of the cell and answers them, or null when there is nothing to graft.
  ZylQevBSPTreeNode* Graft(ZylQevBSPVisuCallback* callback) const {
    if (!m_IsReady || !ReplaceUnderMother(*m_Cell, m_New.get())) return nullptr;
    if (callback) {
      callback->OnVisuPolygonsRemoved({m_Shown->GetPolygons().begin(), m_Shown->GetPolygons().end()});
      ZylQevBSPTree::Polyhedra shown;
      CollectShown(m_New.get(), shown);
      std::vector<ZylQevBSPPolygon*> fragments;
      for (const ZylQevBSPPolyhedron* part : shown)
        fragments.insert(fragments.end(), part->GetPolygons().begin(), part->GetPolygons().end());
      callback->OnVisuPolygonsAdded(fragments);
    }
    return m_New.get();
  }

 private:
  struct Cut {
    Ref<ZylQevBSPPlane> plane;
    RegionSplit split;
  };

  /// A plane across the longest side that cuts the region in two and meets no visible polygon.
  bool ChooseCut() {
    const ZylMathBox box = m_Cell->GetBoundaryPolyhedron()->GetEnclosure();
    const std::size_t axis = LongestSide(box.GetDiagonal());
    const double low = box.GetLowLimit()[axis];
    const double high = box.GetHighLimit()[axis];
    if (!(high - low > kSmallestCell * m_Tree.GetAABoundingBox().GetDiagonal()[axis])) return false;

    for (const double position : kCutPositions) {
      PlaneEquation equation{0, 0, 0, -(low + position * (high - low))};
      equation[axis] = 1;
      Cut cut{AxisPlane(m_Tree.GetFactory(), equation), {}};
      if (!cut.plane || cut.split.Compute(m_Cell->GetBoundaryPolyhedron(), cut.plane.get(), m_Tree.GetFactory())) {
        continue;
      }
      if (!cut.split.behind || !cut.split.inFront || !cut.split.cut) continue;
      bool isFree = true;
      for (const ZylQevBSPPolygon* polygon : m_Shown->GetPolygons()) isFree = isFree && !LiesOn(*polygon, *cut.plane);
      if (!isFree) continue;
      m_Cut = std::move(cut);
      return true;
    }
    return false;
  }

  /// Grows the half from its share of the boundary or, where there is none, gives it the side of the old subtree there.
  bool Fill(ZylQevBSPTree& halves, ZylQevBSPTreeNode& half, ZylQevBSPPolyhedron* shown) const {
    if (shown && shown->GetNbPolygons() > 0) {
      ZylQevBSPConvertPolyhedronToTreeOperator converter(*shown);
      converter.SetTree(&halves, &half);
      converter.SetObjectFactory(halves.GetFactory());
      converter.SetBuildVisu(true);
      if (converter.Run() != kSuccess) return false;
      TrackBoundary(half);
      return true;
    }
    // No boundary crosses the half, so any point inside it has the side of all of it.
    const ZylMathBox box = half.GetBoundaryPolyhedron()->GetEnclosure();
    const ZylMathPoint middle = box.GetLowLimit() + box.GetDiagonal() * 0.5;
    const ZylQevExtendedBool side = m_Tree.ClassifyPoint(middle);
    if (side != kTrue && side != kFalse) return false;
    half.SetMatterSide(side == kTrue ? MatterSide::kIn : MatterSide::kOut);
    return true;
  }

  ZylQevBSPTree& m_Tree;
  Ref<ZylQevBSPTreeNode> m_Cell;
  Ref<ZylQevBSPPolyhedron> m_Shown;
  Cut m_Cut;
  Ref<ZylQevBSPTreeNode> m_New;
  bool m_IsReady = false;
};

}  // namespace

std::vector<ZylQevBSPTreeNode*> ZylQevBSPTree::FindBusySpatialLeaves(
    const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves) {
  // The table is held only while it is read or written: the counts read subtrees that are this thread's own.
  struct Due {
    ZylQevBSPTreeNode* leaf;
    std::uint32_t limit;
  };
  std::vector<Due> due;
  {
    const std::lock_guard lock(m_SpatialLeavesMutex);
    for (ZylQevBSPTreeNode* impacted : iImpactedLeaves) {
      const auto found = impacted ? m_SpatialLeaves.find(impacted) : m_SpatialLeaves.end();
      if (found == m_SpatialLeaves.end() || impacted->IsALeaf() || !impacted->IsASpatialPartitionLeaf()) continue;
      SpatialLeaf& leaf = found->second;
      // A halving rebuilds from the visible boundary, which would undo what the booleans that left it stale did.
      if (leaf.isBoundaryStale) continue;
      ++leaf.booleans;
      if (++leaf.booleansSinceCount < kBooleansBetweenCounts || leaf.booleans < kBooleansBeforeHalving) continue;
      leaf.booleansSinceCount = 0;
      due.push_back({impacted, std::max(kBusyNodes, kGrowthBeforeHalving * leaf.nodesAtStart)});
    }
  }
  std::vector<ZylQevBSPTreeNode*> busy;
  for (const Due& leaf : due) {
    if (CountNodesBelow(*leaf.leaf, leaf.limit) > leaf.limit) busy.push_back(leaf.leaf);
  }
  return busy;
}

void ZylQevBSPTree::RefineBusySpatialLeaves(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves,
                                            ZylQevBSPVisuCallback* iCallback) {
  const std::vector<ZylQevBSPTreeNode*> busy = FindBusySpatialLeaves(iImpactedLeaves);
  if (busy.empty()) return;

  // Both cells of a leaf are halved, or neither: a spatial node with one spatial child would hide the other cell.
  std::vector<Halving> halvings;
  halvings.reserve(2 * busy.size());
  for (ZylQevBSPTreeNode* leaf : busy) {
    halvings.emplace_back(*this, *leaf->GetLeftChild());
    halvings.emplace_back(*this, *leaf->GetRightChild());
  }
  ForEach(halvings, kParallelFromCells, [](Halving& halving) { halving.Build(); });

  // The halves hang in this thread's own subtree; only the table is shared.
  std::vector<std::pair<ZylQevBSPTreeNode*, std::uint32_t>> kept;
  std::vector<ZylQevBSPTreeNode*> gone;
  std::vector<SpatialLeaf> made;
  for (std::size_t i = 0; i < busy.size(); ++i) {
    const Halving& left = halvings[2 * i];
    const Halving& right = halvings[2 * i + 1];
    if (!left.IsReady() || !right.IsReady()) {
      kept.emplace_back(busy[i], CountNodesBelow(*busy[i]));
      continue;
    }
    gone.push_back(busy[i]);
    for (ZylQevBSPTreeNode* halves : {left.Graft(iCallback), right.Graft(iCallback)}) {
      if (halves) made.push_back(SpatialLeaf{.node = Share(halves), .nodesAtStart = CountNodesBelow(*halves)});
    }
  }
  const std::lock_guard lock(m_SpatialLeavesMutex);
  for (const auto& [leaf, nodes] : kept) {
    if (const auto found = m_SpatialLeaves.find(leaf); found != m_SpatialLeaves.end())
      found->second.nodesAtStart = nodes;
  }
  for (const ZylQevBSPTreeNode* leaf : gone) m_SpatialLeaves.erase(leaf);
  for (SpatialLeaf& leaf : made) m_SpatialLeaves.try_emplace(leaf.node.get(), std::move(leaf));
}
