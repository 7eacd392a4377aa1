/*
 * Gives a tool path one axis for all its points, so that only the points vary along it. Extract
 * locates the range first, then builds a part from the picked points and passes on the type, axis,
 * cutting indices and motion flags.
 */
#include <zyl/trajectory/ZylQevTrajectory3X.h>

#include "geometry/Boundary.h"
#include "trajectory/PartRange.h"

using namespace zyl;

ZylQevTrajectory3X::ZylQevTrajectory3X() : ZylQevTrajectory(Move3Axis, {}, false) {}

ZylQevTrajectory3X::ZylQevTrajectory3X(const std::vector<ZylMathPoint>& iPoints, unsigned char iDuplicated)
    : ZylQevTrajectory(Move3Axis, iPoints, iDuplicated), m_InitialAxis(kVerticalAxis) {}

ZylQevTrajectory3X::ZylQevTrajectory3X(const ZylMathPoint* iPoints, int iNbIntervals)
    : ZylQevTrajectory3X(CopyChained(iPoints, iNbIntervals), false) {}

// Any type other than Move25Axis reads as Move3Axis.
ZylUnicodeString ZylQevTrajectory3X::GetTrajectoryTypeAsString() const {
  return GetTrajectoryType() == Move25Axis ? "Move25Axis" : "Move3Axis";
}

void ZylQevTrajectory3X::GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis) const {
  if (!ReadPoint(iIndex, oPoint, "ZylQevTrajectory3X::GetPoint")) return;
  // The axis is optional for the caller, and stays untouched when the point could not be read.
  if (oAxis) *oAxis = m_InitialAxis;
}

ZylQevTrajectory* ZylQevTrajectory3X::Extract(int iFirst, int iLast, bool iReverse) const try {
  const auto range = LocatePart(iFirst, iLast, iReverse);
  if (!range) return nullptr;
  auto part = MakeRef<ZylQevTrajectory3X>(range->PickPerPoint(GetPoints()), range->isDuplicated);
  // The constructor has marked the part Move3Axis, which would lose the type of a 2.5-axis path.
  part->SetTrajectoryType(GetTrajectoryType());
  part->SetInitialAxis(m_InitialAxis);
  CopyCuttingIndices(*range, *part);
  CopyMotionFlags(*range, *part);
  return part.detach();
} catch (...) {
  ReportCurrentException("ZylQevTrajectory3X::Extract");
  return nullptr;
}
