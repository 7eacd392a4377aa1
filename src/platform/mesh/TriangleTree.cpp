/*
 * Finds the triangles of a mesh whose boxes meet a given box. The constructor copies the corner
 * points of each triangle that has an area, then builds an R-tree over pairs of a box and a
 * pointer to the copy. Queries hand out those same pointers, so they are valid only while the tree
 * lives.
 */
#include "platform/mesh/TriangleTree.h"

#include <cstddef>
#include <utility>

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include "platform/mesh/Orientation.h"

namespace zyl {
namespace {

namespace bg = boost::geometry;

using Corner = bg::model::point<double, 3, bg::cs::cartesian>;
using Box = bg::model::box<Corner>;
using Entry = std::pair<Box, const TrianglePoints*>;

constexpr std::size_t kNodeCapacity = 16;

Box ToBoost(const ZylMathBox& box) {
  const ZylMathPoint& low = box.GetLowLimit();
  const ZylMathPoint& high = box.GetHighLimit();
  return {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
}

}  // namespace

struct TriangleTree::Index : bg::index::rtree<Entry, bg::index::linear<kNodeCapacity>> {
  using rtree::rtree;
};

ZylMathBox BoxOf(const TrianglePoints& triangle) {
  ZylMathBox box;
  for (const ZylMathPoint& point : triangle) box.AddInside(point);
  return box;
}

TriangleTree::TriangleTree(const IndexedMesh& mesh) {
  for (const ZylPolyTriangle& vertices : mesh.triangles) {
    const TrianglePoints points = mesh.PointsOf(vertices);
    if (FindViewAxis(points[0], points[1], points[2]) >= 0) m_Triangles.push_back(points);
  }
  std::vector<Entry> entries;
  entries.reserve(m_Triangles.size());
  // The entries point into `m_Triangles`, which must be complete by now and never grow again: a
  // reallocation would leave them dangling.
  for (const TrianglePoints& triangle : m_Triangles) entries.emplace_back(ToBoost(BoxOf(triangle)), &triangle);
  // Given the whole range at once, the R-tree packs its nodes instead of inserting one by one.
  m_Index = std::make_unique<Index>(entries);
}

// Defined here because `Index` is complete only in this file.
TriangleTree::~TriangleTree() = default;

std::vector<const TrianglePoints*> TriangleTree::Near(const ZylMathBox& box) const {
  std::vector<const TrianglePoints*> found;
  // Boxes that merely touch also count.
  m_Index->query(bg::index::intersects(ToBoost(box)),
                 boost::make_function_output_iterator([&](const Entry& entry) { found.push_back(entry.second); }));
  return found;
}

}  // namespace zyl
