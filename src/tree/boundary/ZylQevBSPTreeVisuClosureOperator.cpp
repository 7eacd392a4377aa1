#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/boundary/ZylQevBSPPointOnEdgeComparator.h>

#include "geometry/Boundary.h"
#include "geometry/FirstAppearances.h"
#include "geometry/FirstPositions.h"
#include "geometry/InternTable.h"
#include "geometry/ListStarts.h"
#include "geometry/NumberedBoundary.h"
#include "geometry/ObjectNumbers.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "platform/system/ScratchArray.h"
#include "tree/Shown.h"
#include "tree/boundary/ClosedBoundary.h"
#include "tree/boundary/EdgeTwins.h"
#include "tree/boundary/PointIndex.h"
#include "tree/boundary/ZylQevBSPInsertPointOnEdgeHelper.h"

using namespace zyl;

namespace {

constexpr const char* kCategory = "ClosureOpe";
constexpr const char* kLabel = "ZylQevBSPPolyhedronClosureOperator";
constexpr std::size_t kParallelFromItems = 256;
/// A loop that only reads and writes flat arrays repays waking the threads only over so many items.
constexpr std::size_t kParallelFromReads = std::size_t{1} << 16;

/// Polygons are searched in batches, which each keep their findings in one list, of at most so many polygons.
constexpr std::size_t kPolygonsPerBatch = 128;
/// A boundary of fewer polygons is still searched in about so many batches, so that the threads end together.
constexpr std::size_t kFewestBatches = 64;
constexpr std::size_t kParallelFromBatches = 2;
/// A boundary of fewer polygons runs side by side the steps that read apart and write apart. The lists that a larger
/// one lets go first would stand on the height of its numbering; below this bound they take a few MB at most.
constexpr std::size_t kSideBySideBelowPolygons = std::size_t{1} << 17;
/// A paired boundary of fewer polygons notes its index's entries by id as the index is built, so that the search for
/// junctions waits for no pass of its own that notes them, and the search for equal points starts below the root. A
/// larger one notes them once it has searched for equal points, past the height that their table would add to.
constexpr std::size_t kNotedAsBuiltBelowPolygons = std::size_t{1} << 15;
/// The closure follows the points of a paired boundary, and numbers them for the writing: those of fewer vertices in
/// its loops on the calling thread, as the writing would, and those of more on the threads.
constexpr std::size_t kFollowedOnOneThreadBelowVertices = std::size_t{1} << 15;

std::size_t PolygonsPerBatch(std::size_t nbPolygons) {
  return std::clamp<std::size_t>((nbPolygons + kFewestBatches - 1) / kFewestBatches, 1, kPolygonsPerBatch);
}

/// The polygons that the tree shows, and the numbered loops of their vertices.
struct ShownLoops {
  ShownBoundary shown;
  NumberedLists<ZylQevBSPPoint> loops;
};

/// Orienting the polygons reads their polyhedra, and numbering their vertices reads their loops, so a small boundary
/// does both side by side. A large one lets the polyhedra's list and the polygons' lists go first, which would stand on
/// the numbering's height.
ShownLoops FindShownLoops(const ZylQevBSPTree& tree) {
  ZylQevBSPTree::Polyhedra shown;
  CollectShown(tree.GetRootNode(), shown);
  ShownBoundary polygons{NumberPolygons(shown), {}, 0, {}};
  polygons.nbOccurrences = polygons.numbered.NbEntries();
  std::optional<NumberedLists<ZylQevBSPPoint>> loops;
  const auto orient = [&] { polygons.netOrientations = NetOrientations(shown, polygons.numbered); };
  const auto number = [&] { loops.emplace(NumberVertices(polygons.numbered.Objects())); };
  if (polygons.numbered.Objects().size() < kSideBySideBelowPolygons) {
    RunSideBySide(orient, number);
    polygons.numbered.KeepObjectsOnly();
  } else {
    orient();
    polygons.numbered.KeepObjectsOnly();
    ZylQevBSPTree::Polyhedra().swap(shown);
    number();
  }
  return {std::move(polygons), std::move(*loops)};
}

/// A coordinate rounded to its leading 35 bits, to the nearest: nearer values never round further apart.
double RoundedForSignature(double value) {
  constexpr double kSplitter = 0x1p18 + 1;
  const double scaled = value * kSplitter;
  return scaled - (scaled - value);
}

/// Seldom differs between two estimates of one point: it ignores the last third of each coordinate's digits.
std::size_t SignatureOf(const ZylQevBSPPoint& point) {
  const auto& [x, y, z] = point.GetApproximatedPoint();
  return HashOf(RoundedForSignature(x), RoundedForSignature(y), RoundedForSignature(z));
}

/// Whether every point equal to this one, whose uncertainty is at most `largest`, has its signature: each exact
/// coordinate lies within both uncertainties of both estimates, and no rounding of a signature's coordinate is crossed
/// there. Hashing has then already met all the points equal to it. A coordinate whose reach holds zero, where the
/// rounding may change the sign of a zero, is never so.
bool HasItsSignatureWherever(const ZylQevBSPPoint& point, double largest) {
  // Two roundings of a signature's coordinate lie at least so far apart, relative to the coordinate.
  constexpr double kLeastSpacing = 0x1p-35;
  // Widened so, the reach covers the roundings of its sum, and the ends the roundings of theirs.
  constexpr double kWidening = 1 + 0x1p-50;
  constexpr double kUnitInTheLastPlace = 0x1p-52;
  const double reach = (point.GetUncertainty() + largest) * kWidening;
  const auto& [x, y, z] = point.GetApproximatedPoint();
  return std::ranges::all_of(std::array{x, y, z}, [&](double value) {
    const double magnitude = std::abs(value);
    // Most points of a boundary whose uncertainties are large stop here, before the roundings.
    if (!(2 * reach < magnitude * kLeastSpacing)) return false;
    const double margin = reach + magnitude * kUnitInTheLastPlace;
    const double low = value - margin;
    const double high = value + margin;
    return (low > 0 || high < 0) && RoundedForSignature(low) == RoundedForSignature(high);
  });
}

/// The phases of one closure. Each parallel task writes to one point's or one polygon's data only.
class Closure {
 public:
  explicit Closure(const ZylQevBSPTree& tree) : Closure(FindShownLoops(tree)) {}

