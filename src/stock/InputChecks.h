#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/stock/ZylQevMoveToolSettings.h>

#include "stock/Parts.h"

namespace zyl {

// Input that the geometry could not survive gets an error line and `kInvalidArgument`.

ZylQevErrorTypes CheckStockBox(const ZylMathOBB& box);
ZylQevErrorTypes CheckDiscretization(const ZylQevMoveToolSettings& settings);
/// What the pass lacks is not checked.
ZylQevErrorTypes CheckPass(const Pass& pass);

}  // namespace zyl
