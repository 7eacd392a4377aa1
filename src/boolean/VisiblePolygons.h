#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include <boost/container/small_vector.hpp>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

/// Searches and edits a node's visu polyhedron at a cost that does not grow with it: a floor can show 100,000 polygons.
namespace zyl {

/// Positions in a polyhedron, in increasing order.
using Positions = boost::container::small_vector<std::size_t, 16>;

/// A polygon, held, with its orientation.
using ShownPolygon = std::pair<Ref<ZylQevBSPPolygon>, char>;
using ShownPolygons = boost::container::small_vector<ShownPolygon, 16>;

/// The visible polygons that may meet the box; all of them when there is no box.
Positions FindVisiblePolygons(const ZylQevBSPTreeNode& node, const std::optional<ZylMathBox>& box);

/// Removes and adds polygons, and may move the others. A node that is left with none has no polyhedron. Whoever else
/// holds the former polyhedron sees no change.
void EditVisiblePolygons(ZylQevBSPTreeNode& node, const Positions& removed, ShownPolygons&& added);

}  // namespace zyl
