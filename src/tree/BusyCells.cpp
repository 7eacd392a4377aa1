// Halving the spatial cells where booleans keep cutting, so that a piece crosses about as many planes late in a
// program as early on.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>

#include "geometry/Parallel.h"
#include "tree/Graft.h"
#include "tree/Regions.h"
#include "tree/SubtreeCut.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// A spatial leaf is weighed again after this many booleans have reached it: counting its nodes costs a walk.
constexpr std::uint32_t kBooleansBetweenCounts = 8;
/// A spatial leaf is halved beyond this many nodes below it. A halving divides only the nodes whose cells its plane
/// crosses, so that even a small cell repays it with the planes that later pieces no longer cross.
constexpr std::uint32_t kBusyNodes = 200;
/// Nor until this many booleans have reached it: a cell that few pieces reach does not repay a halving.
constexpr std::uint32_t kBooleansBeforeHalving = 16;
/// A half of a busy cell lies where pieces have kept arriving, so it is weighed sooner.
constexpr std::uint32_t kBooleansBeforeHalvingAHalf = 8;
/// A cell is also left alone until its subtree has doubled since the cell was made, so that a boundary too dense for
/// any halving to thin is not cut over and over.
constexpr std::uint32_t kGrowthBeforeHalving = 2;
/// Unless the booleans' walks have gone through this many times its nodes since the cell was made: it is then halved
/// as soon as it has grown. There the pieces go down through the fronts of the moves before them before they find that
/// they swallow them, as in a dense raster, and a halving spares each later piece the nodes of the half that it does
/// not reach; a cell walked through so often is likely to be walked through as often again. Where the pieces pass by
/// most of a cell's nodes, as the passes of a sparser raster do, a halving costs more than the walks that it spares.
/// Four times over is already rare there, and below that the halvings of a sparse raster begin to cost more than they
/// spare.
constexpr std::uint64_t kWalksBeforeHalvingSooner = 4;
/// Nor until the booleans that reached it since it was made have left this many nodes in it each, on average. The
/// more parts a cell's planes divide a piece into, the more nodes it leaves and the more its merge costs: that is what
/// a halving saves the pieces that follow. A cylinder looping over a few floors reaches its cells as often as a
/// finishing raster does, but leaves only a few nodes each, and halving them costs more than it saves. The denser a
/// raster, the fewer nodes each of its booleans leaves, so a higher share would take from dense rasters the halvings
/// that they most need.
constexpr std::uint32_t kNodesPerBoolean = 5;
/// Cells stop being halved when their longest side is this share of the tree's box.
constexpr double kSmallestCell = 1.0 / 1024;
/// Where the cut goes across the longest side, tried in turn until one is on no visible polygon.
constexpr std::array kCutPositions{0.5, 0.4375, 0.5625, 0.375, 0.625};
constexpr std::size_t kParallelFromCells = 2;

/// The size beyond which a cell is busy, at most what a count can reach.
std::uint32_t BusyLimit(std::uint32_t nodesAtStart, std::uint32_t booleans, bool isWalkedThrough) {
  const std::uint64_t growth = isWalkedThrough ? 1 : kGrowthBeforeHalving;
  const std::uint64_t limit = std::max(
      {std::uint64_t{kBusyNodes}, growth * nodesAtStart, nodesAtStart + std::uint64_t{kNodesPerBoolean} * booleans});
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::uint32_t>::max()));
}

/// Whether the booleans' walks have gone through the leaf's subtree often enough since it was made for a halving to
/// repay itself before the subtree has doubled.
bool IsWalkedThrough(std::uint64_t visits, std::uint32_t nodesAtCount, std::uint32_t nodesAtStart) {
  return visits >= kWalksBeforeHalvingSooner * std::uint64_t{nodesAtCount != 0 ? nodesAtCount : nodesAtStart};
}

/// Stops counting beyond `limit`, so that a cell too dense to be halved costs no more than one that is.
std::uint32_t CountNodesBelow(const ZylQevBSPTreeNode& node,
                              std::uint32_t limit = std::numeric_limits<std::uint32_t>::max()) {
  std::uint32_t count = 0;
  for (const ZylQevBSPTreeNode* child : {node.GetLeftChild(), node.GetRightChild()}) {
    FindNode(child, [&](const ZylQevBSPTreeNode&) { return ++count > limit; });
  }
  return count;
}

/// A spatial leaf to count, and the count beyond which the answer does not matter.
struct Due {
  ZylQevBSPTreeNode* leaf;
  std::uint32_t limit;
};

constexpr std::uint32_t kAll = std::numeric_limits<std::uint32_t>::max();

