#include "boolean/MergeAtOnce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>

#include "boolean/Operand.h"
#include "boolean/Simplify.h"
#include "geometry/Parallel.h"
#include "tree/Walk.h"

namespace zyl {
namespace {

using Cells = std::vector<ZylQevBSPTreeNode*>;

/// Below a cell the pieces of one boolean meet only one another.
bool IsCell(const ZylQevBSPTreeNode& node) { return !node.IsSpartialPartitionNode() || node.IsASpatialPartitionLeaf(); }

/// Every cell of the subtree, in the order of a walk.
void ListCells(ZylQevBSPTreeNode& top, Cells& ioCells) {
  WalkStack<ZylQevBSPTreeNode*> stack{&top};
  while (!stack.empty()) {
    ZylQevBSPTreeNode* node = stack.back();
    stack.pop_back();
    if (IsCell(*node)) {
      ioCells.push_back(node);
      continue;
    }
    for (const Side side : kSides) stack.push_back(Child(*node, side));
  }
}

/// The side of a plane with exact coefficients on which the whole box lies, when the doubles prove it.
std::optional<Side> SideOfBox(const ZylMathBox& box, const ZylQevBSPPlane& plane) {
  // Far more than the rounding of a sum of four products.
  constexpr double kRelativeError = 1e-12;
  if (!plane.IsCartesian()) return std::nullopt;
  double lowest = plane.GetDouble(3);
  double highest = lowest;
  double magnitude = std::abs(lowest);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const double coefficient = plane.GetDouble(static_cast<int>(axis));
    const double low = coefficient * box.GetLowLimit()[axis];
    const double high = coefficient * box.GetHighLimit()[axis];
    lowest += std::min(low, high);
    highest += std::max(low, high);
    magnitude += std::max(std::abs(low), std::abs(high));
  }
  const double error = kRelativeError * magnitude;
  if (!(error < std::numeric_limits<double>::infinity())) return std::nullopt;
  if (highest < -error) return kRear;
  if (lowest > error) return kFront;
  return std::nullopt;
}

/// A piece was built on another thread, a batch before its merge, and is out of the cache: loading it would wait for
/// each polygon, then for its loop and its points, one after the other. Asked for a level at a time, their misses
/// overlap.
void FetchPiece(const ZylQevBSPPolyhedron& polyhedron) {
  const PolygonList& polygons = polyhedron.GetPolygons();
  for (const ZylQevBSPPolygon* polygon : polygons) __builtin_prefetch(polygon);
  for (const ZylQevBSPPolygon* polygon : polygons) {
    __builtin_prefetch(static_cast<const void*>(polygon->GetPoints().data()));
  }
  for (const ZylQevBSPPolygon* polygon : polygons) {
    for (const ZylQevBSPPoint* point : polygon->GetPoints()) __builtin_prefetch(point);
  }
}

/// The cells that a piece reaches or covers, and what it is in each of them.
///
/// A piece is divided exactly down to its cells, so that no cell is missed, and its parts there are kept for the merges
/// in the cells: a boolean of the piece alone would have divided it by the same planes on its way down, so each cell
/// takes on its part as it is, and the piece is neither taken on nor divided twice. The last cell to take its part
/// gives back the room of them all. Only a piece flagged convex whose solid does not close up, and which its box puts
/// in one cell, enters that cell whole.
class PieceInCells {
 public:
  ZylQevErrorTypes Find(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece, ZylQevBSPTreeNode& top);

  const Cells& GetCells() const { return m_Cells; }

  /// What the piece is in its cell of this number, or null when it enters that cell whole.
  std::optional<Arrival> ArrivalIn(std::size_t cell) const {
    if (!m_Operand) return std::nullopt;
    return Arrival{*m_Operand, m_Parts[cell]};
  }

  /// To be called once for every cell, when its merge has taken the piece on. Any thread.
  void Done() {
    if (m_Operand && m_NbWaiting.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      m_Parts = {};
      m_Operand.reset();
    }
  }