  /// Of the point objects at one place, the first that was met stands for all. Hashing finds nearly all the others, and
  /// leaves the index half as many points. The polygons take the points that hashing finds before the index is built,
  /// which is the height of the closure's memory, so that their numbered loops are gone by then, unless they are few
  /// enough for their edges to be paired, which is done from them. Those few run `beside` too, where there is one.
  void FindEqualPoints(const BesideClosure& beside) {
    HashEqualPoints();
    if (!EdgeTwins::Pairs(m_Loops.NbEntries())) {
      ReplaceHashedPoints();
      m_Loops.KeepObjectsOnly();
      const ScratchArray<Id> indexed = SearchIndexForEquals(m_Survivors);
      TakeIndexedEquals(indexed, std::move(m_Survivors));
      return;
    }
    // The three steps read what hashing found and each writes its own data, so a small boundary runs them side by
    // side: alone, each is too short to keep the threads busy. The edges are paired by the points that hashing
    // merged, which are all that the index finds but for the rare point whose estimates straddle a signature: only the
    // edges that meet such points, or those that took their places, are paired again after. The index takes the
    // longest, so the caller's work beside them fits in the time that the other two leave.
    ScratchArray<Id> firsts(m_Survivors.size());
    std::ranges::copy(m_Survivors, firsts.begin());
    ScratchArray<Id> indexed;
    const std::size_t nbNotedIds = m_Polygons.size() < kNotedAsBuiltBelowPolygons ? m_Points.size() : 0;
    RunSideBySide([&] { ReplaceHashedPoints(); }, [&] { indexed = SearchIndexForEquals(firsts, nbNotedIds); },
                  [&] { m_Twins.emplace(m_Loops, m_Survivors, m_Polygons.size()); },
                  [&] {
                    if (beside) beside(m_Shown);
                  });
    ScratchArray<Id> hashed = std::move(m_Survivors);
    TakeIndexedEquals(indexed, std::move(firsts));
    if (!m_IndexedAway.empty()) {
      m_Hashed = std::move(hashed);
      std::vector<Id> merged;
      for (const auto& [point, id] : m_IndexedAway) merged.push_back(id);
      m_Twins->Merge(merged, m_Survivors);
    }
  }

  /// Gives the polygons the points that only the index found equal to an earlier one.
  void MergeEqualPoints() {
    std::size_t places = 0;
    for (std::size_t i = 0; i < m_Survivors.size(); ++i) places += m_Survivors[i] == i;
    PrintInfo(kLabel, " : ", places, " different point signature");

    if (!m_Hashed.empty()) {
      // A vertex holds the point that hashing left for its number, which the index merged further where the two firsts
      // differ: only the loops that hold such a point are read.
      ForEachIndex(m_Polygons.size(), kParallelFromItems, [&](std::size_t i) {
        const std::span<const Id> loop = m_Loops[i];
        for (std::size_t k = 0; k < loop.size(); ++k) {
          const Id survivor = m_Survivors[loop[k]];
          if (survivor != m_Hashed[loop[k]]) ZylQevBSPPoint::Replace(m_Polygons[i]->GetPoints()[k], m_Points[survivor]);
        }
      });
      m_Hashed = {};
    } else if (!m_IndexedAway.empty()) {
      ForEach(m_Polygons, kParallelFromItems, [&](ZylQevBSPPolygon* polygon) {
        const std::span<ZylQevBSPPoint*> loop = polygon->GetPoints();
        for (std::size_t k = 0; k < polygon->GetNbEdges(); ++k) {
          const auto away = m_IndexedAway.find(loop[k]);
          if (away != m_IndexedAway.end()) ZylQevBSPPoint::Replace(loop[k], m_Points[m_Survivors[away->second]]);
        }
      });
    }
    PrintInfo(kLabel, " : ", m_Points.size() - places, " have been merged");
    PrintInfo(kLabel, " After Merge: ", places, " points");
  }

