#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>

#include "boolean/Boolean.h"
#include "boolean/Operand.h"
#include "boolean/VisiblePolygons.h"

namespace zyl {

/// How a boolean changes the visible boundary of one node.
struct BoundaryChange {
  bool IsEmpty() const { return removed.empty() && added.empty(); }

  Positions removed;
  /// For a boolean that only reports: all that the result would show on the node's plane.
  ShownPolygons added;
};

/// Works out the change at a node whose plane the piece touches. The node's subtrees must not have been changed yet.
ZylQevErrorTypes FindBoundaryChange(const Boolean& boolean, const ZylQevBSPTreeNode& node, const Operand& operand,
                                    const Division& division, BoundaryChange& oChange);

/// Makes the change, and tells the callback, which may be null.
void ApplyBoundaryChange(ZylQevBSPTreeNode& node, BoundaryChange&& change, ZylQevBSPVisuCallback* callback);

/// Drops all that the node shows, and tells the callback, which may be null.
void DropBoundary(ZylQevBSPTreeNode& node, ZylQevBSPVisuCallback* callback);

}  // namespace zyl
