#pragma once

#include <vector>

#include <zyl/tree/ZylQevBSPTreeNode.h>

namespace zyl {

/// Removes those of the candidates, and then of their ancestors, that no longer separate anything: nodes between two
/// leaves of one side, and tracked nodes beside a leaf that show nothing. The solid and its visible boundary stay as
/// they are, and so does the spatial partition.
///
/// The second kind is what keeps a long program fast: without it, every face that a later move has cut away would
/// leave its plane in the way of all moves to come.
void Simplify(const std::vector<Ref<ZylQevBSPTreeNode>>& candidates);

}  // namespace zyl
