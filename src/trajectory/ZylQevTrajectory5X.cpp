/*
 * Gives each point of a tool path its own axis, held in m_Axes at the same index as the point.
 * Whatever reorders or picks points must do the same to the axes, as Reverse and CopyPoses do.
 * Extract locates the range, has CopyPoses build the part, then completes its indices and motion
 * mode.
 */
#include <zyl/trajectory/ZylQevTrajectory5X.h>

#include <algorithm>

#include <zyl/trajectory/ZylQevTrajectory3X.h>

#include "geometry/Boundary.h"
#include "trajectory/PartRange.h"

using namespace zyl;

ZylQevTrajectory5X::ZylQevTrajectory5X() : ZylQevTrajectory(Move5Axis, {}, false) {}

ZylQevTrajectory5X::ZylQevTrajectory5X(const std::vector<ZylMathPoint>& iPoints,
                                       const std::vector<ZylMathVector>& iAxes, unsigned char iDuplicated)
    : ZylQevTrajectory(Move5Axis, iPoints, iDuplicated), m_Axes(OnePerPoint(iAxes)) {}

ZylQevTrajectory5X::ZylQevTrajectory5X(const ZylMathPoint* iPoints, const ZylMathVector* iAxes, int iNbIntervals)
    : ZylQevTrajectory5X(CopyChained(iPoints, iNbIntervals), CopyChained(iAxes, iNbIntervals), false) {}

ZylQevTrajectory5X::ZylQevTrajectory5X(const ZylQevTrajectory3X& iSource) : ZylQevTrajectory(iSource) {
  ZylMathVector axis;
  iSource.GetInitialAxis(axis);
  // A 3-axis path has a single axis, so it is repeated to give every point an entry.
  m_Axes.assign(GetNbPoints(), axis);
}

void ZylQevTrajectory5X::Reverse() {
  ZylQevTrajectory::Reverse();
  // Entry i goes to n - 1 - i, as its point does; the vectors themselves keep their direction.
  std::ranges::reverse(m_Axes);
}

void ZylQevTrajectory5X::GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis) const {
  if (!ReadPoint(iIndex, oPoint, "ZylQevTrajectory5X::GetPoint")) return;
  // Only ReadPoint has checked the index, so m_Axes must be as long as the points.
  if (oAxis) *oAxis = m_Axes[static_cast<std::size_t>(iIndex)];
}

void ZylQevTrajectory5X::GetInitialAxis(ZylMathVector& oAxis) const {
  // A path without points leaves the caller's vector as it was.
  if (!m_Axes.empty()) oAxis = m_Axes.front();
}

ZylQevTrajectory* ZylQevTrajectory5X::Extract(int iFirst, int iLast, bool iReverse) const try {
  const auto range = LocatePart(iFirst, iLast, iReverse);
  if (!range) return nullptr;
  Ref<ZylQevTrajectory5X> part = CopyPoses(*range);
  CountCuttingIndices(*range, *part);
  // One flag serves all the part's intervals, where ZylQevTrajectory3X copies them one by one.
  part->SetFastMoveMode(IsFastMoveMode());
  return part.detach();
} catch (...) {
  ReportCurrentException("ZylQevTrajectory5X::Extract");
  return nullptr;
}

Ref<ZylQevTrajectory5X> ZylQevTrajectory5X::CopyPoses(const PartRange& iRange) const {
  return MakeRef<ZylQevTrajectory5X>(iRange.PickPerPoint(GetPoints()), iRange.PickPerPoint(m_Axes),
                                     iRange.isDuplicated);
}