 private:
  void Reach(ZylQevBSPTreeNode* cell, OperandPart&& part) {
    m_Cells.push_back(cell);
    m_Parts.push_back(std::move(part));
  }

  ZylQevErrorTypes DivideAll(ZylQevBSPTreeNode& start, OperandPart&& whole, ZylQevErrorTypes error = kSuccess);
  ZylQevErrorTypes Divide(ZylQevBSPTreeNode& start, OperandPart&& whole);

  Cells m_Cells;
  std::vector<OperandPart> m_Parts;
  std::unique_ptr<Operand> m_Operand;
  std::atomic<std::size_t> m_NbWaiting = 0;
};

ZylQevErrorTypes PieceInCells::Find(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece,
                                    ZylQevBSPTreeNode& top) {
  // A convex piece is loaded at the top, where its solid closes up. A division by a plane that the box of its
  // vertices lies clear of is then a test, so that it passes such planes as cheaply as a box of its polygons would
  // take it past them, and is loaded once, whether it reaches one cell or many.
  if (piece.nonConvex == kConvex && piece.polyhedron->GetNbPolygons() > 0) {
    FetchPiece(*piece.polyhedron);
    m_Operand = std::make_unique<Operand>(boolean.factory);
    OperandPart whole;
    if (!m_Operand->Enter(piece, boolean.tree, top, whole) && !whole.surface) return DivideAll(top, std::move(whole));
  }
  // Any other piece enters below the planes that its box proves it clear of. A convex piece that lies wholly on one
  // side of a plane leaves the other side as it is: one that lies in one cell gets there without being divided.
  ZylQevBSPTreeNode* descent = &top;
  if (piece.nonConvex == kConvex) {
    const ZylMathBox box = piece.polyhedron->GetEnclosure();
    while (!IsCell(*descent)) {
      const std::optional<Side> side = SideOfBox(box, *descent->GetPlane());
      if (!side) break;
      descent = Child(*descent, *side);
    }
  }
  if (IsCell(*descent)) {
    m_Operand.reset();
    m_Cells.push_back(descent);
    return kSuccess;
  }
  m_Operand = std::make_unique<Operand>(boolean.factory);
  OperandPart whole;
  const ZylQevErrorTypes error = m_Operand->Enter(piece, boolean.tree, *descent, whole);
  return error ? DivideAll(*descent, {}, error) : DivideAll(*descent, std::move(whole));
}

/// Divides the part of the start node down to the cells, and keeps their parts alone.
ZylQevErrorTypes PieceInCells::DivideAll(ZylQevBSPTreeNode& start, OperandPart&& whole, ZylQevErrorTypes error) {
  if (!error && whole.cover != Cover::kOutside) error = Divide(start, std::move(whole));
  m_Operand->Compact(m_Parts);
  m_NbWaiting = m_Cells.size();
  return error;
}

/// Divides the part of the start node down to the cells. The cells found before a failure keep their parts.
ZylQevErrorTypes PieceInCells::Divide(ZylQevBSPTreeNode& start, OperandPart&& whole) {
  WalkStack<std::pair<ZylQevBSPTreeNode*, OperandPart>> stack;
  stack.emplace_back(&start, std::move(whole));
  while (!stack.empty()) {
    auto [node, part] = std::move(stack.back());
    stack.pop_back();
    if (part.cover == Cover::kInside) {
      ListCells(*node, m_Cells);
      m_Parts.resize(m_Cells.size(), OperandPart{Cover::kInside, {}, nullptr});
      continue;
    }
    if (IsCell(*node)) {
      Reach(node, std::move(part));
      continue;
    }
    Division division;
    if (const auto error = m_Operand->Divide(part, *node->GetPlane(), division)) return error;
    for (const Side side : {kFront, kRear}) {
      if (division.parts[side].cover != Cover::kOutside) {
        stack.emplace_back(Child(*node, side), std::move(division.parts[side]));
      }
    }
  }
  return kSuccess;
}

/// The pieces that reach each cell, in the order of the pieces, each with the number of the cell among its own; the
/// cells in their order of first appearance.
struct CellWork {
  struct Visit {
    std::size_t piece;
    std::size_t cellOfPiece;
  };