  void FindJunctions() {
    m_PerBatch = PolygonsPerBatch(m_Polygons.size());
    m_Batches.resize((m_Polygons.size() + m_PerBatch - 1) / m_PerBatch);
    if (!m_Twins) m_Twins.emplace(m_Loops, m_Survivors, m_Polygons.size());
    const EdgeTwins& twins = *m_Twins;
    // A paired boundary keeps its loops' numbers, from which its vertices are numbered again.
    if (!twins.IsEmpty() && !m_Index->IsNoted()) m_Index->NoteEntriesById(m_Points.size());
    ForEachIndex(m_Batches.size(), kParallelFromBatches, [&](std::size_t rank) {
      if (!twins.IsEmpty()) {
        FindPointsInsideFirstTwins(rank, twins);
        return;
      }
      ForEachEdgeOf(rank, [&](Id polygon, Id edge) { FindPointsInside(polygon, edge, m_Batches[rank].junctions); });
    });
    // The insertion gives the polygons larger loops, which would otherwise be added to the height of the index.
    m_Index.reset();
    if (!twins.IsEmpty()) GiveTwinsTheirJunctions(twins);
    m_Twins.reset();

    std::size_t count = 0;
    for (const Batch& batch : m_Batches) {
      const Junctions& junctions = batch.junctions;
      for (std::size_t i = 0; i < junctions.size(); ++i)
        count += i == 0 || junctions[i].polygon != junctions[i - 1].polygon;
    }
    PrintInfo(kLabel, " : ", count, " polygons to be inserted");
  }

  /// The polygons that the tree shows, which closing changed only in their loops, and the numbers of the vertices of
  /// those that do not cancel where the closure followed its points. The closure is done with.
  ShownBoundary TakeShown() {
    if (FollowsPoints())
      m_Shown.netVertices = FollowsOnOneThread() ? NumberNetVertices() : NumberNetVerticesOnThreads();
    return std::move(m_Shown);
  }

  ZylQevErrorTypes InsertJunctions() {
    if (FollowsPoints() && FollowsOnOneThread()) NoteInsertions();
    const bool numbersJoined = FollowsPoints() && !FollowsOnOneThread();
    if (numbersJoined) m_Joined = ScratchArray<JoinedLoop>(m_Polygons.size());
    return ForEachIndex(m_Batches.size(), kParallelFromBatches, [&](std::size_t rank) {
      Batch& batch = m_Batches[rank];
      if (numbersJoined) MakeRoomForJoined(rank);
      // From the last polygon to the first, so that the edges are split in the order of before.
      const std::span<const Junction> junctions = batch.junctions;
      for (std::size_t end = junctions.size(); end > 0;) {
        const Id polygon = junctions[end - 1].polygon;
        std::size_t first = end - 1;
        while (first > 0 && junctions[first - 1].polygon == polygon) --first;
        const std::span<const Junction> own = junctions.subspan(first, end - first);
        end = first;
        if (const auto error = SplitEdges(own)) return error;
        if (numbersJoined && batch.isFollowed) batch.isFollowed = NumberJoinedLoop(batch, polygon, own);
      }
      batch.junctions.clear();
      return kSuccess;
    });
  }

 private:
  using Id = PointIndex::Id;

  explicit Closure(ShownLoops found)
      : m_Shown(std::move(found.shown)),
        m_Polygons(m_Shown.numbered.Objects()),
        m_Loops(std::move(found.loops)),
        m_Points(m_Loops.Objects()) {
    PrintInfo(kLabel, " : ", m_Points.size(), " points to test");
  }

  using VertexNumber = ObjectNumbers<ZylQevBSPPoint>::Number;
  static constexpr VertexNumber kNoEntry = std::numeric_limits<VertexNumber>::max();

  /// A point strictly inside an edge.
  struct Junction {
    Id polygon;
    Id edge;
    Id point;
  };
  /// A batch of a small boundary finds a few junctions, which stay in place. Lists that grew asked the pool for blocks
  /// of sizes for which, after the moves, it had no room that had been touched: on each thread, the first paid for the
  /// first touch of a huge page.
  using Junctions = InlineList<Junction, 8>;

