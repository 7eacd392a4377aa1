#include "boolean/Fragments.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tree/Walk.h"

namespace zyl {
namespace {

/// What a selection needs to know of where a polygon lies: the side, as `PlacePolygon` gives it, and whether it is cut.
struct Reach {
  ZylQevExtendedBool side;
  bool isCut;
};

/// Given all the polygon's vertices. The first vertex beyond the plane from another settles a cut.
Reach FindReach(const ZylQevBSPPolygon& polygon, PointList vertices, const ZylQevBSPPlane& plane) {
  if (polygon.GetSupportingPlane() == &plane) return {kOnPlane, false};
  ZylQevExtendedBool side = kOnPlane;
  for (const ZylQevBSPPoint* vertex : vertices) {
    const ZylQevExtendedBool sideOfVertex = ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *vertex);
    if (sideOfVertex == kOnPlane || sideOfVertex == side) continue;
    if (side != kOnPlane) return {kOnPlane, true};
    side = sideOfVertex;
  }
  return {side, false};
}

/// As `PlacePolygon`, given all the polygon's vertices, writing the side of each.
PolygonPlacement PlaceVertices(const ZylQevBSPPolygon& polygon, PointList vertices, const ZylQevBSPPlane& plane,
                               std::span<ZylQevExtendedBool> oSides) {
  if (polygon.GetSupportingPlane() == &plane) return {kOnPlane, Contact::kInPlane};
  return PlaceBySides(vertices.size(), [&](std::size_t i) {
    return oSides[i] = ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *vertices[i]);
  });
}

bool IsOutside(ZylQevExtendedBool side, const Bound& bound) {
  return side != kOnPlane && SideOf(side) != InnerSide(bound.orientation);
}

bool IsOutside(const PolygonPlacement& placement, const Bound& bound) { return IsOutside(placement.side, bound); }

/// The piece of the polygon within all bounds, if any; the pieces cut off are then all of the rest. Each bound cuts the
/// polygon itself, so the first one cuts it without a placement.
Ref<ZylQevBSPPolygon> Clip(ZylQevBSPPolygon& polygon, const Bounds& bounds, PolygonCutter& cutter, Fragments& oCutOff) {
  oCutOff.clear();
  Ref<ZylQevBSPPolygon> inside = Share(&polygon);
  VertexSides sides;
  for (const Bound& bound : bounds) {
    if (inside.get() != &polygon) {
      const PolygonPlacement placement = PlacePolygon(*inside, *bound.plane, sides);
      if (IsOutside(placement, bound)) return nullptr;
      if (placement.contact != Contact::kCut) continue;
    } else {
      sides = SidesOfVertices(polygon, *bound.plane);
    }
    PolygonCut cut = cutter.Cut(*inside, *bound.plane, {sides.data(), sides.size()});
    if (InnerSide(bound.orientation) == kFront) std::swap(cut.behind, cut.inFront);
    inside = std::move(cut.behind);
    oCutOff.push_back(std::move(cut.inFront));
  }
  return inside;
}

/// A fragment on its way down a subtree or, without node, a cut to be undone if both its pieces were selected whole.
struct Step {
  Ref<ZylQevBSPPolygon> polygon;
  const ZylQevBSPTreeNode* node;
  std::size_t nbSelected = 0;
  std::size_t nbRefused = 0;
};

/// The first node, from this one down, that is a leaf or cuts the polygon, with the sides of the vertices there.
const ZylQevBSPTreeNode* DescendWhole(const ZylQevBSPPolygon& polygon, Side side, const ZylQevBSPTreeNode* node,
                                      VertexSides& oSides) {
  if (node->IsALeaf()) return node;
  // The vertices, which the first placement would find, are gathered once for the whole way down.
  const PointList vertices = polygon.GetVertices();
  oSides.resize(vertices.size(), boost::container::default_init);
  while (!node->IsALeaf()) {
    const ZylQevBSPPlane& plane = *node->GetPlane();
    const PolygonPlacement placement = PlaceVertices(polygon, vertices, plane, {oSides.data(), oSides.size()});
    if (placement.contact == Contact::kCut) break;
    const bool isInPlane = placement.contact == Contact::kInPlane;
    node = Child(*node, isInPlane ? SameSide(side, *polygon.GetSupportingPlane(), plane) : SideOf(placement.side));
  }
  return node;
}

}  // namespace

