#pragma once

#include <zyl/tree/ZylQevBSPTree.h>

namespace zyl {

/// Appends the visible polyhedra of the subtree under `iStart`, in the order of `ForEachNode`. It throws when memory
/// runs out, so that an operation that needs the whole boundary fails whole; `ZylQevBSPTree::CollectVisuPolygon` is
/// the form that answers a code.
void CollectShown(const ZylQevBSPTreeNode* iStart, ZylQevBSPTree::Polyhedra& ioPolyhedra);

}  // namespace zyl