  struct Batch {
    Junctions junctions;  ///< By polygon, then by edge.
    /// Where a larger boundary's points are followed: the ids of the vertices of the batch's loops that took junctions,
    /// one loop after the other, and false where such a loop holds a point that the closure did not follow.
    std::vector<VertexNumber> joined;
    bool isFollowed = true;
  };
  /// Where a loop that took junctions lies in its batch's `joined`; that of a loop that took none is empty.
  struct JoinedLoop {
    Id start = 0;
    Id size = 0;
  };

  /// Calls `visit(polygon, edge)` for the edges of a batch's polygons, in order.
  template <class Visit>
  void ForEachEdgeOf(std::size_t rank, const Visit& visit) const {
    const std::size_t end = std::min((rank + 1) * m_PerBatch, m_Polygons.size());
    for (auto polygon = static_cast<Id>(rank * m_PerBatch); polygon < end; ++polygon) {
      const auto nbEdges = static_cast<Id>(m_Polygons[polygon]->GetNbEdges());
      for (Id edge = 0; edge < nbEdges; ++edge) visit(polygon, edge);
    }
  }

  /// Whether the loops' numbers are kept, so that the vertices are numbered from the closure's ids, as those of a
  /// paired boundary are: the closure has read its loops and inserted its junctions, so that numbering them again from
  /// the ids reads only the polygons that take junctions, while they are in the caches, and no table of the points.
  bool FollowsPoints() const { return m_Loops.NbEntries() > 0; }
  bool FollowsOnOneThread() const { return m_Loops.NbEntries() < kFollowedOnOneThreadBelowVertices; }

  /// Notes, before the junctions go into the loops, which polygons take some and the id of each point that goes in.
  void NoteInsertions() {
    m_TakesJunctions.assign(m_Polygons.size(), false);
    for (const Batch& batch : m_Batches) {
      for (const Junction& junction : batch.junctions) {
        m_TakesJunctions[junction.polygon] = true;
        m_InsertedIds.emplace(m_Points[junction.point], junction.point);
      }
    }
  }

  /// The vertices of the polygons that do not cancel, numbered by the closure's ids of the points: a loop that took no
  /// junction holds the points that stand for the ids it was numbered with, and one that took some holds them in their
  /// order with the inserted points between. Only the loops that took junctions are read. The ids are not in order of
  /// first appearance, which the writing finds beside its drawing, so that numbering in that order, a pass over every
  /// vertex, leaves the calling thread. Answers nothing where such a loop holds a point that the closure did not
  /// follow.
  std::optional<ObjectNumbers<ZylQevBSPPoint>> NumberNetVertices() const {
    std::vector<Id> net;
    for (Id polygon = 0; polygon < m_Polygons.size(); ++polygon) {
      if (m_Shown.netOrientations[polygon] != 0) net.push_back(polygon);
    }
    ListStarts starts(net.size(), [&](std::size_t i) {
      const Id polygon = net[i];
      return std::views::iota(std::size_t{0},
                              m_TakesJunctions[polygon] ? m_Polygons[polygon]->GetNbEdges() : m_Loops[polygon].size());
    });
    // A point that was merged away is never an entry's; its number stands for the point that took its place.
    ScratchArray<ZylQevBSPPoint*> objects(m_Points.size());
    for (Id id = 0; id < m_Points.size(); ++id) objects[id] = m_Points[m_Survivors[id]];
    ScratchArray<VertexNumber> entries(starts.NbEntries());
    for (std::size_t i = 0; i < net.size(); ++i) {
      VertexNumber* const numbers = entries.data() + starts[i];
      if (m_TakesJunctions[net[i]]) {
        const auto insertedId = [&](const ZylQevBSPPoint* point) -> std::optional<Id> {
          const auto inserted = m_InsertedIds.find(point);
          if (inserted == m_InsertedIds.end()) return std::nullopt;
          return inserted->second;
        };
        if (!NumberJoinedLoop(net[i], numbers, insertedId)) return std::nullopt;
        continue;
      }
      const std::span<const Id> loop = m_Loops[net[i]];
      for (std::size_t k = 0; k < loop.size(); ++k) numbers[k] = m_Survivors[loop[k]];
    }
    return ObjectNumbers<ZylQevBSPPoint>::Unordered(std::move(starts), std::move(entries), std::move(objects));
  }

