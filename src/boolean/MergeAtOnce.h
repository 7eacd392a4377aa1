#pragma once

#include <tbb/concurrent_vector.h>

#include "boolean/Merge.h"

namespace zyl {

/// Merges the pieces of one union or subtraction into the subtree at `start`. The pieces may overlap one another.
///
/// Each spatial cell takes the pieces that reach it in their order, so that the tree is the one that merging them one
/// after the other would make, whatever the threads; the cells are merged in parallel. Under a start that lies below
/// every spatial cell, the start is the one cell. The visible boundary is kept current within the cells only, and
/// `simplifies` removes the nodes that each piece leaves without a purpose. A busy cell is halved after a piece as it
/// would be after a boolean of that piece.
void MergeAtOnce(const Boolean& boolean, const tbb::concurrent_vector<ZylQevBSPPieceOfOperand>& pieces,
                 const Place& start, bool simplifies, ZylQevPerfo* spy, MergeOutcome& ioOutcome);

}  // namespace zyl
