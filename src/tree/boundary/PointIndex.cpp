#include "tree/boundary/PointIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/Parallel.h"

namespace zyl {
namespace {

/// A leaf holds at most so many entries, and in a large index about half as many at least. A search of an edge's points
/// then descends fewer levels, whose turns the processor cannot guess, for a few more of the cheap tests of a leaf's
/// entries.
constexpr std::size_t kPointsPerLeaf = 24;
constexpr std::size_t kParallelFromPoints = 1024;
constexpr std::size_t kParallelFromLeaves = kParallelFromPoints / kPointsPerLeaf;
/// The entries of fewer points are made on the thread that builds the index. A small boundary's index reads its points
/// while the hashed points' replacement changes the reference counts beside their positions, and split among the
/// threads, which then wait on each other's lines, its entries took about twice as long as on one thread.
constexpr std::size_t kEntriesInParallelFromPoints = 4096;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The leaves of an index of so many points or more are sorted along an axis, so that a search tests only the entries
/// of a leaf that lie within its window on that axis: a large boundary's searches for junctions spent most of their
/// time testing the entries of the leaves that they reach, most of which lie outside the window.
constexpr std::size_t kSortedFromPoints = std::size_t{1} << 15;
/// The cells of an index of more leaves are noted on the threads, so many subtrees at once.
constexpr std::size_t kCellSubtrees = 64;

/// Far more than the few roundings of a box and of a test against it, relative to the largest coordinate.
constexpr double kRelativeRounding = 64 * std::numeric_limits<double>::epsilon();

/// A float that is no smaller than the uncertainty.
float RadiusOf(const ZylQevBSPPoint& point) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  const double radius = 2 * point.GetUncertainty() + std::numeric_limits<float>::min();
  return static_cast<float>(radius < kLargest ? radius : kLargest);
}

}  // namespace

PointIndex::PointIndex(std::span<ZylQevBSPPoint* const> points, std::span<const Id> ids, std::size_t nbNotedIds)
    : m_Entries(ids.size()),
      m_LeafCount(std::bit_ceil(ids.size() / kPointsPerLeaf + 1)),
      m_Boxes(m_LeafCount),
      m_Divides(m_LeafCount) {
  ForEachIndex(ids.size(), kEntriesInParallelFromPoints, [&](std::size_t i) {
    const ZylQevBSPPoint& point = *points[ids[i]];
    m_Entries[i] = {point.GetApproximatedPoint().AsVector(), RadiusOf(point), ids[i]};
  });
  for (const Entry& entry : m_Entries) {
    const auto [x, y, z] = entry.position;
    m_Rounding = std::max(m_Rounding, kRelativeRounding * (std::abs(x) + std::abs(y) + std::abs(z)));
    m_LargestRadius = std::max(m_LargestRadius, entry.radius);
  }

  if (ids.size() >= kSortedFromPoints) m_SortedAxes = ScratchArray<std::uint8_t>(m_LeafCount);
  if (nbNotedIds > 0) {
    m_NotedOf = ScratchArray<Noted>(nbNotedIds);
    if (m_LeafCount > 1) m_Cells = ScratchArray<Cell>(2 * m_LeafCount);
  }
  if (m_LeafCount > 1) {
    if (!m_Cells.empty()) m_Cells[1] = kWhole;
    BuildFrom(1);
  } else {
    SortLeaf(1);
    if (IsNoted()) NoteLeaf(1);
  }
}

void PointIndex::NoteEntriesById(std::size_t nbIds) {
  m_NotedOf = ScratchArray<Noted>(nbIds);
  ForEachIndex(m_LeafCount, kParallelFromLeaves, [&](std::size_t rank) { NoteLeaf(m_LeafCount + rank); });
  if (m_LeafCount > 1) NoteCells();
}

/// Each leaf notes its own entries, which spares a division for each.
void PointIndex::NoteLeaf(std::size_t leaf) {
  const auto [first, end] = RangeOf(leaf);
  for (std::size_t i = first; i < end; ++i) {
    m_NotedOf[m_Entries[i].id] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(leaf)};
  }
}

namespace {

/// Below which a probe's upper bound passes the descent's test of lying before the divide. It is found with that test's
/// own subtraction, whose rounded result moves with its operands, so that it holds in the rounding that both use; a
/// bound that no few steps find rules nothing in.
double BeforeBound(double coordinate, float radius) {
  constexpr int kTries = 4;
  double bound = coordinate - radius;
  for (int i = 0; i < kTries && std::isfinite(bound); ++i, bound = std::nextafter(bound, -kInfinity)) {
    if (coordinate - bound > radius) return bound;
  }
  return -kInfinity;
}

/// Above which a probe's lower bound passes the test of lying beyond the divide, found alike.
double BeyondBound(double coordinate, float radius) {
  constexpr int kTries = 4;
  double bound = coordinate + radius;
  for (int i = 0; i < kTries && std::isfinite(bound); ++i, bound = std::nextafter(bound, kInfinity)) {
    if (bound - coordinate > radius) return bound;
  }
  return kInfinity;
}

}  // namespace

