#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <zyl/geometry/ZylQevBSPPoint.h>

#include "platform/system/ScratchArray.h"

namespace zyl {

/// Finds the points of a set that may lie on a segment. It works on approximate positions and errs only on the side of
/// reporting too many, so the exact decision stays with the caller. It keeps no pointer; any thread may search it.
class PointIndex {
 public:
  /// A point's position in the list that the index was built from.
  using Id = std::uint32_t;

  /// The set is made of the points with these ids. Where `nbNotedIds` is not zero, the index notes its entries by id
  /// as it builds them, as `NoteEntriesById(nbNotedIds)` would once it is built: each task of the building notes the
  /// leaves and the cells that it has just made, so no pass of its own waits for the threads.
  PointIndex(std::span<ZylQevBSPPoint* const> points, std::span<const Id> ids, std::size_t nbNotedIds = 0);

  /// Calls `visit(id)` for every point that may lie on the closed segment between two points of the set, which may be
  /// the same one.
  template <class Visit>
  void ForEachNear(const ZylQevBSPPoint& a, const ZylQevBSPPoint& b, Visit&& visit) const {
    Search(Probe(a.GetApproximatedPoint().AsVector(), a.GetUncertainty(), b.GetApproximatedPoint().AsVector(),
                 b.GetUncertainty(), m_Rounding),
           visit, [](Id) { return true; });
  }

  /// Finds each point of the set by its id from now on, for searches between points given by their ids, and notes the
  /// bounds within which such a search may start below the root. `nbIds` exceeds every id of the set.
  void NoteEntriesById(std::size_t nbIds);

  /// Whether the entries are noted by id, so that a search may be given the ids of its ends.
  bool IsNoted() const { return !m_NotedOf.empty(); }

  /// The same, between the points of the set with these ids, once they are noted, but for the two ends, which every
  /// such search meets: the search reads the index's own copies of their positions, and no point object. It takes the
  /// radius of each end's entry, which is no smaller than the end's uncertainty, in its place, so it reports every
  /// point other than the ends that the search between the point objects reports, in the same order, and maybe a few
  /// more. It starts at the node above both ends where the descent from the root would first have a turn to take.
  template <class Visit>
  void ForEachNear(Id a, Id b, Visit&& visit) const {
    const Noted fromNoted = m_NotedOf[a];
    const Noted toNoted = m_NotedOf[b];
    const Entry& from = m_Entries[fromNoted.entry];
    const Entry& to = m_Entries[toNoted.entry];
    const Probe probe(from.position, from.radius, to.position, to.radius, m_Rounding);
    Search(
        probe, visit, [a, b](Id id) { return id != a && id != b; }, StartOf(probe, fromNoted.leaf, toNoted.leaf),
        kHoldsEnds);
  }

 private:
  class Probe;

  /// Whether a search's start holds the entries of both ends of its probe.
  enum StartHolds : bool { kMayHoldNone = false, kHoldsEnds = true };

  /// Visits the entries that the probe meets, in their order, of the points that `isSought` answers true for.
  /// `start` is the root, or a node that the descent from the root reaches before it meets any other turn. Where it
  /// holds the entries of the probe's ends, so does the node where the first descent stops, whose box then holds them:
  /// its children are searched without a test of the box, which would only pass, and whose rounding could only have
  /// left out entries that the probe meets.
  template <class Visit, class IsSought>
  void Search(const Probe& probe, Visit& visit, const IsSought& isSought, std::size_t start = 1,
              StartHolds holds = kMayHoldNone) const {
    std::array<std::size_t, std::numeric_limits<Id>::digits> pending;
    std::size_t nbPending = 0;
    pending[nbPending++] = start;
    bool holdsEnds = holds == kHoldsEnds;
    while (nbPending > 0) {
      const std::size_t node = Descend(probe, pending[--nbPending]);
      const bool isKnownToMeet = std::exchange(holdsEnds, false);
      if (node >= m_LeafCount) {
        // No entry of a leaf has a larger radius than those of its parent.
        const float radius = node > 1 ? m_Divides[node / 2].radius : m_LargestRadius;
        const Window window = probe.WindowFor(radius);
        const auto take = [&](const Entry& entry) {
          if (!window.RulesOut(entry.position) && isSought(entry.id) && probe.Meets(entry.GetBox())) visit(entry.id);
        };
        if (m_SortedAxes.empty()) {
          for (const Entry& entry : EntriesOf(node)) take(entry);
        } else {
          ForEachWithinWindow(node, probe, radius, take);
        }
      } else if (isKnownToMeet || probe.Meets(m_Boxes[node])) {
        pending[nbPending++] = 2 * node + 1;
        pending[nbPending++] = 2 * node;
      }
    }
  }

  static constexpr std::array kCoordinates{&ZylMathVector::x, &ZylMathVector::y, &ZylMathVector::z};
  /// A leaf that holds a coordinate that is not finite keeps its order.
  static constexpr std::uint8_t kNotSorted = 3;

