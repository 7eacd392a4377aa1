#pragma once

#include <string_view>

namespace zyl {

/// The operations by which hosts know the stock's error lines in their logs, whichever helper writes them.
inline constexpr std::string_view kInitializeStock = "ZylJuvBSPStockImpl::InitializeStock";
inline constexpr std::string_view kMoveToolImpl = "ZylJuvBSPStockImpl::MoveToolImpl_BSP";

}  // namespace zyl
