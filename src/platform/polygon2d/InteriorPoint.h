#pragma once

#include <optional>
#include <span>

#include <zyl/platform/math/ZylMathPoint2D.h>

namespace zyl {

/// A point strictly inside the polygon with these corners, well away from its sides; nothing when it has no area or a
/// corner is not finite. The last corner is joined to the first.
std::optional<ZylMathPoint2D> FindInteriorPoint(std::span<const ZylMathPoint2D> corners);

}  // namespace zyl
