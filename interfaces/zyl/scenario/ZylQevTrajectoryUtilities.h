#pragma once

#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylRawColl.h>

class ZylJuvTrajectory;
class ZylQevScenario;

namespace ZylQevTrajectoryUtilities {

/// Appends every point of the trajectory and the tool axis there; for a powder bed, the normal of its plane.
ZYL_API ZylQevErrorTypes GetPointAndAxisFromTraj(const ZylJuvTrajectory* iTrajectory,
                                                 std::vector<ZylMathPoint>& ioPoints,
                                                 std::vector<ZylMathVector>& ioAxes);

/// Grows the box around a powder-bed trajectory, whose plane coordinates are taken as x and y, and its laser. Answers 1
/// when either is missing, 41 for another kind of trajectory and 40 for another kind of tool.
ZYL_API ZylQevErrorTypes ComputeBoundingBox(const ZylQevScenario* iScenario, int iTrajID, ZylMathBox& ioBox);

/// Releases the `ZylJuvTrajectory*` at the positions `iFrom` to `iTo`, or to the end when `iTo` is negative. The
/// entries stay in the list.
ZYL_API void ReleaseThoseTrajectories(ZylRawCollPV& ioTrajectories, int iFrom, int iTo);

}  // namespace ZylQevTrajectoryUtilities
