#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <zyl/geometry/ZylQevBSPPoint.h>

#include "geometry/ListStarts.h"
#include "geometry/NumberedLists.h"
#include "platform/system/ScratchArray.h"

namespace zyl {

/// For each edge of a small boundary, in the order of the polygons and of their edges, the first edge that joins the
/// same two points, either way: both have the same points strictly inside, so only the first needs a search. A large
/// boundary gets no table, whose room would stand on the height of the closure, and each of its edges is searched.
class EdgeTwins {
 public:
  using Id = std::uint32_t;

  /// Whether a boundary of so many edges is paired.
  static bool Pairs(std::size_t nbEdges) { return nbEdges < kPairedBelowEdges; }

  /// `loops` numbers the polygons' vertices, and `survivors` gives each number that of the point which now stands in
  /// its place; the ends are compared by these numbers, which spares reading the polygons again. Lists that were let
  /// go, or too many edges to be paired, give an empty table.
  EdgeTwins(const NumberedLists<ZylQevBSPPoint>& loops, std::span<const Id> survivors, std::size_t nbPolygons) {
    if (loops.NbEntries() == 0 || !Pairs(loops.NbEntries())) return;
    m_Starts = ListStarts(nbPolygons, [&](std::size_t i) { return loops[i]; });
    const std::size_t nbEdges = m_Starts.NbEntries();
    m_Ends = ScratchArray<Ends>(nbEdges);
    m_Polygons = ScratchArray<Id>(nbEdges);
    for (std::size_t i = 0; i < nbPolygons; ++i) {
      const std::span<const Id> loop = loops[i];
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const Id from = survivors[loop[k > 0 ? k - 1 : loop.size() - 1]];
        const Id to = survivors[loop[k]];
        m_Ends[m_Starts[i] + k] = {std::min(from, to), std::max(from, to)};
        m_Polygons[m_Starts[i] + k] = static_cast<Id>(i);
      }
    }
    m_Firsts = FindFirsts(survivors.size());
  }

  /// Whether no table pairs the edges.
  bool IsEmpty() const { return m_Firsts.empty(); }

  /// Pairs the edges again once the points `merged` have been merged further, `survivors` giving each number that of
  /// the point which now stands in its place. Only an edge that meets a merged point, or the point that took a merged
  /// one's place, can change its ends, and any edge that then shares its ends with one of them meets such a point too:
  /// each of these gets the first twin that pairing every edge again would give it, and the others keep theirs.
  void Merge(std::span<const Id> merged, std::span<const Id> survivors) {
    if (IsEmpty() || merged.empty()) return;
    std::vector<bool> isMet(survivors.size());
    for (const Id point : merged) isMet[point] = isMet[survivors[point]] = true;
    std::vector<Id> edges;
    for (Id e = 0; e < m_Ends.size(); ++e) {
      Ends& ends = m_Ends[e];
      if (!isMet[ends[0]] && !isMet[ends[1]]) continue;
      ends = {std::min(survivors[ends[0]], survivors[ends[1]]), std::max(survivors[ends[0]], survivors[ends[1]])};
      edges.push_back(e);
    }
    // Stable, so that the first edge of each run of equal ends is the first twin of those after it.
    std::ranges::stable_sort(edges, {}, [&](Id e) { return m_Ends[e]; });
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const Id e = edges[i];
      const bool isFirst = i == 0 || m_Ends[edges[i - 1]] != m_Ends[e] || m_Ends[e][0] == m_Ends[e][1];
      m_Firsts[e] = isFirst ? e : m_Firsts[edges[i - 1]];
    }
  }

  std::size_t NbEdges() const { return m_Starts.NbEntries(); }

  /// The id of a polygon's edge; that of edge 0 of the polygon past the last is `NbEdges()`.
  Id IdOf(std::size_t polygon, std::size_t edge) const { return m_Starts[polygon] + static_cast<Id>(edge); }

  /// The number of a polygon's edges.
  std::size_t NbEdgesOf(std::size_t polygon) const { return m_Starts[polygon + 1] - m_Starts[polygon]; }

  /// The numbers of the points that now stand at the edge's two ends, the lesser first.
  std::array<Id, 2> EndsOf(Id id) const { return m_Ends[id]; }

  /// The edge's first twin, or itself; the table is not empty.
  Id FirstOf(Id id) const { return m_Firsts[id]; }

  /// The polygon and the edge of an id.
  std::array<Id, 2> Locate(Id id) const { return {m_Polygons[id], id - m_Starts[m_Polygons[id]]}; }

 private:
  /// The numbers of an edge's two points, the lesser first.
  using Ends = std::array<Id, 2>;

  /// The table takes about 30 bytes an edge, some 15 MB at most. The bound leaves room for the edges that a boundary of
  /// a quarter of a million gains with its junctions, so that its next export still pairs them.
  static constexpr std::size_t kPairedBelowEdges = std::size_t{1} << 19;
  static constexpr Id kNone = std::numeric_limits<Id>::max();

  /// The edges are sorted by their lesser end, keeping their order, and those of one lesser end are met in order with
  /// a mark on each greater end: the first to mark an end is the first twin of those that meet it after. An edge whose
  /// two ends are one point has no inside, but its line is its polygon's own: it is nobody's twin.
  ScratchArray<Id> FindFirsts(std::size_t nbPoints) const {
    const std::size_t nbEdges = m_Ends.size();
    ScratchArray<Id> starts(nbPoints + 1);
    std::ranges::fill(starts, 0);
    for (const Ends& ends : m_Ends) starts[ends[0] + 1] += ends[0] != ends[1];
    for (std::size_t point = 0; point < nbPoints; ++point) starts[point + 1] += starts[point];
    ScratchArray<Id> byLesserEnd(starts[nbPoints]);
    ScratchArray<Id> next(nbPoints);
    std::copy(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(nbPoints), next.begin());
    ScratchArray<Id> firsts(nbEdges);
    for (Id e = 0; e < nbEdges; ++e) {
      firsts[e] = e;
      if (m_Ends[e][0] != m_Ends[e][1]) byLesserEnd[next[m_Ends[e][0]]++] = e;
    }
    ScratchArray<Id> marks(nbPoints);
    std::ranges::fill(marks, kNone);
    for (std::size_t point = 0; point < nbPoints; ++point) {
      const std::span<const Id> edges(byLesserEnd.data() + starts[point], byLesserEnd.data() + starts[point + 1]);
      for (const Id e : edges) {
        Id& mark = marks[m_Ends[e][1]];
        if (mark == kNone) mark = e;
        firsts[e] = mark;
      }
      for (const Id e : edges) marks[m_Ends[e][1]] = kNone;
    }
    return firsts;
  }

  ListStarts m_Starts;
  ScratchArray<Ends> m_Ends;
  ScratchArray<Id> m_Polygons;  ///< That of each edge.
  ScratchArray<Id> m_Firsts;
};

}  // namespace zyl