  /// Marks the batch's polygons as having taken no junction, and gives its list of joined loops room for all of them.
  void MakeRoomForJoined(std::size_t rank) {
    Batch& batch = m_Batches[rank];
    const std::size_t end = std::min((rank + 1) * m_PerBatch, m_Polygons.size());
    for (std::size_t polygon = rank * m_PerBatch; polygon < end; ++polygon) m_Joined[polygon] = {};
    std::size_t nbEntries = batch.junctions.size();
    for (std::size_t i = 0; i < batch.junctions.size(); ++i) {
      const Id polygon = batch.junctions[i].polygon;
      if (i == 0 || polygon != batch.junctions[i - 1].polygon) nbEntries += m_Loops[polygon].size();
    }
    batch.joined.reserve(nbEntries);
  }

  /// Numbers the loop of a polygon that has just taken its junctions, which the insertion left in this thread's caches:
  /// the inserted points' ids are found among the polygon's own junctions. False where the loop holds a point that the
  /// closure did not follow.
  bool NumberJoinedLoop(Batch& batch, Id polygon, std::span<const Junction> own) {
    const auto insertedId = [&](const ZylQevBSPPoint* point) -> std::optional<Id> {
      const auto found =
          std::ranges::find(own, point, [&](const Junction& junction) { return m_Points[junction.point]; });
      if (found == own.end()) return std::nullopt;
      return found->point;
    };
    const auto start = static_cast<Id>(batch.joined.size());
    const auto size = static_cast<Id>(m_Polygons[polygon]->GetNbEdges());
    batch.joined.resize(start + size);
    if (!NumberJoinedLoop(polygon, batch.joined.data() + start, insertedId)) return false;
    m_Joined[polygon] = {start, size};
    return true;
  }

  /// The vertices of the polygons that do not cancel, numbered on the threads in order of first appearance, as the
  /// writing would number their points: each point that stands for others has an id of its own, which no other point
  /// has. The loops are read from their numbers and from those that the insertion gave the loops that took junctions,
  /// so no polygon is read. Answers nothing where such a loop holds a point that the closure did not follow.
  std::optional<ObjectNumbers<ZylQevBSPPoint>> NumberNetVerticesOnThreads() const {
    if (!std::ranges::all_of(m_Batches, &Batch::isFollowed)) return std::nullopt;
    std::vector<Id> net;
    net.reserve(m_Polygons.size() - static_cast<std::size_t>(std::ranges::count(m_Shown.netOrientations, 0)));
    for (Id polygon = 0; polygon < m_Polygons.size(); ++polygon) {
      if (m_Shown.netOrientations[polygon] != 0) net.push_back(polygon);
    }
    ListStarts starts(net.size(), [&](std::size_t i) { return IdsOf(net[i]); });
    ScratchArray<VertexNumber> entries(starts.NbEntries());
    const ScratchArray<VertexNumber> firstOf = EnterIds(net, starts, entries);
    ScratchArray<ZylQevBSPPoint*> objects = NumberByFirstEntries(firstOf, entries);
    return ObjectNumbers<ZylQevBSPPoint>(std::move(starts), std::move(entries), std::move(objects));
  }

  /// The ids of a polygon's vertices: those that the insertion numbered where it took junctions, and else the numbers
  /// of its loop, which stand for their survivors.
  std::span<const VertexNumber> IdsOf(Id polygon) const {
    const JoinedLoop joined = m_Joined[polygon];
    if (joined.size == 0) return m_Loops[polygon];
    return std::span<const VertexNumber>(m_Batches[polygon / m_PerBatch].joined).subspan(joined.start, joined.size);
  }

  /// Writes the id of each entry of these polygons' loops, and answers the first entry of each id.
  ScratchArray<VertexNumber> EnterIds(std::span<const Id> net, const ListStarts& starts,
                                      std::span<VertexNumber> oEntries) const {
    ScratchArray<VertexNumber> firstOf(m_Points.size());
    ForEach(firstOf, kParallelFromItems, [](VertexNumber& first) { first = kNoEntry; });
    ForEachIndex(net.size(), kParallelFromItems, [&](std::size_t i) {
      const std::span<const VertexNumber> ids = IdsOf(net[i]);
      const bool isJoined = m_Joined[net[i]].size != 0;
      for (std::size_t k = 0; k < ids.size(); ++k) {
        const VertexNumber id = isJoined ? ids[k] : m_Survivors[ids[k]];
        const auto position = static_cast<VertexNumber>(starts[i] + k);
        oEntries[position] = id;
        const std::atomic_ref first(firstOf[id]);
        for (VertexNumber held = first.load(std::memory_order_relaxed);
             position < held && !first.compare_exchange_weak(held, position, std::memory_order_relaxed);) {
        }
      }
    });
    return firstOf;
  }

