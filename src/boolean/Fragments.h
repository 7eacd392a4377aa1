#pragma once

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "boolean/CellStore.h"
#include "boolean/Side.h"
#include "tree/split/PolygonCutter.h"

namespace zyl {

/// What a selection leaves of a polygon: the polygon itself when all of it is selected.
using Fragments = boost::container::small_vector<Ref<ZylQevBSPPolygon>, 8>;

/// Which part of a polygon a selection keeps, with respect to a solid.
enum class Keep { kInside, kOutside };

/// Selects with respect to the intersection of half-spaces, none of whose planes is the polygon's.
void Select(ZylQevBSPPolygon& polygon, const Bounds& solid, Keep keep, PolygonCutter& cutter, Fragments& oSelected);

/// Selects with respect to the IN leaves of a subtree. Where the polygon lies in a node's plane, what counts is the
/// space just off this side of its supporting plane. A cut whose two pieces are both selected is undone.
void Select(ZylQevBSPPolygon& polygon, Side side, const ZylQevBSPTreeNode& solid, Keep keep, PolygonCutter& cutter,
            Fragments& oSelected);

}  // namespace zyl
