#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/stock/ZylQevMoveToolSettings.h>

#include "stock/Parts.h"

namespace zyl {

// Input that the geometry could not survive gets an error line and `kInvalidArgument`.

ZylQevErrorTypes CheckStockBox(const ZylMathOBB& box);
/// The stock's fixed tolerances serve a scenario that reaches at most 100 m from its centre, tools and moves counted;
/// a wider one gets `kToleranceTooTight`.
ZylQevErrorTypes CheckScenarioExtent(const ZylMathBox& box);
ZylQevErrorTypes CheckDiscretization(const ZylQevMoveToolSettings& settings);
/// What the pass lacks is not checked.
ZylQevErrorTypes CheckPass(const Pass& pass);
/// The stock's fixed tolerances serve tools of a radius of 0.05 mm or more; a smaller one, and one of no radius, gets
/// `kInvalidTool`.
ZylQevErrorTypes CheckToolScale(const Pass& pass);

}  // namespace zyl