  /// Writes over each entry's id the number of its point, the count of first entries before that of its id, and
  /// answers the points by their numbers.
  ScratchArray<ZylQevBSPPoint*> NumberByFirstEntries(std::span<const VertexNumber> firstOf,
                                                     std::span<VertexNumber> ioEntries) const {
    const FirstPositions firsts = FirstPositions::Where(ioEntries.size(), kParallelFromItems,
                                                        [&](std::size_t i) { return firstOf[ioEntries[i]] == i; });
    ScratchArray<ZylQevBSPPoint*> objects(firsts.NbFirsts());
    // Each entry reads the bits and its id's first entry, and writes its own number only.
    ForEachIndex(ioEntries.size(), kParallelFromReads, [&](std::size_t i) {
      const VertexNumber id = ioEntries[i];
      const VertexNumber number = firsts.NumberOf(firstOf[id]);
      if (firstOf[id] == i) objects[number] = m_Points[id];
      ioEntries[i] = number;
    });
    return objects;
  }

  /// Writes the id of each vertex of a polygon that took junctions, in order; false where a vertex is neither the next
  /// of those it was numbered with nor an inserted point, whose id `insertedId` answers.
  template <class InsertedId>
  bool NumberJoinedLoop(Id polygon, VertexNumber* numbers, const InsertedId& insertedId) const {
    const std::span<const Id> before = m_Loops[polygon];
    const std::span<ZylQevBSPPoint* const> loop = LoopOf(m_Polygons[polygon]);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      if (kept < before.size() && loop[k] == m_Points[m_Survivors[before[kept]]]) {
        numbers[k] = m_Survivors[before[kept++]];
        continue;
      }
      const std::optional<Id> inserted = insertedId(loop[k]);
      if (!inserted) return false;
      numbers[k] = *inserted;
    }
    return kept == before.size();
  }

  /// Gives each edge that was not searched the junctions of its first twin, which lies in its batch or an earlier one.
  void GiveTwinsTheirJunctions(const EdgeTwins& twins) {
    // Few edges have a point inside, so the others are passed by without a look at the findings.
    std::vector<bool> hasJunctions(twins.NbEdges());
    for (const Batch& batch : m_Batches) {
      for (const Junction& junction : batch.junctions) hasJunctions[twins.IdOf(junction.polygon, junction.edge)] = true;
    }
    std::vector<Junctions> lists(m_Batches.size());
    ForEachIndex(m_Batches.size(), kParallelFromBatches, [&](std::size_t rank) {
      const Junction* own = m_Batches[rank].junctions.begin();
      const Id end = twins.IdOf(std::min((rank + 1) * m_PerBatch, m_Polygons.size()), 0);
      for (Id id = twins.IdOf(rank * m_PerBatch, 0); id < end; ++id) {
        const Id first = twins.FirstOf(id);
        if (!hasJunctions[first]) continue;
        const auto [polygon, edge] = twins.Locate(id);
        if (first == id) {
          for (; own != m_Batches[rank].junctions.end() && own->polygon == polygon && own->edge == edge; ++own)
            lists[rank].push_back(*own);
          continue;
        }
        const auto [firstPolygon, firstEdge] = twins.Locate(first);
        const Junctions& source = m_Batches[firstPolygon / m_PerBatch].junctions;
        const auto byEdge = [](const Junction& junction) { return std::pair(junction.polygon, junction.edge); };
        for (const Junction& junction :
             std::ranges::equal_range(source, std::pair(firstPolygon, firstEdge), {}, byEdge))
          lists[rank].push_back({polygon, edge, junction.point});
      }
    });
    for (std::size_t rank = 0; rank < m_Batches.size(); ++rank) m_Batches[rank].junctions = std::move(lists[rank]);
  }

  /// Leaves the signatures behind before the index is built, which is the height of the closure's memory.
  void HashEqualPoints() {
    const ScratchArray<std::size_t> signatures(m_Points.size());
    ForEachIndex(m_Points.size(), kParallelFromItems,
                 [&](std::size_t i) { signatures[i] = SignatureOf(*m_Points[i]); });
    m_Survivors = FindFirstAppearances(
        m_Points.size(), [&](Id i) { return signatures[i]; },
        [&](Id i, Id j) { return signatures[i] == signatures[j] && AreEqual(i, j); });
  }

