#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>

#include <algorithm>
#include <cstdint>
#include <optional>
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
#include "geometry/InternTable.h"
#include "geometry/NumberedBoundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "platform/system/ScratchArray.h"
#include "tree/Shown.h"
#include "tree/boundary/ClosedBoundary.h"
#include "tree/boundary/PointIndex.h"
#include "tree/boundary/ZylQevBSPInsertPointOnEdgeHelper.h"

using namespace zyl;

namespace {

constexpr const char* kCategory = "ClosureOpe";
constexpr const char* kLabel = "ZylQevBSPPolyhedronClosureOperator";
constexpr std::size_t kParallelFromItems = 256;

/// Polygons are searched in batches, which each keep their findings in one list, of at most so many polygons.
constexpr std::size_t kPolygonsPerBatch = 128;
/// A boundary of fewer polygons is still searched in about so many batches, so that the threads end together.
constexpr std::size_t kFewestBatches = 64;
constexpr std::size_t kParallelFromBatches = 2;

std::size_t PolygonsPerBatch(std::size_t nbPolygons) {
  return std::clamp<std::size_t>((nbPolygons + kFewestBatches - 1) / kFewestBatches, 1, kPolygonsPerBatch);
}

/// The distinct polygons that the tree shows, by their numbers.
struct ShownPolygons {
  NumberedLists<ZylQevBSPPolygon> numbered;  ///< Its objects alone.
  std::vector<std::int8_t> netOrientations;
  std::size_t nbOccurrences = 0;
};

ShownPolygons FindShownPolygons(const ZylQevBSPTree& tree) {
  ZylQevBSPTree::Polyhedra shown;
  CollectShown(tree.GetRootNode(), shown);
  ShownPolygons polygons{NumberPolygons(shown), {}, 0};
  polygons.netOrientations = NetOrientations(shown, polygons.numbered);
  polygons.nbOccurrences = polygons.numbered.NbEntries();
  polygons.numbered.KeepObjectsOnly();
  return polygons;
}

/// Seldom differs between two estimates of one point: it ignores the last third of each coordinate's digits.
std::size_t SignatureOf(const ZylQevBSPPoint& point) {
  const auto rounded = [](double value) {
    constexpr double kSplitter = 0x1p18 + 1;
    const double scaled = value * kSplitter;
    return scaled - (scaled - value);
  };
  const auto& [x, y, z] = point.GetApproximatedPoint();
  return HashOf(rounded(x), rounded(y), rounded(z));
}

/// The phases of one closure. Each parallel task writes to one point's or one polygon's data only.
class Closure {
 public:
  explicit Closure(const ZylQevBSPTree& tree)
      : m_Shown(FindShownPolygons(tree)),
        m_Polygons(m_Shown.numbered.Objects()),
        m_Loops(NumberVertices(m_Polygons)),
        m_Points(m_Loops.Objects()) {
    PrintInfo(kLabel, " : ", m_Points.size(), " points to test");
  }

  /// Of the point objects at one place, the first that was met stands for all. Hashing finds nearly all the others, and
  /// leaves the index half as many points. The polygons take the points that hashing finds before the index is built,
  /// which is the height of the closure's memory, so that their numbered loops are gone by then.
  void FindEqualPoints() {
    HashEqualPoints();
    ReplaceHashedPoints();
    m_Loops.KeepObjectsOnly();
    const ScratchArray<Id> hashed = IndexSurvivors();
    // Only a survivor's own entry changes, so the test of another one stays true to the hashing.
    ForEach(hashed, kParallelFromItems, [&](Id i) { m_Survivors[i] = FindFirstEqual(i); });
    for (const Id i : hashed) {
      if (m_Survivors[i] != i) m_IndexedAway.emplace(m_Points[i], i);
    }
    for (Id& survivor : m_Survivors) survivor = m_Survivors[survivor];
  }

