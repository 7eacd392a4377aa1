/*
 * A deposition path with an axis per point, which also serves for 4-axis moves. Entry i of m_Axes
 * belongs to point i, and Reverse and Extract keep that pairing. A 3-axis path can be converted by
 * repeating its axis.
 */
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>

#include <algorithm>

#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>

#include "geometry/Boundary.h"
#include "trajectory/PartRange.h"

using namespace zyl;

ZylWoxDEDTrajectory5X::ZylWoxDEDTrajectory5X() : ZylWoxDEDTrajectory(Move5Axis, {}, false) {}

ZylWoxDEDTrajectory5X::ZylWoxDEDTrajectory5X(const std::vector<ZylMathPoint>& iPoints,
                                             const std::vector<ZylMathVector>& iAxes, unsigned char iDuplicated)
    : ZylWoxDEDTrajectory(Move5Axis, iPoints, iDuplicated), m_Axes(OnePerPoint(iAxes)) {}

ZylWoxDEDTrajectory5X::ZylWoxDEDTrajectory5X(const ZylWoxDEDTrajectory3X& iSource) : ZylWoxDEDTrajectory(iSource) {
  ZylMathVector axis;
  iSource.GetInitialAxis(axis);
  // GetPoint indexes the axes by point, so there must be one for each, even though they are all
  // equal here.
  m_Axes.assign(GetNbPoints(), axis);
  // The base was copied from the source along with its type, so the type is set last. The
  // qualified call goes straight to the ZylJuvTrajectory version, past any override.
  ZylJuvTrajectory::SetTrajectoryType(Move5Axis);
}

void ZylWoxDEDTrajectory5X::Reverse() {
  // The base turns its own data round first; the axes follow so that each stays with its point.
  ZylWoxDEDTrajectory::Reverse();
  std::ranges::reverse(m_Axes);
}

void ZylWoxDEDTrajectory5X::GetInitialAxis(ZylMathVector& oAxis) const {
  // Without points there is no first axis, and oAxis is left alone.
  if (!m_Axes.empty()) oAxis = m_Axes.front();
}

void ZylWoxDEDTrajectory5X::GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis) const {
  if (!ReadPoint(iIndex, oPoint, "ZylWoxDEDTrajectory5X::GetPoint")) return;
  if (oAxis) *oAxis = m_Axes[static_cast<std::size_t>(iIndex)];
}

ZylWoxDEDTrajectory* ZylWoxDEDTrajectory5X::Extract(int iFirst, int iLast) const try {
  const auto range = LocatePart(iFirst, iLast, /*iReverse=*/false);
  if (!range) return nullptr;
  auto part = MakeRef<ZylWoxDEDTrajectory5X>(range->PickPerPoint(GetPoints()), range->PickPerPoint(m_Axes),
                                             range->isDuplicated);
  // The constructor marks every part Move5Axis, so a 4-axis path has to mark its part again.
  if (GetTrajectoryType() == Move4Axis) part->SetAs4X();
  CountCuttingIndices(*range, *part);
  return part.detach();
} catch (...) {
  ReportCurrentException("ZylWoxDEDTrajectory5X::Extract");
  return nullptr;
}