  /// Where a loop holds a point that hashing found equal to an earlier one, puts that one in its place.
  void ReplaceHashedPoints() {
    ForEachIndex(m_Polygons.size(), kParallelFromItems, [&](std::size_t i) {
      const std::span<const Id> loop = m_Loops[i];
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const Id survivor = m_Survivors[loop[k]];
        if (survivor != loop[k]) ZylQevBSPPoint::Replace(m_Polygons[i]->GetPoints()[k], m_Points[survivor]);
      }
    });
  }

  /// Indexes the points that hashing left first of their kind, noting its entries by id as it builds them where
  /// `nbNotedIds` is not zero, writes over each one's entry of `ioFirsts` the first point that the index finds equal to
  /// it, or its own id, and answers their ids in order. Reads `m_Survivors`, and of `ioFirsts` nothing else.
  ScratchArray<Id> SearchIndexForEquals(ScratchArray<Id>& ioFirsts, std::size_t nbNotedIds = 0) {
    ScratchArray<Id> hashed = IndexSurvivors(nbNotedIds);
    // Two equal points that hashing left apart have different signatures, so the one of the larger uncertainty, or
    // either where both are alike, does not have its signature wherever a point of its own uncertainty may lie. Only
    // such points are searched, and each notes every equal one that it meets: every pair of one kind is noted from one
    // end at least, and each point's entry ends at the least id of its kind, whatever the threads do.
    ForEach(hashed, kParallelFromItems, [&](Id i) {
      if (!HasItsSignatureWherever(*m_Points[i], m_Points[i]->GetUncertainty())) NoteEquals(i, ioFirsts);
    });
    return hashed;
  }

  /// Lowers the entry of the later point of each pair that this one makes with an equal indexed point to the earlier
  /// one. Any thread may note at once. Either search reports every indexed point that may lie where this one lies, so
  /// both meet every equal point, and the search between noted ids starts at the point's own leaf or just above it.
  void NoteEquals(Id i, std::span<Id> ioFirsts) const {
    const auto note = [&](Id other) {
      if (other == i || !AreEqual(i, other)) return;
      const std::atomic_ref later(ioFirsts[std::max(i, other)]);
      const Id earlier = std::min(i, other);
      for (Id held = later.load(std::memory_order_relaxed);
           earlier < held && !later.compare_exchange_weak(held, earlier, std::memory_order_relaxed);) {
      }
    };
    if (m_Index->IsNoted()) {
      m_Index->ForEachNear(i, i, note);
    } else {
      m_Index->ForEachNear(*m_Points[i], *m_Points[i], note);
    }
  }

  /// Makes the firsts that the index found those of every point, and notes the points that it found equal to an earlier
  /// one, which hashing kept.
  void TakeIndexedEquals(std::span<const Id> indexed, ScratchArray<Id> firsts) {
    for (const Id i : indexed) {
      if (firsts[i] != i) m_IndexedAway.emplace(m_Points[i], i);
    }
    m_Survivors = std::move(firsts);
    for (Id& survivor : m_Survivors) survivor = m_Survivors[survivor];
  }

  /// Indexes the points that hashing left as firsts of their kind, and answers their ids in order.
  ScratchArray<Id> IndexSurvivors(std::size_t nbNotedIds) {
    std::size_t nbLeft = 0;
    for (Id i = 0; i < m_Survivors.size(); ++i) nbLeft += m_Survivors[i] == i;
    ScratchArray<Id> ids(nbLeft);
    for (Id i = 0, next = 0; i < m_Survivors.size(); ++i) {
      if (m_Survivors[i] == i) ids[next++] = i;
    }
    m_Index.emplace(m_Points, ids, nbNotedIds);
    return ids;
  }

  bool AreEqual(Id i, Id j) const { return ZylQevBSPPredicates::ArePointsEqual(*m_Points[i], *m_Points[j]) == kTrue; }

  void FindPointsInside(Id polygonId, Id edge, Junctions& junctions) const {
    const ZylQevBSPPolygonEdge ends = m_Polygons[polygonId]->GetPolygonEdge(edge);
    m_Index->ForEachNear(*ends[0], *ends[1], [&](Id id) {
      // A point that was merged away may be gone.
      if (m_Survivors[id] != id) return;
      const ZylQevBSPPoint* const point = m_Points[id];
      if (point != ends[0] && point != ends[1]) TakeIfInside(polygonId, edge, ends, id, junctions);
    });
  }

  /// Searches the first twins among a batch's edges by the numbers of their ends, whose positions the index holds:
  /// nearly all of the searches meet only the edge's own ends, which the index leaves out before it tests them, and
  /// then read neither a polygon nor a point. The search may meet a few more points than one between the ends' point
  /// objects, which the exact tests leave out, and it meets the others in the same order.
  void FindPointsInsideFirstTwins(std::size_t rank, const EdgeTwins& twins) {
    Junctions& junctions = m_Batches[rank].junctions;
    const std::size_t end = std::min((rank + 1) * m_PerBatch, m_Polygons.size());
    for (auto polygon = static_cast<Id>(rank * m_PerBatch); polygon < end; ++polygon) {
      const Id first = twins.IdOf(polygon, 0);
      const auto nbEdges = static_cast<Id>(twins.NbEdgesOf(polygon));
      for (Id edge = 0; edge < nbEdges; ++edge) {
        if (twins.FirstOf(first + edge) != first + edge) continue;
        const auto [from, to] = twins.EndsOf(first + edge);
        m_Index->ForEachNear(from, to, [&](Id id) {
          if (m_Survivors[id] != id) return;
          TakeIfInside(polygon, edge, m_Polygons[polygon]->GetPolygonEdge(edge), id, junctions);
        });
      }
    }
  }

  /// Notes the point of this id as a junction of the edge where it lies strictly inside; it is none of the edge's ends.
  void TakeIfInside(Id polygonId, Id edge, const ZylQevBSPPolygonEdge& ends, Id id, Junctions& junctions) const {
    const ZylQevBSPPolygon& polygon = *m_Polygons[polygonId];
    const ZylQevBSPLine line{polygon.GetSupportingPlane(), polygon.GetEdge(edge)};
    if (ZylQevBSPPredicates::IsPointOnLine(line, *m_Points[id]) != kTrue) return;
    ZylQevBSPPredicatesEvaluator evaluator;
    const ZylQevBSPPointOnEdgeComparator comparator(line, *ends[0], *ends[1], evaluator);
    if (comparator.IsStrictlyInsideEdge(*m_Points[id])) junctions.push_back({polygonId, edge, id});
  }

  /// Inserts the junctions of a list's edges, from its last edge to its first, so that the edges before each keep
  /// their indices. The list stays as it is.
  ZylQevErrorTypes SplitEdges(std::span<const Junction> junctions) const {
    for (std::size_t end = junctions.size(); end > 0;) {
      const Junction last = junctions[end - 1];
      ZylQevBSPPolygon* const polygon = m_Polygons[last.polygon];
      if (end == 1 || junctions[end - 2].polygon != last.polygon || junctions[end - 2].edge != last.edge) {
        if (const auto error = InsertPointInOneEdge(polygon, polygon->GetPolygonEdge(last.edge), m_Points[last.point]))
          return error;
        --end;
        continue;
      }
      std::vector<ZylQevBSPPoint*> points;
      for (; end > 0 && junctions[end - 1].polygon == last.polygon && junctions[end - 1].edge == last.edge; --end)
        points.push_back(m_Points[junctions[end - 1].point]);
      if (const auto error = InsertPointsInOneEdge(polygon, polygon->GetPolygonEdge(last.edge), std::move(points)))
        return error;
    }
    return kSuccess;
  }

  ShownBoundary m_Shown;
  std::span<ZylQevBSPPolygon* const> m_Polygons;
  NumberedLists<ZylQevBSPPoint> m_Loops;  ///< The vertices of each polygon, until hashing or pairing is done with them.
  std::span<ZylQevBSPPoint* const> m_Points;
  ScratchArray<Id> m_Survivors;
  /// Where the loops' numbers are kept and the index merged points that hashing kept, the firsts that hashing found,
  /// until the polygons take the points that the index found.
  ScratchArray<Id> m_Hashed;
  boost::unordered_flat_map<const ZylQevBSPPoint*, Id>
      m_IndexedAway;  ///< Points that hashing kept but the index found equal to an earlier one, by id.
  /// The edges' first twins, from the search for equal points until the junctions are found.
  std::optional<EdgeTwins> m_Twins;
  std::size_t m_PerBatch = 1;
  std::vector<Batch> m_Batches;
  std::optional<PointIndex> m_Index;
  std::vector<bool> m_TakesJunctions;  ///< For each polygon, where the closure follows its points on one thread.
  ScratchArray<JoinedLoop> m_Joined;   ///< For each polygon, where it follows them on the threads.
  boost::unordered_flat_map<const ZylQevBSPPoint*, Id> m_InsertedIds;  ///< The points that go into the loops, by id.
};

}  // namespace

ZylQevErrorTypes zyl::CloseShownBoundary(ZylQevBSPTree& ioTree, ZylQevPerfo* iSpy, std::optional<ShownBoundary>* oShown,
                                         const BesideClosure& iBeside) {
  const auto timed = [iSpy](const char* name, auto&& phase) {
    const ZylQevPerfoScopedTimer timer(iSpy, kCategory, name);
    return phase();
  };
  const ZylQevPerfoScopedTimer wholeRun(iSpy, kCategory, "AllInOnce");
  Closure closure = timed("InitByCollect", [&] { return Closure(ioTree); });
  timed("PointsSignature", [&] { closure.FindEqualPoints(iBeside); });
  timed("MergeDupPoint", [&] { closure.MergeEqualPoints(); });
  timed("TJunctions", [&] { closure.FindJunctions(); });
  if (const auto error = timed("InsertTJunctions", [&] { return closure.InsertJunctions(); })) return error;
  if (oShown) oShown->emplace(closure.TakeShown());
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPTreeVisuClosureOperator::Run() try {
  if (!m_Tree) return kFailure;
  return CloseShownBoundary(*m_Tree, m_Spy, nullptr);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTreeVisuClosureOperator::Run");
}
