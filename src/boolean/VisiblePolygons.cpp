#include "boolean/VisiblePolygons.h"

#include <algorithm>
#include <ranges>
#include <typeinfo>
#include <vector>

#include "tree/Walk.h"

namespace zyl {
namespace {

constexpr std::size_t kIndexedFromPolygons = 24;

/// A box for each item of a list, one around each run of those, and so on up to a single box. Neighbours in the list
/// are neighbours in space, since a tool adds and removes polygons as it travels.
class BoxLevels {
 public:
  std::size_t Size() const { return m_Levels.front().size(); }

  void Append(const ZylMathBox& box) {
    std::size_t position = Size();
    for (std::vector<ZylMathBox>& level : m_Levels) {
      if (position == level.size()) level.emplace_back();
      level[position].AddInside(box);
      position /= kRun;
    }
    if (m_Levels.back().size() > 1) m_Levels.push_back({Around(m_Levels.back(), 0)});
  }

  /// The last box takes the place of the one that goes.
  void Remove(std::size_t position) {
    const std::size_t last = Size() - 1;
    m_Levels.front()[position] = m_Levels.front()[last];
    m_Levels.front().pop_back();
    Refit(position);
    Refit(last);
  }

  void Find(const ZylMathBox& box, Positions& found) const {
    WalkStack<std::pair<std::size_t, std::size_t>> runs{{m_Levels.size() - 1, 0}};
    while (!runs.empty()) {
      const auto [depth, run] = runs.back();
      runs.pop_back();
      const std::vector<ZylMathBox>& level = m_Levels[depth];
      for (std::size_t i = run * kRun; i < std::min((run + 1) * kRun, level.size()); ++i) {
        if (!level[i].IsIntersecting(box)) continue;
        if (depth == 0) {
          found.push_back(i);
        } else {
          runs.emplace_back(depth - 1, i);
        }
      }
    }
    std::ranges::sort(found);
  }

 private:
  static constexpr std::size_t kRun = 8;

  static ZylMathBox Around(const std::vector<ZylMathBox>& level, std::size_t run) {
    ZylMathBox box;
    for (std::size_t i = run * kRun; i < std::min((run + 1) * kRun, level.size()); ++i) box.AddInside(level[i]);
    return box;
  }

  void Refit(std::size_t position) {
    for (std::size_t depth = 1; depth < m_Levels.size(); ++depth) {
      position /= kRun;
      m_Levels[depth][position] = Around(m_Levels[depth - 1], position);
    }
  }

  std::vector<std::vector<ZylMathBox>> m_Levels{1};
};

/// A long list of visible polygons, which carries their boxes from one boolean to the next. Others may exchange a
/// polygon for one of the same shape, as the closure does; a list whose length they have changed is indexed anew.
class IndexedPolyhedron final : public ZylQevBSPPolyhedron {
 public:
  explicit IndexedPolyhedron(const ZylQevBSPPolyhedron& polygons) : ZylQevBSPPolyhedron(polygons) {
    for (const ZylQevBSPPolygon* polygon : GetPolygons()) m_Boxes.Append(polygon->GetEnclosure());
  }

  /// Asked at every node whose boundary a boolean changes. The class has internal linkage and is final, so that only
  /// this file makes it and its one type descriptor tells it exactly, where a cast would search the hierarchy.
  static BoxLevels* FindBoxes(ZylQevBSPPolyhedron& polyhedron) {
    if (&typeid(polyhedron) != &typeid(IndexedPolyhedron)) return nullptr;
    auto& indexed = static_cast<IndexedPolyhedron&>(polyhedron);
    return indexed.m_Boxes.Size() == polyhedron.GetNbPolygons() ? &indexed.m_Boxes : nullptr;
  }

 private:
  BoxLevels m_Boxes;
};

/// The node's polyhedron, once it has one that nobody else holds.
ZylQevBSPPolyhedron& MakeEditable(ZylQevBSPTreeNode& node) {
  const ZylQevBSPPolyhedron* shown = node.GetVisuPolyhedron();
  if (!shown) {
    node.SetVisuPolyhedron(MakeRef<ZylQevBSPPolyhedron>());
  } else if (shown->GetRefCount() > 0) {
    node.SetVisuPolyhedron(MakeRef<ZylQevBSPPolyhedron>(*shown));
  }
  return *node.GetVisuPolyhedron();
}

/// The last polygon takes the place of the one that goes.
void RemoveAt(ZylQevBSPPolyhedron& polyhedron, std::size_t position) {
  PolygonList& polygons = polyhedron.GetPolygons();
  OrientationList& orientations = polyhedron.GetPolygonsOrientations();
  const Ref<ZylQevBSPPolygon> removed = Adopt(std::exchange(polygons[position], polygons.back()));
  orientations[position] = orientations.back();
  polygons.pop_back();
  orientations.pop_back();
}

}  // namespace

Positions FindVisiblePolygons(const ZylQevBSPTreeNode& node, const std::optional<ZylMathBox>& box) {
  ZylQevBSPPolyhedron* shown = node.GetVisuPolyhedron();
  Positions found;
  if (const BoxLevels* boxes = shown && box ? IndexedPolyhedron::FindBoxes(*shown) : nullptr) {
    boxes->Find(*box, found);
  } else if (shown) {
    for (std::size_t i = 0; i < shown->GetNbPolygons(); ++i) {
      if (!box || box->IsIntersecting(shown->GetPolygon(i)->GetEnclosure())) found.push_back(i);
    }
  }
  return found;
}

void EditVisiblePolygons(ZylQevBSPTreeNode& node, const Positions& removed, ShownPolygons&& added) {
  ZylQevBSPPolyhedron& shown = MakeEditable(node);
  BoxLevels* boxes = IndexedPolyhedron::FindBoxes(shown);
  for (const std::size_t position : removed | std::views::reverse) {
    RemoveAt(shown, position);
    if (boxes) boxes->Remove(position);
  }
  for (auto& [polygon, orientation] : added) {
    if (boxes) boxes->Append(polygon->GetEnclosure());
    shown.AddAPolygon(std::move(polygon), orientation);
  }

  if (shown.GetNbPolygons() == 0) {
    node.SetVisuPolyhedron(nullptr);
  } else if (!boxes && shown.GetNbPolygons() >= kIndexedFromPolygons) {
    node.SetVisuPolyhedron(Ref<ZylQevBSPPolyhedron>(MakeRef<IndexedPolyhedron>(shown)));
  }
}

}  // namespace zyl