void Select(ZylQevBSPPolygon& polygon, const Bounds& solid, Keep keep, PolygonCutter& cutter, Fragments& oSelected) {
  // Most polygons lie beyond one plane or within all, which is known before anything is cut. The vertices, which the
  // first placement would find, are gathered once for all.
  Bounds crossing;
  const PointList vertices = solid.empty() ? PointList{} : polygon.GetVertices();
  const bool isBeyond = std::ranges::any_of(solid, [&](const Bound& bound) {
    const auto [side, isCut] = FindReach(polygon, vertices, *bound.plane);
    if (isCut) crossing.push_back(bound);
    return IsOutside(side, bound);
  });
  if (!isBeyond && keep == Keep::kOutside && crossing.size() == 1) {
    // A plane that alone cuts the polygon bounds the piece within, so that the outside is the piece beyond it. The
    // piece within, which only the search for idle planes would read, is not made.
    const Bound& bound = crossing.front();
    const VertexSides sides = SidesOfVertices(polygon, *bound.plane);
    const ZylQevExtendedBool beyond = InnerSide(bound.orientation) == kFront ? kBehind : kInFront;
    PolygonCut cut = cutter.Cut(polygon, *bound.plane, {sides.data(), sides.size()}, beyond);
    oSelected.clear();
    oSelected.push_back(std::move(beyond == kBehind ? cut.behind : cut.inFront));
    return;
  }
  const Ref<ZylQevBSPPolygon> inside = isBeyond ? nullptr : Clip(polygon, crossing, cutter, oSelected);
  if (!inside || keep == Keep::kInside) {
    oSelected.clear();
    if (keep == Keep::kOutside) oSelected.emplace_back(&polygon);
    if (inside) oSelected.push_back(inside);
    return;
  }

  // A plane that cut the polygon but does not bound its inside has only made one fragment more.
  const auto isIdle = [&](const Bound& bound) { return std::ranges::count(inside->GetAllEdges(), bound.plane) == 0; };
  crossing.erase(std::remove_if(crossing.begin(), crossing.end(), isIdle), crossing.end());
  if (crossing.size() < oSelected.size()) Clip(polygon, crossing, cutter, oSelected);
}

void Select(ZylQevBSPPolygon& polygon, Side side, const ZylQevBSPTreeNode& solid, Keep keep, PolygonCutter& cutter,
            Fragments& oSelected) {
  oSelected.clear();
  std::size_t nbRefused = 0;
  WalkStack<Step> stack{{Share(&polygon), &solid}};
  VertexSides sides;
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    if (!step.node) {
      if (step.nbRefused != nbRefused) continue;
      oSelected.resize(step.nbSelected);
      oSelected.push_back(std::move(step.polygon));
      continue;
    }

    const ZylQevBSPTreeNode* node = DescendWhole(*step.polygon, side, step.node, sides);
    if (!node->IsALeaf()) {
      PolygonCut cut = cutter.Cut(*step.polygon, *node->GetPlane(), {sides.data(), sides.size()});
      stack.push_back({std::move(step.polygon), nullptr, oSelected.size(), nbRefused});
      stack.push_back({std::move(cut.inFront), node->GetRightChild()});
      stack.push_back({std::move(cut.behind), node->GetLeftChild()});
    } else if ((node->GetMatterSide() == MatterSide::kIn) == (keep == Keep::kInside)) {
      oSelected.push_back(std::move(step.polygon));
    } else {
      ++nbRefused;
    }
  }
}

}  // namespace zyl
