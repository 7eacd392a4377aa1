#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPoint.h>

#include "geometry/ListStarts.h"
#include "geometry/NumberedLists.h"
#include "geometry/Parallel.h"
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
    ForEachIndex(nbPolygons, nbEdges < kSplitFromEdges ? kNeverParallel : 1, [&](std::size_t i) {
      const std::span<const Id> loop = loops[i];
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const Id from = survivors[loop[k > 0 ? k - 1 : loop.size() - 1]];
        const Id to = survivors[loop[k]];
        m_Ends[m_Starts[i] + k] = {std::min(from, to), std::max(from, to)};
        m_Polygons[m_Starts[i] + k] = static_cast<Id>(i);
      }
    });
    m_Firsts = nbEdges < kSplitFromEdges ? FindFirstsInOnePass(survivors.size()) : FindFirsts(survivors.size());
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
  /// Below so many edges the calling thread pairs them all in one pass: waking the threads, and the buckets, would cost
  /// more than the split spares.
  static constexpr std::size_t kSplitFromEdges = std::size_t{1} << 15;
  /// A larger boundary is split in tasks of about so many edges, and in at most so many tasks.
  static constexpr std::size_t kEdgesPerTask = std::size_t{1} << 12;
  static constexpr std::size_t kMostTasks = 64;
  /// The edges of one lesser end, up to so many, are each compared with those before it; more are sorted, which keeps
  /// the point at which many edges meet from costing the square of their number.
  static constexpr std::size_t kComparedUpTo = 16;
  static constexpr Id kNone = std::numeric_limits<Id>::max();

  /// Pairs a smaller boundary on the calling thread, for less than the buckets cost it. The edges are sorted by their
  /// lesser end, keeping their order, and those of one lesser end are met in order with a mark on each greater end: the
  /// first to mark an end is the first twin of those that meet it after. An edge whose two ends are one point is
  /// nobody's twin.
  ScratchArray<Id> FindFirstsInOnePass(std::size_t nbPoints) const {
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

  /// Twins share their lesser end, so the edges are put in buckets, each of a range of lesser ends, keeping their
  /// order, and each bucket is paired on its own: the tasks write the first twins of their own edges only, and each
  /// edge gets the first twin that pairing all of them in one pass would give it. An edge whose two ends are one
  /// point has no inside, but its line is its polygon's own: it is nobody's twin.
  ScratchArray<Id> FindFirsts(std::size_t nbPoints) const {
    const std::size_t nbEdges = m_Ends.size();
    const std::size_t nbTasks = std::min(kMostTasks, nbEdges / kEdgesPerTask);
    // Bucket b holds the lesser ends from b << shift on.
    int shift = 0;
    while (((nbPoints - 1) >> shift) + 1 > nbTasks) ++shift;
    const std::size_t nbBuckets = ((nbPoints - 1) >> shift) + 1;
    const std::size_t perChunk = (nbEdges + nbTasks - 1) / nbTasks;
    const auto chunkOf = [&](std::size_t chunk) {
      return std::span(m_Ends).subspan(chunk * perChunk, std::min(perChunk, nbEdges - chunk * perChunk));
    };
    ScratchArray<Id> firsts(nbEdges);
    // First each chunk's count of edges in each bucket, then where the chunk's next edge of the bucket goes.
    std::vector<Id> places(nbTasks * nbBuckets, 0);
    ForEachIndex(nbTasks, 2, [&](std::size_t chunk) {
      Id* counts = places.data() + chunk * nbBuckets;
      for (const Ends& ends : chunkOf(chunk)) counts[ends[0] >> shift] += ends[0] != ends[1];
    });
    std::vector<Id> bucketStarts(nbBuckets + 1);
    Id place = 0;
    for (std::size_t bucket = 0; bucket < nbBuckets; ++bucket) {
      bucketStarts[bucket] = place;
      for (std::size_t chunk = 0; chunk < nbTasks; ++chunk)
        place += std::exchange(places[chunk * nbBuckets + bucket], place);
    }
    bucketStarts[nbBuckets] = place;
    ScratchArray<Id> byBucket(place);
    ForEachIndex(nbTasks, 2, [&](std::size_t chunk) {
      Id* next = places.data() + chunk * nbBuckets;
      const Id first = static_cast<Id>(chunk * perChunk);
      const std::span<const Ends> ends = chunkOf(chunk);
      for (Id e = first; e < first + ends.size(); ++e) {
        firsts[e] = e;
        if (m_Ends[e][0] != m_Ends[e][1]) byBucket[next[m_Ends[e][0] >> shift]++] = e;
      }
    });
    ForEachIndex(nbBuckets, 2, [&](std::size_t bucket) {
      const std::size_t from = bucket << shift;
      PairBucket(
          std::span<const Id>(byBucket.data() + bucketStarts[bucket], byBucket.data() + bucketStarts[bucket + 1]), from,
          std::min(nbPoints, from + (std::size_t{1} << shift)) - from, firsts);
    });
    return firsts;
  }

  /// Gives the first twins of a bucket's edges, in order, whose lesser ends lie from `from` on among `nbPoints`. They
  /// are sorted by their lesser end by counting, keeping their order, and each of one lesser end takes the first of
  /// them that has its greater end.
  void PairBucket(std::span<const Id> edges, std::size_t from, std::size_t nbPoints, std::span<Id> firsts) const {
    std::vector<Id> starts(nbPoints + 1, 0);
    for (const Id e : edges) ++starts[m_Ends[e][0] - from + 1];
    for (std::size_t point = 0; point < nbPoints; ++point) starts[point + 1] += starts[point];
    std::vector<Id> next(starts.begin(), starts.end() - 1);
    std::vector<Id> byLesserEnd(edges.size());
    for (const Id e : edges) byLesserEnd[next[m_Ends[e][0] - from]++] = e;
    std::vector<std::array<Id, 2>> byGreaterEnd;
    for (std::size_t point = 0; point < nbPoints; ++point) {
      const std::span<const Id> run(byLesserEnd.data() + starts[point], byLesserEnd.data() + starts[point + 1]);
      if (run.size() <= kComparedUpTo) {
        for (std::size_t i = 1; i < run.size(); ++i) {
          const std::span<const Id> before = run.first(i);
          const auto twin = std::ranges::find(before, m_Ends[run[i]][1], [&](Id e) { return m_Ends[e][1]; });
          if (twin != before.end()) firsts[run[i]] = *twin;
        }
        continue;
      }
      // Of the edges of one greater end, the lowest is the first twin of the others.
      byGreaterEnd.clear();
      for (const Id e : run) byGreaterEnd.push_back({m_Ends[e][1], e});
      std::ranges::sort(byGreaterEnd);
      for (std::size_t i = 1; i < byGreaterEnd.size(); ++i) {
        if (byGreaterEnd[i][0] == byGreaterEnd[i - 1][0]) firsts[byGreaterEnd[i][1]] = firsts[byGreaterEnd[i - 1][1]];
      }
    }
  }

  ListStarts m_Starts;
  ScratchArray<Ends> m_Ends;
  ScratchArray<Id> m_Polygons;  ///< That of each edge.
  ScratchArray<Id> m_Firsts;
};

}  // namespace zyl
