/*
 * Common ground of the deposition paths with 3 and 5 axes: it makes sure that a lone point yields
 * an interval, and routes extraction and index assignment through AnswerWithoutThrowing. The
 * derived classes supply Extract and the axes.
 */
#include <zyl/trajectory/ZylWoxDEDTrajectory.h>

#include <zyl/geometry/ZylQevErrorTypes.h>

#include "geometry/Boundary.h"

using namespace zyl;

namespace {

/// A laser that stays on a point deposits too, so the point makes an interval.
std::vector<ZylMathPoint> RepeatSinglePoint(std::vector<ZylMathPoint> points) {
  // One point A becomes A, A, while an empty list stays empty. The standard lets push_back take an
  // element of the same vector, even when it reallocates.
  if (points.size() == 1) points.push_back(points.front());
  return points;
}

}  // namespace

ZylWoxDEDTrajectory::ZylWoxDEDTrajectory(MoveType iType, const std::vector<ZylMathPoint>& iPoints, bool iDuplicated)
    : ZylWoxTrajectory(iType), ToolPath(RepeatSinglePoint(iPoints), iDuplicated) {}

// The unnamed direction flag has no effect: Extract takes only the bounds, and the part runs the
// same way as the path.
ZylJuvTrajectory* ZylWoxDEDTrajectory::ExtractPart(int iFirst, int iLast, bool) const {
  return AnswerWithoutThrowing(nullptr, "ZylWoxDEDTrajectory::ExtractPart",
                               [&]() -> ZylJuvTrajectory* { return Extract(iFirst, iLast); });
}

int ZylWoxDEDTrajectory::SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) {
  return AnswerWithoutThrowing(kFailure, "ZylWoxDEDTrajectory::SetCuttingIndexPerInterval",
                               [&]() -> int { return AssignCuttingIndices(iIndices, iNb); });
}

ZylUnicodeString ZylWoxDEDTrajectory::GetTrajectoryTypeAsString() const {
  // Move4Axis matters for ZylWoxDEDTrajectory5X, which can carry that type as well as Move5Axis.
  switch (GetTrajectoryType()) {
    case Move25Axis:
      return "Move25Axis";
    case Move3Axis:
      return "Move3Axis";
    case Move4Axis:
      return "Move4Axis";
    case Move5Axis:
      return "Move5Axis";
    default:
      return "";
  }
}