  /// Where a probe lies strictly between these bounds, it lies on the node's side of each divide above the node.
  struct Cell {
    std::array<double, 3> low;
    std::array<double, 3> high;
  };
  /// The root's cell, which holds everything.
  static constexpr Cell kWhole{{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()},
                               {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity()}};

  struct Box {
    ZylMathVector centre;
    ZylMathVector half;
  };

  /// Along the axis, a node's second child starts within the radius of `coordinate`, and its first one ends within the
  /// radius of `lastBefore`. Where many points share a coordinate, as on the planes of a block, the two may lie apart
  /// by a gap in which no entry lies, and a segment on such a plane goes to one child alone.
  struct Divide {
    double coordinate;
    double lastBefore;
    float radius;
    std::uint32_t axis;
  };

  /// Where a point of the set lies: its entry, and the leaf that holds it (the root, where it is the only leaf). A
  /// search between two points reads both at once, where finding the leaf from the entry would take a division.
  struct Noted {
    std::uint32_t entry;
    std::uint32_t leaf;
  };

  struct Entry {
    Box GetBox() const { return {position, {radius, radius, radius}}; }

    ZylMathVector position;
    float radius;
    Id id;
  };

  /// The first test of `Probe::Meets`, for the entries of radii at most a bound: the same offsets from the probe's
  /// middle against limits that are no smaller than those of any such entry, since a rounded sum never falls as an
  /// operand grows. An entry that it rules out, `Probe::Meets` rules out too.
  struct Window {
    /// A comparison with a NaN rules nothing out.
    bool RulesOut(const ZylMathVector& position) const {
#ifdef __SSE2__
      // The first two axes in the lanes of one vector, the third in the lower lane of another.
      const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(std::numeric_limits<std::int64_t>::max()));
      const __m128d xy = _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(&position.x), _mm_loadu_pd(&middle.x)), magnitude);
      const __m128d z = _mm_and_pd(_mm_sub_sd(_mm_load_sd(&position.z), _mm_load_sd(&middle.z)), magnitude);
      const __m128d outside =
          _mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(&limit.x), xy), _mm_cmplt_sd(_mm_load_sd(&limit.z), z));
      return _mm_movemask_pd(outside) != 0;
#else
      const ZylMathVector offset = position - middle;
      // A sum leaves the processor no branch to guess.
      return (std::abs(offset.x) > limit.x) + (std::abs(offset.y) > limit.y) + (std::abs(offset.z) > limit.z) > 0;
