/*
 * Adds a second vector per point to the 5-axis path, either given by the caller or derived from
 * the axes. Points, axes and second vectors share their indices, so Reverse and CopyPoses treat
 * all three alike.
 */
#include <zyl/trajectory/ZylQevTrajectory6X.h>

#include <algorithm>

#include "trajectory/PartRange.h"

using namespace zyl;

namespace {

// Works on a copy, so the path's axes stay as they are. Each result is perpendicular to its axis
// and to X: (0, 0, 1) gives (0, 1, 0).
std::vector<ZylMathVector> CrossWithX(std::vector<ZylMathVector> axes) {
  for (ZylMathVector& axis : axes) axis = Cross(axis, {1, 0, 0});
  return axes;
}

}  // namespace

ZylQevTrajectory6X::ZylQevTrajectory6X(const std::vector<ZylMathPoint>& iPoints,
                                       const std::vector<ZylMathVector>& iAxes,
                                       const std::vector<ZylMathVector>& iSecondVectors, unsigned char iDuplicated)
    : ZylQevTrajectory5X(iPoints, iAxes, iDuplicated), m_SecondVectors(OnePerPoint(iSecondVectors)) {}

ZylQevTrajectory6X::ZylQevTrajectory6X(const ZylQevTrajectory3X& iSource)
    : ZylQevTrajectory5X(iSource), m_SecondVectors(CrossWithX(Axes())) {}

ZylQevTrajectory6X::ZylQevTrajectory6X(const ZylQevTrajectory5X& iSource)
    : ZylQevTrajectory5X(iSource), m_SecondVectors(CrossWithX(Axes())) {}

void ZylQevTrajectory6X::Reverse() {
  ZylQevTrajectory5X::Reverse();
  std::ranges::reverse(m_SecondVectors);
}

// Returns the part as its 5-axis base, which is what ZylQevTrajectory5X::Extract completes.
Ref<ZylQevTrajectory5X> ZylQevTrajectory6X::CopyPoses(const PartRange& iRange) const {
  return MakeRef<ZylQevTrajectory6X>(iRange.PickPerPoint(GetPoints()), iRange.PickPerPoint(Axes()),
                                     iRange.PickPerPoint(m_SecondVectors), iRange.isDuplicated);
}