  Cells cells;
  std::vector<std::vector<Visit>> visits;
};

CellWork GroupByCell(const std::vector<PieceInCells>& found) {
  CellWork work;
  boost::unordered_flat_map<const ZylQevBSPTreeNode*, std::size_t> numbers;
  for (std::size_t piece = 0; piece < found.size(); ++piece) {
    const Cells& cells = found[piece].GetCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto [entry, isNew] = numbers.try_emplace(cells[i], work.cells.size());
      if (isNew) {
        work.cells.push_back(cells[i]);
        work.visits.emplace_back();
      }
      work.visits[entry->second].push_back({piece, i});
    }
  }
  return work;
}

void Append(MergeOutcome&& from, MergeOutcome& to) {
  MoveAll(from.impactedSpatialNodes, to.impactedSpatialNodes);
  MoveAll(from.hidden, to.hidden);
  MoveAll(from.weakenedNodes, to.weakenedNodes);
  to.report.Append(std::move(from.report));
  to.isTreeModified |= from.isTreeModified;
  to.isVisuModified |= from.isVisuModified;
  if (!to.walkFailure) to.walkFailure = from.walkFailure;
  if (!to.blossomFailure) to.blossomFailure = from.blossomFailure;
}

/// A face that a piece buries lies in the next piece of its tool, which is therefore the next piece of every cell that
/// holds the face: once that one is merged, the face and its boundary are gone, and the boundary of its node is current
/// again. After a failure they stay hidden.
void TakeAway(std::vector<HiddenBoundary>& buried, bool isMerged, std::vector<HiddenBoundary>& ioStuck) {
  if (!isMerged) {
    MoveAll(buried, ioStuck);
    return;
  }
  for (const HiddenBoundary& hidden : buried) {
    if (!hidden.node->IsALeaf()) hidden.node->SetVisuIsTracked(true);
  }
}

/// Cells, and pieces, differ much in their work: from two on, the threads take them one at a time.
constexpr std::size_t kParallelFromCells = 2;

/// The work of a cell that no boolean has reached ranks above that of any other: there the pieces blossom most.
constexpr std::uint64_t kUnwalkedWork = std::uint64_t{1} << 62;

/// Merges the pieces of every cell in their order, the cells in parallel. Within its cell, each piece is merged as a
/// boolean of its own would merge it, with the boundary kept current, and the busy spatial leaves that it has reached
/// are then halved as after such a boolean: each cell grows as it would one boolean after the other, so that the
/// pieces which follow find the tree as small. A cell is in the hands of one thread from its first piece to its last,
/// halvings included, so the cells halve at the same time.
class CellMerges {
 public:
  CellMerges(const Boolean& boolean, const tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& pieces,
             std::vector<PieceInCells>& found, const CellWork& work, ZylQevBSPTreeNode* spatialNode, bool simplifies)
      : m_Boolean(boolean), m_Pieces(pieces), m_Found(found), m_Simplifies(simplifies), m_Cells(work.cells.size()) {
    m_Boolean.updatesVisu = true;
    m_Boolean.mayRegrow = simplifies;
    m_Boolean.visuCallback = nullptr;
    for (std::size_t c = 0; c < m_Cells.size(); ++c) {
      ZylQevBSPTreeNode* node = work.cells[c];
      m_Cells[c].place = {node, node->IsSpartialPartitionNode() ? node : spatialNode};
      m_Cells[c].visits = work.visits[c];
    }
  }

  /// Answers what happened in each cell, in the order of the cells.
  std::vector<MergeOutcome> Run() {
    if (m_Cells.size() < kParallelFromCells || ZylQevIsParallelismDisabled()) {
      for (Cell& cell : m_Cells) Go(cell);
    } else {
      RunLongestFirst();
    }
    std::vector<MergeOutcome> outcomes(m_Cells.size());
    for (std::size_t c = 0; c < m_Cells.size(); ++c) outcomes[c] = std::move(m_Cells[c].outcome);
    return outcomes;
  }