std::vector<std::uint32_t> CountBelow(const std::vector<Due>& leaves) {
  std::vector<std::uint32_t> counts;
  counts.reserve(leaves.size());
  for (const auto& [leaf, limit] : leaves) counts.push_back(CountNodesBelow(*leaf, limit));
  return counts;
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

bool ShowsOn(const ZylQevBSPTreeNode& cell, const ZylQevBSPPlane& plane) {
  return FindNode(&cell, [&](const ZylQevBSPTreeNode& node) {
    const ZylQevBSPPolyhedron* const shown = node.GetVisuPolyhedron();
    return shown && std::ranges::any_of(shown->GetPolygons(),
                                        [&](const ZylQevBSPPolygon* polygon) { return LiesOn(*polygon, plane); });
  });
}

/// One cell of a spatial leaf, cut in two along a plane: the nodes whose cell the plane crosses are divided, and the
/// subtrees on one side move whole under the new nodes. The old subtree stays in the tree until the graft, so that a
/// failure anywhere leaves the tree as it was.
class Halving {
 public:
  /// On the calling thread: regions are computed from the ancestors, which halvings share.
  Halving(ZylQevBSPTree& tree, ZylQevBSPTreeNode& cell) : m_Tree(tree), m_Cell(&cell) {
    if (!cell.IsRegionAvailable()) {
      cell.SetRegionIsUpToDate(false);
      if (cell.ComputeRegionAtNode(nullptr, tree.GetFactory()) != kSuccess) return;
    }
    m_IsReady = cell.IsRegionAvailable() && cell.GetMother() && ChooseCut();
  }

  bool IsReady() const { return m_IsReady; }

  /// Reads the tree and builds apart from it, so halvings may run at the same time.
  void Build() {
    if (!m_IsReady) return;
    m_IsReady = false;
    m_Subtrees.emplace(*m_Cut.plane, m_Tree.GetFactory());
    if (m_Subtrees->Run(*m_Cell, *m_Cell->GetBoundaryPolyhedron(), *m_Cut.split.cut) != kSuccess) return;

    m_New = MakeRef<ZylQevBSPTreeNode>();
    m_New->SetAttribute(m_Cell->GetAttribute());
    m_New->SetSpatialPartionFlag(true);
    m_New->SetBoundaryPolyhedron(m_Cell->GetBoundaryPolyhedron());
    // The two new children only hold the places of the halves until the graft.
    m_New->Branch(m_Cut.plane.get(), MatterSide::kInternal, MatterSide::kInternal);
    m_Cut.split.StoreIn(*m_New);
    m_IsReady = true;
  }

  /// Hangs the halves in place of the cell and answers them, or null when there is nothing to graft.
  ZylQevBSPTreeNode* Graft(ZylQevBSPVisuCallback* callback) {
    if (!m_IsReady) return nullptr;
    m_IsReady = false;
    const std::array<Ref<ZylQevBSPTreeNode>, 2> halves = m_Subtrees->Graft();
    // Each half's cell is the region that the split of the cell gave it, whether the half is new or moved.
    m_New->SetLeftChild(halves[0].get());
    m_New->SetRightChild(halves[1].get());
    ReplaceUnderMother(*m_Cell, m_New.get());
    if (callback && !m_Subtrees->GetCutPolygons().empty()) {
      callback->OnVisuPolygonsRemoved(m_Subtrees->GetCutPolygons());
      callback->OnVisuPolygonsAdded(m_Subtrees->GetPieces());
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
      if (!cut.split.behind || !cut.split.inFront || !cut.split.cut || ShowsOn(*m_Cell, *cut.plane)) continue;
      m_Cut = std::move(cut);
      return true;
    }
    return false;
  }

  ZylQevBSPTree& m_Tree;
  Ref<ZylQevBSPTreeNode> m_Cell;
  Cut m_Cut;
  std::optional<SubtreeCut> m_Subtrees;
  Ref<ZylQevBSPTreeNode> m_New;
  bool m_IsReady = false;
};

}  // namespace

