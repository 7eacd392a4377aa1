#pragma once

#include <cstdint>

#include <tbb/concurrent_vector.h>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

namespace ZylXafBSPSweepSpatialDispatcherNS {

/// Operand pieces waiting at one node of a tree. The nodes are borrowed.
struct DispatcherElem {
  tbb::concurrent_vector<ZylQevBSPPieceOfOperand> pieces;
  ZylQevBSPTreeNode* node = nullptr;         ///< Null stands for the start node of the boolean.
  ZylQevBSPTreeNode* spatialNode = nullptr;  ///< The spatial-partition node that the pieces lie under, when known.
  std::uint64_t level = 0;                   ///< The number of node planes crossed so far.
};

}  // namespace ZylXafBSPSweepSpatialDispatcherNS