 private:
  struct Cell {
    Place place;
    std::span<const CellWork::Visit> visits;
    MergeOutcome outcome;
    std::vector<HiddenBoundary> stuck;
  };

  /// The merge of a batch lasts as long as its longest cell, and a few cells take far longer than the others: a cell
  /// that started last used to end the batch alone, long after the other threads had run out of cells. So each task
  /// takes the cell likely to take longest of those left, whichever task a thread runs. One task a cell leaves the
  /// threads free between cells for the pieces that are built ahead; a thread that waits inside a cell takes on no
  /// other cell meanwhile, which would hold this one back.
  void RunLongestFirst() {
    const std::vector<std::size_t> order = LongestFirst();
    std::atomic<std::size_t> next = 0;
    const auto takeCell = [&] { tbb::this_task_arena::isolate([&] { Go(m_Cells[order[next++]]); }); };
    tbb::task_group tasks;
    for (std::size_t k = 0; k < order.size(); ++k) tasks.run(takeCell);
    tasks.wait();
  }

  /// The numbers of the cells, by the nodes that their pieces are likely to walk through, most first; cells alike keep
  /// their order. A piece that covers its part of a cell, or that reaches a leaf which the boolean leaves alone, walks
  /// through nothing.
  std::vector<std::size_t> LongestFirst() const {
    std::vector<const ZylQevBSPTreeNode*> nodes(m_Cells.size());
    std::ranges::transform(m_Cells, nodes.begin(), [](const Cell& cell) { return cell.place.node; });
    std::vector<std::uint64_t> walks(m_Cells.size());
    m_Boolean.tree.EstimateWalks(nodes, walks);
    std::vector<std::uint64_t> work(m_Cells.size());
    for (std::size_t c = 0; c < m_Cells.size(); ++c) {
      const ZylQevBSPTreeNode& node = *m_Cells[c].place.node;
      if (node.IsALeaf() && !m_Boolean.rule.ActsOn(node)) continue;
      std::uint64_t nbCrossing = 0;
      for (const auto& [piece, cellOfPiece] : m_Cells[c].visits) {
        const std::optional<Arrival> arrival = m_Found[piece].ArrivalIn(cellOfPiece);
        if (!arrival || arrival->part.cover == Cover::kPartial) ++nbCrossing;
      }
      work[c] = walks[c] == ZylQevBSPTree::kUnwalked ? kUnwalkedWork + nbCrossing
                                                     : std::min(nbCrossing * (walks[c] + 1), kUnwalkedWork - 1);
    }
    std::vector<std::size_t> order(m_Cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, std::greater<>(), [&](std::size_t c) { return work[c]; });
    return order;
  }

  void Go(Cell& cell) {
    for (std::size_t v = 0; v < cell.visits.size(); ++v) {
      if (v + 1 < cell.visits.size()) FetchPart(cell.visits[v + 1]);
      const std::size_t firstReached = cell.outcome.impactedSpatialNodes.size();
      if (MergeNext(cell, cell.visits[v])) HalveBusyLeaves(cell, firstReached);
    }
    MoveAll(cell.stuck, cell.outcome.hidden);
  }

  /// A piece's part was cut on the thread that searched for its cells, and is out of this thread's cache: it is asked
  /// for while the piece before it is merged, so that it has come by the time it is copied in. The cell holds the part
  /// until it has taken it on.
  void FetchPart(const CellWork::Visit& visit) const {
    const std::optional<Arrival> arrival = m_Found[visit.piece].ArrivalIn(visit.cellOfPiece);
    if (arrival && arrival->part.cover == Cover::kPartial) arrival->operand.Cells().Fetch(arrival->part.cell);
  }