  /// Gives the polygons the points that only the index found equal to an earlier one.
  void MergeEqualPoints() {
    std::size_t places = 0;
    for (std::size_t i = 0; i < m_Survivors.size(); ++i) places += m_Survivors[i] == i;
    PrintInfo(kLabel, " : ", places, " different point signature");

    if (!m_IndexedAway.empty()) {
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
    const std::size_t perBatch = PolygonsPerBatch(m_Polygons.size());
    m_Batches.resize((m_Polygons.size() + perBatch - 1) / perBatch);
    ForEachIndex(m_Batches.size(), kParallelFromBatches, [&](std::size_t rank) {
      Batch& batch = m_Batches[rank];
      const std::size_t end = std::min((rank + 1) * perBatch, m_Polygons.size());
      for (auto polygon = static_cast<Id>(rank * perBatch); polygon < end; ++polygon) {
        const std::size_t before = batch.junctions.size();
        const auto nbEdges = static_cast<Id>(m_Polygons[polygon]->GetNbEdges());
        for (Id edge = 0; edge < nbEdges; ++edge) FindPointsInside(polygon, edge, batch.junctions);
        batch.nbPolygons += batch.junctions.size() > before;
      }
    });
    std::size_t count = 0;
    for (const Batch& batch : m_Batches) count += batch.nbPolygons;
    PrintInfo(kLabel, " : ", count, " polygons to be inserted");
    // The insertion gives the polygons larger loops, which would otherwise be added to the height of the index.
    m_Index.reset();
  }

  /// The polygons that the tree shows net of their opposite occurrences.
  NetBoundary FindBoundary() const {
    return KeepUncancelled(m_Polygons, m_Shown.netOrientations, m_Shown.nbOccurrences);
  }

  ZylQevErrorTypes InsertJunctions() {
    return ForEach(m_Batches, kParallelFromBatches, [&](Batch& batch) {
      while (!batch.junctions.empty()) {
        if (const auto error = SplitLastEdge(batch.junctions)) return error;
      }
      return kSuccess;
    });
  }

 private:
  using Id = PointIndex::Id;

  /// A point strictly inside an edge.
  struct Junction {
    Id polygon;
    Id edge;
    Id point;
  };
  using Junctions = InlineList<Junction, 1>;

  struct Batch {
    Junctions junctions;         ///< By polygon, then by edge.
    std::size_t nbPolygons = 0;  ///< Those that have one.
  };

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

  /// Indexes the points that hashing left as firsts of their kind, and answers their ids in order.
  ScratchArray<Id> IndexSurvivors() {
    std::size_t nbLeft = 0;
    for (Id i = 0; i < m_Survivors.size(); ++i) nbLeft += m_Survivors[i] == i;
    ScratchArray<Id> ids(nbLeft);
    for (Id i = 0, next = 0; i < m_Survivors.size(); ++i) {
      if (m_Survivors[i] == i) ids[next++] = i;
    }
    m_Index.emplace(m_Points, ids);
    return ids;
  }

  bool AreEqual(Id i, Id j) const { return ZylQevBSPPredicates::ArePointsEqual(*m_Points[i], *m_Points[j]) == kTrue; }

  Id FindFirstEqual(Id i) const {
    Id first = i;
    m_Index->ForEachNear(*m_Points[i], *m_Points[i], [&](Id other) {
      if (other < first && AreEqual(i, other)) first = other;
    });
    return first;
  }

  void FindPointsInside(Id polygonId, Id edge, Junctions& junctions) const {
    const ZylQevBSPPolygon& polygon = *m_Polygons[polygonId];
    const ZylQevBSPPolygonEdge ends = polygon.GetPolygonEdge(edge);
    const ZylQevBSPLine line{polygon.GetSupportingPlane(), polygon.GetEdge(edge)};
    m_Index->ForEachNear(*ends[0], *ends[1], [&](Id id) {
      // A point that was merged away may be gone.
      if (m_Survivors[id] != id) return;
      ZylQevBSPPoint* const point = m_Points[id];
      if (point == ends[0] || point == ends[1] || ZylQevBSPPredicates::IsPointOnLine(line, *point) != kTrue) return;
      ZylQevBSPPredicatesEvaluator evaluator;
      const ZylQevBSPPointOnEdgeComparator comparator(line, *ends[0], *ends[1], evaluator);
      if (comparator.IsStrictlyInsideEdge(*point)) junctions.push_back({polygonId, edge, id});
    });
  }

  /// Takes the junctions of one edge off the list. The edges before it keep their indices.
  ZylQevErrorTypes SplitLastEdge(Junctions& junctions) const {
    const Junction last = junctions.back();
    std::vector<ZylQevBSPPoint*> points;
    for (; !junctions.empty() && junctions.back().polygon == last.polygon && junctions.back().edge == last.edge;
         junctions.pop_back()) {
      points.push_back(m_Points[junctions.back().point]);
    }
    ZylQevBSPPolygon* const polygon = m_Polygons[last.polygon];
    return InsertPointsInOneEdge(polygon, polygon->GetPolygonEdge(last.edge), std::move(points));
  }

  ShownPolygons m_Shown;
  std::span<ZylQevBSPPolygon* const> m_Polygons;
  NumberedLists<ZylQevBSPPoint> m_Loops;  ///< The vertices of each polygon, until hashing has merged them.
  std::span<ZylQevBSPPoint* const> m_Points;
  ScratchArray<Id> m_Survivors;
  boost::unordered_flat_map<const ZylQevBSPPoint*, Id>
      m_IndexedAway;  ///< Points that hashing kept but the index found equal to an earlier one, by id.
  std::vector<Batch> m_Batches;
  std::optional<PointIndex> m_Index;
};

}  // namespace

ZylQevErrorTypes zyl::CloseShownBoundary(ZylQevBSPTree& ioTree, ZylQevPerfo* iSpy, NetBoundary* oBoundary) {
  const auto timed = [iSpy](const char* name, auto&& phase) {
    const ZylQevPerfoScopedTimer timer(iSpy, kCategory, name);
    return phase();
  };
  const ZylQevPerfoScopedTimer wholeRun(iSpy, kCategory, "AllInOnce");
  Closure closure = timed("InitByCollect", [&] { return Closure(ioTree); });
  timed("PointsSignature", [&] { closure.FindEqualPoints(); });
  timed("MergeDupPoint", [&] { closure.MergeEqualPoints(); });
  timed("TJunctions", [&] { closure.FindJunctions(); });
  if (const auto error = timed("InsertTJunctions", [&] { return closure.InsertJunctions(); })) return error;
  if (oBoundary) *oBoundary = closure.FindBoundary();
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPTreeVisuClosureOperator::Run() try {
  if (!m_Tree) return kFailure;
  return CloseShownBoundary(*m_Tree, m_Spy, nullptr);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPTreeVisuClosureOperator::Run");
}
