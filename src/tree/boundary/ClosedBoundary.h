#pragma once

#include <zyl/diagnostics/ZylQevPerfo.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/tree/ZylQevBSPTree.h>

#include "geometry/NumberedBoundary.h"

namespace zyl {

/// Closes the tree's visible boundary as `ZylQevBSPTreeVisuClosureOperator::Run` does, timed on the spy as it times it,
/// and, unless `oBoundary` is null, answers the net boundary of the polyhedra that the tree then shows, as
/// `FindNetBoundary` finds it, so that a writer need not collect and number them again. Its polygons stay the tree's:
/// nothing may change the visible polyhedra until they are written. Throws when memory runs out.
ZylQevErrorTypes CloseShownBoundary(ZylQevBSPTree& ioTree, ZylQevPerfo* iSpy, NetBoundary* oBoundary);

}  // namespace zyl