  /// Answers whether the piece was merged without a failure, after which its cell may be halved.
  bool MergeNext(Cell& cell, const CellWork::Visit& visit) {
    const auto [piece, cellOfPiece] = visit;
    MergeOutcome& outcome = cell.outcome;
    std::vector<HiddenBoundary> buried = std::exchange(outcome.hidden, {});
    const std::optional<Arrival> arrival = m_Found[piece].ArrivalIn(cellOfPiece);
    MergePiece(m_Boolean, m_Pieces[piece], cell.place, nullptr, outcome, arrival ? &*arrival : nullptr);
    m_Found[piece].Done();
    const bool isMerged = !outcome.walkFailure && !outcome.blossomFailure;
    TakeAway(buried, isMerged, cell.stuck);
    if (m_Simplifies) Simplify(outcome.weakenedNodes);
    outcome.weakenedNodes.clear();
    return isMerged;
  }

  /// Halves the busy ones among the spatial leaves that the latest piece has reached from `firstReached` on. A hidden
  /// boundary makes the boundary of its cells stale, so that no halving undoes the faces that it buries. The halves
  /// are built in isolation, so that this thread takes on no other cell meanwhile.
  void HalveBusyLeaves(Cell& cell, std::size_t firstReached) {
    const std::span<ZylQevBSPTreeNode* const> reached =
        std::span(cell.outcome.impactedSpatialNodes).subspan(firstReached);
    tbb::concurrent_vector<ZylQevBSPTreeNode*> stale;
    for (const HiddenBoundary& hidden : cell.outcome.hidden) stale.push_back(hidden.cell);
    if (!stale.empty()) m_Boolean.tree.SetBoundaryStale(stale);
    const tbb::concurrent_vector<ZylQevBSPTreeNode*> leaves(reached.begin(), reached.end());
    tbb::this_task_arena::isolate([&] { m_Boolean.tree.RefineBusySpatialLeaves(leaves, nullptr); });
  }

  Boolean m_Boolean;
  const tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& m_Pieces;
  std::vector<PieceInCells>& m_Found;
  bool m_Simplifies;
  std::vector<Cell> m_Cells;
};

}  // namespace

void MergeAtOnce(const Boolean& boolean, const tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& pieces,
                 const Place& start, bool simplifies, ZylQevPerfo* spy, MergeOutcome& ioOutcome) {
  std::vector<PieceInCells> found(pieces.size());
  {
    const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, "ReachTheCells");
    const auto error = ForEachIndex(pieces.size(), kParallelFromCells, [&](std::size_t i) {
      return pieces[i].polyhedron ? found[i].Find(boolean, pieces[i], *start.node) : kSuccess;
    });
    if (!ioOutcome.walkFailure) ioOutcome.walkFailure = error;
  }

  const CellWork work = GroupByCell(found);
  // A halving computes a region that it lacks from the nearest ancestor that has one, which must then lie in the cell
  // of the thread that halves. A cell left without its region is not halved in this merge: its halving would write
  // regions above it, among the other threads' cells.
  tbb::concurrent_vector<ZylQevBSPTreeNode*> withoutRegion;
  for (ZylQevBSPTreeNode* cell : work.cells) {
    if (!cell->IsSpartialPartitionNode()) continue;
    const ZylQevErrorTypes error = cell->ComputeRegionAtNode(nullptr, boolean.tree.GetFactory());
    if (error || !cell->IsRegionAvailable()) withoutRegion.push_back(cell);
  }
  if (!withoutRegion.empty()) boolean.tree.SetBoundaryStale(withoutRegion);
  std::vector<MergeOutcome> outcomes;
  {
    const ZylQevPerfoScopedTimer timer(spy, kBooleanTimers, "MergeInCells");
    outcomes = CellMerges(boolean, pieces, found, work, start.spatialNode, simplifies).Run();
  }
  for (MergeOutcome& outcome : outcomes) Append(std::move(outcome), ioOutcome);
  // The pieces crossed the planes above the cells without a look at the boundary there.
  for (ZylQevBSPTreeNode* cell : work.cells) {
    for (ZylQevBSPTreeNode* node = cell; node != start.node; node = node->GetMother()) node->SetVisuIsTracked(false);
  }
}

}  // namespace zyl
