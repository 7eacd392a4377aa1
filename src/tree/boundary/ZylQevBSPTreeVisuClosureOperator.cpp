#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/boundary/ZylQevBSPPointOnEdgeComparator.h>

#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/Walk.h"
#include "tree/boundary/PointIndex.h"
#include "tree/boundary/ZylQevBSPInsertPointOnEdgeHelper.h"

using namespace zyl;

namespace {

constexpr const char* kCategory = "ClosureOpe";
constexpr const char* kLabel = "ZylQevBSPPolyhedronClosureOperator";
constexpr std::size_t kParallelFromItems = 256;

/// The phases of one closure. Each parallel task writes to one point's or one polygon's data only.
class Closure {
 public:
  void Collect(const ZylQevBSPTree& tree) {
    // Only a polygon with several holders can be met twice.
    boost::unordered_flat_set<const ZylQevBSPPolygon*> shared;
    ForEachNode(tree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) {
      const ZylQevBSPPolyhedron* const shown = node.GetVisuPolyhedron();
      if (!shown) return;
      for (ZylQevBSPPolygon* polygon : shown->GetPolygons()) {
        if (!polygon) continue;
        const bool isAlone = polygon->GetRefCount() == 0 && shown->GetRefCount() == 0;
        if (isAlone || shared.insert(polygon).second) m_Faces.push_back({polygon, 0, {}});
      }
    });
    NumberPoints();
    PrintInfo(kLabel, " : ", m_Points.size(), " points to test");
  }

  /// Of the point objects at one place, the first that was met stands for all.
  void FindEqualPoints() {
    m_Index.emplace(m_Points);
    m_Survivors.resize(m_Points.size());
    ForEachIndex(m_Points.size(), kParallelFromItems, [&](std::size_t i) { m_Survivors[i] = FindFirstEqual(i); });
  }

  void MergeEqualPoints() {
    std::size_t places = 0;
    for (std::size_t i = 0; i < m_Survivors.size(); ++i) places += m_Survivors[i] == i;
    PrintInfo(kLabel, " : ", places, " different point signature");

    ForEach(m_Faces, kParallelFromItems, [&](const Face& face) {
      const Id* id = m_Corners.data() + face.firstCorner;
      for (ZylQevBSPPoint*& vertex : face.polygon->GetPoints()) {
        ZylQevBSPPoint* const survivor = m_Points[m_Survivors[*id++]];
        if (vertex != survivor) ZylQevBSPPoint::Replace(vertex, survivor);
      }
    });
    PrintInfo(kLabel, " : ", m_Points.size() - places, " have been merged");
    PrintInfo(kLabel, " After Merge: ", places, " points");
  }

  void FindJunctions() {
    ForEach(m_Faces, kParallelFromItems, [&](Face& face) {
      for (std::size_t edge = 0; edge < face.polygon->GetNbEdges(); ++edge) {
        std::vector<ZylQevBSPPoint*> points = FindPointsInside(*face.polygon, edge);
        if (!points.empty()) face.junctions.emplace_back(face.polygon->GetPolygonEdge(edge), std::move(points));
      }
    });
    const auto count = std::ranges::count_if(m_Faces, [](const Face& face) { return !face.junctions.empty(); });
    PrintInfo(kLabel, " : ", count, " polygons to be inserted");
  }

  ZylQevErrorTypes InsertJunctions() {
    return ForEach(m_Faces, kParallelFromItems, [](Face& face) {
      for (auto& [edge, points] : std::exchange(face.junctions, {})) {
        if (const auto error = InsertPointsInOneEdge(face.polygon, edge, std::move(points))) return error;
      }
      return kSuccess;
    });
  }

 private:
  using Id = PointIndex::Id;

  struct Face {
    ZylQevBSPPolygon* polygon;
    std::size_t firstCorner;
    std::vector<std::pair<ZylQevBSPPolygonEdge, std::vector<ZylQevBSPPoint*>>> junctions;
  };

  void NumberPoints() {
    boost::unordered_flat_map<const ZylQevBSPPoint*, Id> ids(2 * m_Faces.size());
    for (Face& face : m_Faces) {
      face.firstCorner = m_Corners.size();
      for (ZylQevBSPPoint* vertex : face.polygon->GetVertices()) {
        const auto [entry, isNew] = ids.try_emplace(vertex, static_cast<Id>(m_Points.size()));
        if (isNew) m_Points.push_back(vertex);
        m_Corners.push_back(entry->second);
      }
    }
  }

  Id FindFirstEqual(std::size_t i) const {
    const ZylQevBSPPoint& point = *m_Points[i];
    auto first = static_cast<Id>(i);
    m_Index->ForEachNear(point, point, [&](Id other) {
      if (other < first && ZylQevBSPPredicates::ArePointsEqual(point, *m_Points[other]) == kTrue) first = other;
    });
    return first;
  }

  std::vector<ZylQevBSPPoint*> FindPointsInside(const ZylQevBSPPolygon& polygon, std::size_t edge) const {
    const ZylQevBSPPolygonEdge ends = polygon.GetPolygonEdge(edge);
    const ZylQevBSPLine line{polygon.GetSupportingPlane(), polygon.GetEdge(edge)};
    std::vector<ZylQevBSPPoint*> inside;
    m_Index->ForEachNear(*ends[0], *ends[1], [&](Id id) {
      // A point that was merged away may be gone.
      if (m_Survivors[id] != id) return;
      ZylQevBSPPoint* const point = m_Points[id];
      if (point == ends[0] || point == ends[1] || ZylQevBSPPredicates::IsPointOnLine(line, *point) != kTrue) return;
      ZylQevBSPPredicatesEvaluator evaluator;
      const ZylQevBSPPointOnEdgeComparator comparator(line, *ends[0], *ends[1], evaluator);
      if (comparator.IsStrictlyInsideEdge(*point)) inside.push_back(point);
    });
    return inside;
  }

  std::vector<Face> m_Faces;
  std::vector<Id> m_Corners;  ///< The vertices of all faces, one face after the other.
  std::vector<ZylQevBSPPoint*> m_Points;
  std::vector<Id> m_Survivors;
  std::optional<PointIndex> m_Index;
};

}  // namespace

ZylQevErrorTypes ZylQevBSPTreeVisuClosureOperator::Run() {
  if (!m_Tree) return kFailure;
  const auto timed = [this](const char* name, auto&& phase) {
    const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, name);
    return phase();
  };
  const ZylQevPerfoScopedTimer wholeRun(m_Spy, kCategory, "AllInOnce");
  Closure closure;
  timed("InitByCollect", [&] { closure.Collect(*m_Tree); });
  timed("PointsSignature", [&] { closure.FindEqualPoints(); });
  timed("MergeDupPoint", [&] { closure.MergeEqualPoints(); });
  timed("TJunctions", [&] { closure.FindJunctions(); });
  return timed("InsertTJunctions", [&] { return closure.InsertJunctions(); });
}
