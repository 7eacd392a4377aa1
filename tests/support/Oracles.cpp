/*
 * Checks polygon sets and trees by direct geometry. Volume, area and the test for a point inside a
 * surface all add up a measure over triangle fans, and differ only in the measure and the origin.
 * Soundness is checked polygon by polygon with the sign predicates, and watertightness by
 * balancing directed edges. For trees, one function walks down to the leaf that holds a point, and
 * another gathers the polygons shown at the nodes.
 */
#include "support/Oracles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPredicates.h>

namespace zyl::test {
namespace {

using ZylQevBSPPredicates::IsPointInFrontOfPlane;

/// Adds up `measure(a, b, c)` over the outward triangles of the polygons' fans, their corners taken from the origin.
template <class Measure>
double SumOverTriangles(const Ref<ZylQevBSPPolyhedron>& polygons, const ZylMathPoint& origin, Measure measure) {
  if (!polygons) return 0;
  long double sum = 0;
  for (const auto& [polygon, orientation] : polygons->GetAllPolygonsAndOrientations()) {
    const PointList& vertices = polygon->GetVertices();
    const auto at = [&](std::size_t i) { return vertices[i]->GetApproximatedPoint() - origin; };
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
      // A polygon that is not outward has its last two corners swapped, which flips the sign of
      // its volume or solid angle but leaves its area alone.
      sum += orientation == kOutward ? measure(at(0), at(i), at(i + 1)) : measure(at(0), at(i + 1), at(i));
    }
  }
  return static_cast<double>(sum);
}

bool IsSound(const ZylQevBSPPolygon& polygon) {
  const PointList& vertices = polygon.GetVertices();
  const ZylQevBSPPlane& support = *polygon.GetSupportingPlane();
  const std::size_t count = vertices.size();
  // Edge `to` runs from the vertex before it to vertex `to`, and the first edge closes the loop.
  // Without vertices the loop does not run and the count below rejects the polygon.
  for (std::size_t from = count - 1, to = 0; to < count; from = to++) {
    if (IsPointInFrontOfPlane(support, *vertices[to]) != kOnPlane) return false;
    bool hasArea = false;
    for (std::size_t i = 0; i < count; ++i) {
      const int depth = -polygon.GetEdgeOrientation(to) * IsPointInFrontOfPlane(*polygon.GetEdge(to), *vertices[i]);
      const int turn = ZylQevBSPPredicates::SignOfTripleProduct(support, *vertices[from], *vertices[to], *vertices[i]);
      // The edge's plane and the turn of the loop must agree on each vertex. Both are 0 on the
      // edge and 1 inside it, so a clockwise loop fails even when its planes are right.
      if (depth < 0 || turn != depth) return false;
      hasArea |= turn > 0;
    }
    // An edge with no vertex strictly inside it means that the loop has collapsed onto a line.
    if (!hasArea) return false;
  }
  return count >= 3;
}

}  // namespace

double Volume(const Ref<ZylQevBSPPolyhedron>& polygons, const ZylMathPoint& apex) {
  return SumOverTriangles(polygons, apex, [](auto a, auto b, auto c) { return Dot(a, Cross(b, c)) / 6; });
}

double Area(const Ref<ZylQevBSPPolyhedron>& polygons) {
  return SumOverTriangles(polygons, {}, [](auto a, auto b, auto c) { return Cross(b - a, c - a).Norm() / 2; });
}

std::size_t CountUnpairedEdges(const Ref<ZylQevBSPPolyhedron>& polygons) {
  if (!polygons) return 0;
  boost::unordered_flat_map<ZylQevBSPPolygonEdge, int> balances;
  for (const auto& [polygon, orientation] : polygons->GetAllPolygonsAndOrientations()) {
    const PointList& vertices = polygon->GetVertices();
    for (std::size_t from = vertices.size() - 1, to = 0; to < vertices.size(); from = to++) {
      const ZylQevBSPPolygonEdge edge(vertices[from], vertices[to], /*iOrdered=*/true);
      // The key has its ends in a fixed order, so edge[0] tells whether this loop runs along it or
      // against it. Two neighbours add +1 and -1. Equal positions in different point objects do
      // not pair up.
      balances[edge] += edge[0] == vertices[from] ? orientation : -orientation;
    }
  }
  std::size_t unpaired = 0;
  // Adds up the surplus, so an edge used twice in the same direction counts as 2.
  for (const auto& [edge, balance] : balances) unpaired += static_cast<std::size_t>(std::abs(balance));
  return unpaired;
}

bool ArePolygonsSound(const Ref<ZylQevBSPPolyhedron>& polygons) {
  return !polygons ||
         std::ranges::all_of(polygons->GetPolygons(), [](const auto* polygon) { return IsSound(*polygon); });
}

bool Contains(const Ref<ZylQevBSPPolyhedron>& polygons, const ZylMathPoint& point) {
  const double solidAngle = SumOverTriangles(polygons, point, [](auto a, auto b, auto c) {
    const double spread =
        a.Norm() * b.Norm() * c.Norm() + Dot(a, b) * c.Norm() + Dot(b, c) * a.Norm() + Dot(c, a) * b.Norm();
    // The signed solid angle of the triangle seen from the point. atan2 keeps it right when spread
    // is negative, for a triangle that fills more than half of the view.
    return 2 * std::atan2(Dot(a, Cross(b, c)), spread);
  });
  // The sum is near 4 pi inside a closed outward surface and near 0 outside, so the limit lies
  // halfway and rounding cannot tip it.
  return solidAngle > 2 * std::numbers::pi;
}

bool Contains(const ZylQevBSPTree& tree, const ZylMathPoint& point) {
  const ZylQevBSPTreeNode* node = tree.GetRootNode();
  while (node && !node->IsALeaf()) {
    // In front means right. A point on the plane would go left just like one behind it, hence the
    // condition that it lies on none.
    node = IsPointInFrontOfPlane(*node->GetPlane(), point) == kInFront ? node->GetRightChild() : node->GetLeftChild();
  }
  return node && node->GetMatterSide() == ZylQevBSPTreeNode::kIn;
}

Ref<ZylQevBSPPolyhedron> VisibleBoundary(const ZylQevBSPTree& tree) {
  auto boundary = MakeRef<ZylQevBSPPolyhedron>();
  // An explicit stack, so a deep tree does not use up the call stack. Missing children are pushed
  // too and skipped when taken out.
  std::vector<const ZylQevBSPTreeNode*> waiting{tree.GetRootNode()};
  while (!waiting.empty()) {
    const ZylQevBSPTreeNode* const node = waiting.back();
    waiting.pop_back();
    if (!node) continue;
    if (const auto* shown = node->GetVisuPolyhedron()) boundary->AddPolygons(shown->GetAllPolygonsAndOrientations());
    waiting.insert(waiting.end(), {node->GetLeftChild(), node->GetRightChild()});
  }
  return boundary;
}

}  // namespace zyl::test