std::vector<ZylQevBSPTreeNode*> ZylQevBSPTree::FindBusySpatialLeaves(
    const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves) {
  // The table is held only while it is read or written: the counts read subtrees that are this thread's own.
  std::vector<Due> due;
  std::vector<Due> firstReached;
  {
    const std::lock_guard lock(m_SpatialLeavesMutex);
    for (ZylQevBSPTreeNode* impacted : iImpactedLeaves) {
      const auto found = impacted ? m_SpatialLeaves.find(impacted) : m_SpatialLeaves.end();
      if (found == m_SpatialLeaves.end() || impacted->IsALeaf() || !impacted->IsASpatialPartitionLeaf()) continue;
      SpatialLeaf& leaf = found->second;
      // The cut must meet no visible polygon, which only a current boundary can tell.
      if (leaf.isBoundaryStale) continue;
      // The first boolean that reaches a cell of the first partition gives it the solid that the stock starts with,
      // which halving would not thin: a mesh stock fills its cells with planes that no piece has brought.
      if (++leaf.booleans == 1 && leaf.nodesAtStart == 0) firstReached.push_back({impacted, kAll});
      const std::uint32_t booleansBefore = leaf.isHalf ? kBooleansBeforeHalvingAHalf : kBooleansBeforeHalving;
      if (++leaf.booleansSinceCount < kBooleansBetweenCounts || leaf.booleans < booleansBefore) continue;
      leaf.booleansSinceCount = 0;
      const std::uint32_t limit = BusyLimit(leaf.nodesAtStart, leaf.booleans,
                                            IsWalkedThrough(leaf.visits, leaf.nodesAtCount, leaf.nodesAtStart));
      // A count would answer the same below the limit, and walk a subtree that is mostly far from the cache.
      if (leaf.nodesAtCount != 0 && std::uint64_t{leaf.nodesAtCount} + leaf.grownSinceCount <= limit) continue;
      due.push_back({impacted, limit});
    }
  }
  const std::vector<std::uint32_t> atStart = CountBelow(firstReached);
  const std::vector<std::uint32_t> counts = CountBelow(due);
  std::vector<ZylQevBSPTreeNode*> busy;
  if (firstReached.empty() && due.empty()) return busy;
  const std::lock_guard lock(m_SpatialLeavesMutex);
  for (std::size_t i = 0; i < firstReached.size(); ++i) {
    const auto found = m_SpatialLeaves.find(firstReached[i].leaf);
    if (found != m_SpatialLeaves.end() && found->second.nodesAtStart == 0) found->second.nodesAtStart = atStart[i];
  }
  // A busy leaf is halved, or counted again when it cannot be.
  for (std::size_t i = 0; i < due.size(); ++i) {
    if (counts[i] > due[i].limit) {
      busy.push_back(due[i].leaf);
    } else if (const auto found = m_SpatialLeaves.find(due[i].leaf); found != m_SpatialLeaves.end()) {
      found->second.nodesAtCount = counts[i];
      found->second.grownSinceCount = 0;
    }
  }
  return busy;
}

void ZylQevBSPTree::NoteGrowth(std::span<const Growth> iGrowth) {
  const std::lock_guard lock(m_SpatialLeavesMutex);
  // The grafts of one cell come one after the other.
  const ZylQevBSPTreeNode* last = nullptr;
  SpatialLeaf* leaf = nullptr;
  for (const auto& [spatialLeaf, nbNodes, nbVisits] : iGrowth) {
    if (nbNodes == 0 && nbVisits == 0) continue;
    if (spatialLeaf != last) {
      last = spatialLeaf;
      const auto found = spatialLeaf ? m_SpatialLeaves.find(spatialLeaf) : m_SpatialLeaves.end();
      leaf = found != m_SpatialLeaves.end() ? &found->second : nullptr;
    }
    if (!leaf) continue;
    constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
    leaf->grownSinceCount = nbNodes > kMost - leaf->grownSinceCount ? kMost : leaf->grownSinceCount + nbNodes;
    leaf->visits += nbVisits;
  }
}

void ZylQevBSPTree::EstimateWalks(std::span<const ZylQevBSPTreeNode* const> iNodes, std::span<std::uint64_t> oWalks) {
  const std::lock_guard lock(m_SpatialLeavesMutex);
  for (std::size_t i = 0; i < iNodes.size() && i < oWalks.size(); ++i) {
    const auto found = m_SpatialLeaves.find(iNodes[i]);
    if (found == m_SpatialLeaves.end()) {
      oWalks[i] = 0;
      continue;
    }
    const SpatialLeaf& leaf = found->second;
    if (leaf.booleans == 0 && !leaf.isHalf) {
      oWalks[i] = kUnwalked;
    } else {
      oWalks[i] = leaf.booleans == 0 ? leaf.nodesAtStart : leaf.visits / leaf.booleans;
    }
  }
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
    for (ZylQevBSPTreeNode* halves : {halvings[2 * i].Graft(iCallback), halvings[2 * i + 1].Graft(iCallback)}) {
      if (!halves) continue;
      const std::uint32_t nodes = CountNodesBelow(*halves);
      made.push_back(SpatialLeaf{.node = Share(halves), .nodesAtStart = nodes, .nodesAtCount = nodes, .isHalf = true});
    }
  }
  const std::lock_guard lock(m_SpatialLeavesMutex);
  for (const auto& [leaf, nodes] : kept) {
    if (const auto found = m_SpatialLeaves.find(leaf); found != m_SpatialLeaves.end()) {
      found->second.nodesAtStart = nodes;
      found->second.nodesAtCount = nodes;
      found->second.grownSinceCount = 0;
      found->second.visits = 0;
    }
  }
  for (const ZylQevBSPTreeNode* leaf : gone) m_SpatialLeaves.erase(leaf);
  for (SpatialLeaf& leaf : made) m_SpatialLeaves.try_emplace(leaf.node.get(), std::move(leaf));
}