#endif
    }

    ZylMathVector middle;
    ZylMathVector limit;
  };

  /// A segment with a thickness that covers the errors of its ends and those of the test.
  class Probe {
   public:
    Probe(const ZylMathVector& a, double aUncertainty, const ZylMathVector& b, double bUncertainty, double rounding)
        : m_Half((b - a) / 2),
          m_Middle(a + m_Half),
          m_Reach(Abs(m_Half)),
          m_Thickness(aUncertainty + bUncertainty + rounding) {
      for (std::size_t axis = 0; axis < m_Low.size(); ++axis) {
        m_Low[axis] = m_Middle[axis] - (m_Reach[axis] + m_Thickness);
        m_High[axis] = m_Middle[axis] + (m_Reach[axis] + m_Thickness);
      }
    }

    /// Whether the probe lies strictly inside; false where it has a NaN.
    bool IsInside(const Cell& cell) const {
      // A sum leaves the processor no branch to guess.
      return (m_Low[0] > cell.low[0]) + (m_Low[1] > cell.low[1]) + (m_Low[2] > cell.low[2]) +
                 (m_High[0] < cell.high[0]) + (m_High[1] < cell.high[1]) + (m_High[2] < cell.high[2]) ==
             6;
    }

    bool IsBefore(const Divide& divide) const { return divide.coordinate - m_High[divide.axis] > divide.radius; }
    bool IsBeyond(const Divide& divide) const { return m_Low[divide.axis] - divide.lastBefore > divide.radius; }

    /// The window for the entries of radii at most `radius`, whose limits are summed in the order of `Meets`.
    Window WindowFor(float radius) const {
      const double half = static_cast<double>(radius) + m_Thickness;
      return {m_Middle, {half + m_Reach.x, half + m_Reach.y, half + m_Reach.z}};
    }

    /// The bounds along an axis for the entries of radii at most `radius`. They lie beyond those of the first test of
    /// `Meets` by far more than the roundings of both, so a coordinate outside them fails that test: a walk along a
    /// sorted leaf passes by the entries below them and ends at the first above them.
    std::array<double, 2> BoundsAlong(std::size_t axis, float radius) const {
      constexpr double kRoundings = 16 * std::numeric_limits<double>::epsilon();
      const double extent = (m_Reach[axis] + m_Thickness) + radius;
      const double slack = kRoundings * (std::abs(m_Middle[axis]) + extent);
      return {m_Middle[axis] - extent - slack, m_Middle[axis] + extent + slack};
    }

    /// False when an axis, or the product of one with the segment, separates the two.
    bool Meets(const Box& box) const {
      const ZylMathVector offset = box.centre - m_Middle;
      const ZylMathVector half = box.half + ZylMathVector{m_Thickness, m_Thickness, m_Thickness};
      if (Exceeds(offset, half + m_Reach)) return false;
      return !Exceeds(Cross(offset, m_Half),
                      {half.y * m_Reach.z + half.z * m_Reach.y, half.z * m_Reach.x + half.x * m_Reach.z,
                       half.x * m_Reach.y + half.y * m_Reach.x});
    }

   private:
    static ZylMathVector Abs(const ZylMathVector& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
    static bool Exceeds(const ZylMathVector& v, const ZylMathVector& limit) {
      // A sum leaves the processor no branch to guess.
      return (std::abs(v.x) > limit.x) + (std::abs(v.y) > limit.y) + (std::abs(v.z) > limit.z) > 0;
    }

    ZylMathVector m_Half;
    ZylMathVector m_Middle;
    ZylMathVector m_Reach;
    double m_Thickness;
    std::array<double, 3> m_Low;
    std::array<double, 3> m_High;
  };

  /// The first node, from this one down, that is a leaf or whose children the probe may both meet.
  std::size_t Descend(const Probe& probe, std::size_t node) const {
    while (node < m_LeafCount) {
      const bool isBeyond = probe.IsBeyond(m_Divides[node]);
      if (isBeyond == probe.IsBefore(m_Divides[node])) break;
      node = 2 * node + isBeyond;
    }
    return node;
  }

  /// The first and the past-the-last entry of a node: the nodes of one level share the entries evenly.
  std::array<std::size_t, 2> RangeOf(std::size_t node) const {
    const int level = std::bit_width(node) - 1;
    const std::size_t rank = node - std::bit_floor(node);
    return {rank * m_Entries.size() >> level, (rank + 1) * m_Entries.size() >> level};
  }

  /// The deepest node above both ends' leaves whose cell holds the probe, or the root: the descent from the root goes
  /// straight down to it, so the search may start there.
  std::size_t StartOf(const Probe& probe, std::size_t from, std::size_t to) const {
    if (m_Cells.empty()) return 1;
    std::size_t node = from >> std::bit_width(from ^ to);
    while (node > 1 && !probe.IsInside(m_Cells[node])) node /= 2;
    return node;
  }

  std::span<const Entry> EntriesOf(std::size_t node) const {
    const auto [first, end] = RangeOf(node);
    return {m_Entries.data() + first, end - first};
  }

  /// Calls `take(entry)` for the entries of a leaf of an index whose leaves are sorted, in their order, but for those
  /// that lie outside the probe's bounds along the axis along which they are sorted, for entries of radii at most
  /// `radius`, which lie before and after the others: all of them where the leaf is not sorted, or where a bound is a
  /// NaN, which rules nothing out.
  template <class Take>
  void ForEachWithinWindow(std::size_t leaf, const Probe& probe, float radius, const Take& take) const {
    const std::span<const Entry> entries = EntriesOf(leaf);
    const std::uint8_t axis = m_SortedAxes[leaf - m_LeafCount];
    const auto [low, high] = axis == kNotSorted ? std::array<double, 2>{} : probe.BoundsAlong(axis, radius);
    if (axis == kNotSorted || !(low <= high)) {
      for (const Entry& entry : entries) take(entry);
      return;
    }
    const double ZylMathVector::* const member = kCoordinates[axis];
    // Walked from the front: a search that halves the leaf waits on each of its loads in turn, and one that counts
    // both ends over the whole leaf reads every entry again.
    std::size_t k = 0;
    while (k < entries.size() && entries[k].position.*member < low) ++k;
    for (; k < entries.size() && !(entries[k].position.*member > high); ++k) take(entries[k]);
  }

  void Build(std::size_t node);
  void BuildFrom(std::size_t node);
  void SortLeaf(std::size_t leaf);
  void NoteLeaf(std::size_t leaf);
  void NoteCells();
  void NoteChildCells(std::size_t node);

  ScratchArray<Entry> m_Entries;
  std::size_t m_LeafCount;
  // The internal nodes of a complete binary tree: the root is 1, the children of n are 2 n and 2 n + 1.
  ScratchArray<Box> m_Boxes;
  ScratchArray<Divide> m_Divides;
  ScratchArray<Noted> m_NotedOf;  ///< Once noted, where each point of the set lies, by its id.
  ScratchArray<Cell> m_Cells;     ///< Once noted, the cell of each node, leaves included, for a search's start.
  /// For each leaf of a large index, the axis along which its entries are sorted, or `kNotSorted`; empty for a smaller
  /// one, whose leaves keep the order in which the halvings left them.
  ScratchArray<std::uint8_t> m_SortedAxes;
  double m_Rounding = 0;
  float m_LargestRadius = 0;  ///< That of the entries, for an index of one leaf.
};

}  // namespace zyl
