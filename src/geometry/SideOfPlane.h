#pragma once

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPoint.h>

#include "platform/exact/Cascade.h"

namespace zyl {

/// The exact side of a point, and the stage that proved it. Meant for points that are very near the plane: it first
/// looks for the usual reasons why a point lies exactly on a plane that does not define it.
Decision DecideSide(const ZylQevBSPPlane& plane, const ZylQevBSPPoint& point);
Decision DecideSide(const ZylQevBSPPlane& plane, const ZylMathPoint& point);

}  // namespace zyl