/// The upper levels on the calling thread, then each subtree below them on a thread of its own: the searches wait for
/// the cells, and a small boundary's searches, themselves on the threads, spare less than a pass on one thread takes.
void PointIndex::NoteCells() {
  m_Cells = ScratchArray<Cell>(2 * m_LeafCount);
  m_Cells[1] = kWhole;
  const std::size_t top = std::min(m_LeafCount, kCellSubtrees);
  for (std::size_t node = 1; node < top; ++node) NoteChildCells(node);
  ForEachIndex(top, kCellSubtrees, [&](std::size_t root) {
    for (std::size_t first = top + root, nb = 1; first < m_LeafCount; first *= 2, nb *= 2) {
      for (std::size_t node = first; node < first + nb; ++node) NoteChildCells(node);
    }
  });
}

/// A child's cell is its parent's, narrowed on the divide's axis to the side of the child; the root's holds everything.
void PointIndex::NoteChildCells(std::size_t node) {
  const Divide& divide = m_Divides[node];
  Cell before = m_Cells[node];
  Cell beyond = m_Cells[node];
  before.high[divide.axis] = std::min(before.high[divide.axis], BeforeBound(divide.coordinate, divide.radius));
  beyond.low[divide.axis] = std::max(beyond.low[divide.axis], BeyondBound(divide.lastBefore, divide.radius));
  m_Cells[2 * node] = before;
  m_Cells[2 * node + 1] = beyond;
}

/// Each node's halves are built as soon as it is halved, without waiting for the other nodes of its level: a small
/// index's levels are each too short to repay the threads' joining at their end. Where the entries are noted as they
/// are built, a node notes its children's cells once its divide is found, and a leaf its entries once they are in
/// their order.
void PointIndex::BuildFrom(std::size_t node) {
  Build(node);
  if (!m_Cells.empty()) NoteChildCells(node);
  if (2 * node >= m_LeafCount) {
    for (const std::size_t leaf : {2 * node, 2 * node + 1}) {
      SortLeaf(leaf);
      if (IsNoted()) NoteLeaf(leaf);
    }
    return;
  }
  constexpr std::size_t kHalves = 2;
  const std::size_t parallelFrom = EntriesOf(node).size() < kParallelFromPoints ? kNeverParallel : kHalves;
  ForEachIndex(kHalves, parallelFrom, [&](std::size_t half) { BuildFrom(2 * node + half); });
}

/// Fits the node's box, and halves its entries across their longest extent.
void PointIndex::Build(std::size_t node) {
  ZylMathBox bounds;
  float radius = 0;
  for (const Entry& entry : EntriesOf(node)) {
    bounds.AddInside(ZylMathPoint{} + entry.position);
    radius = std::max(radius, entry.radius);
  }
  const ZylMathVector size = bounds.GetDiagonal();
  m_Boxes[node] = {bounds.GetCenter().AsVector(), size / 2 + ZylMathVector{radius, radius, radius}};

  const std::uint32_t axis = std::ranges::max({0u, 1u, 2u}, {}, [&](std::size_t i) { return size[i]; });
  const auto coordinateOf = [member = kCoordinates[axis]](const Entry& entry) { return entry.position.*member; };
  const auto [first, end] = RangeOf(node);
  Entry* const middle = m_Entries.data() + RangeOf(2 * node)[1];
  std::ranges::nth_element(m_Entries.data() + first, middle, m_Entries.data() + end, {}, coordinateOf);
  const double coordinate = coordinateOf(*middle);
  // A small index finds where its first child ends, which a large one, whose coordinates seldom repeat, does not repay.
  double lastBefore = m_SortedAxes.empty() ? -kInfinity : coordinate;
  if (m_SortedAxes.empty()) {
    for (const Entry* entry = m_Entries.data() + first; entry < middle; ++entry)
      lastBefore = std::max(lastBefore, coordinateOf(*entry));
  }
  // A coordinate that is not finite is ordered by neither; the divide then starts both children at one coordinate.
  if (!(lastBefore <= coordinate)) lastBefore = coordinate;
  m_Divides[node] = {coordinate, lastBefore, radius, axis};
}

/// Sorts a leaf's entries along the axis of their largest extent, and by id where they tie, which ids never do: the
/// order then depends on the entries alone. A leaf that holds a coordinate that is not finite is left as it is.
void PointIndex::SortLeaf(std::size_t leaf) {
  if (m_SortedAxes.empty()) return;
  const auto [first, end] = RangeOf(leaf);
  const std::span<Entry> entries(m_Entries.data() + first, end - first);
  std::uint8_t& sortedAxis = m_SortedAxes[leaf - m_LeafCount];
  sortedAxis = kNotSorted;
  std::array<double, 3> low{kInfinity, kInfinity, kInfinity};
  std::array<double, 3> high{-kInfinity, -kInfinity, -kInfinity};
  for (const Entry& entry : entries) {
    for (std::size_t axis = 0; axis < low.size(); ++axis) {
      const double coordinate = entry.position.*kCoordinates[axis];
      if (!std::isfinite(coordinate)) return;
      low[axis] = std::min(low[axis], coordinate);
      high[axis] = std::max(high[axis], coordinate);
    }
  }
  const std::uint8_t axis = std::ranges::max({std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}, {},
                                             [&](std::uint8_t i) { return high[i] - low[i]; });
  const double ZylMathVector::* const member = kCoordinates[axis];
  std::ranges::sort(entries, [member](const Entry& a, const Entry& b) {
    return a.position.*member < b.position.*member || (a.position.*member == b.position.*member && a.id < b.id);
  });
  sortedAxis = axis;
}

}  // namespace zyl
