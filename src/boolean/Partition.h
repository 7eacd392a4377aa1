#pragma once

#include <cstddef>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "boolean/Side.h"

namespace zyl {

/// A leaf of a spatial partition that is being built, with its cell.
struct PartitionCell {
  ZylMathBox box;
  ZylQevBSPTreeNode* node;
};

/// Makes the leaf a spatial-partition node with two OUT leaves. The plane faces along the axis, at this coordinate.
inline BySide<PartitionCell> SplitCell(const PartitionCell& cell, ZylQevBSPPlane& plane, std::size_t axis,
                                       double coordinate) {
  cell.node->Branch(&plane, MatterSide::kOut, MatterSide::kOut);
  cell.node->SetSpatialPartionFlag(true);

  ZylMathPoint rearHigh = cell.box.GetHighLimit();
  ZylMathPoint frontLow = cell.box.GetLowLimit();
  rearHigh[axis] = frontLow[axis] = coordinate;
  return {PartitionCell{{cell.box.GetLowLimit(), rearHigh}, cell.node->GetLeftChild()},
          PartitionCell{{frontLow, cell.box.GetHighLimit()}, cell.node->GetRightChild()}};
}

}  // namespace zyl
