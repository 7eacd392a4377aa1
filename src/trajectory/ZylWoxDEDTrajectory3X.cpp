/*
 * A deposition path whose points share one axis, m_InitialAxis. Extract copies the located points
 * into a new path, then passes on what the constructor cannot know: the type, the axis and the
 * cutting indices.
 */
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>

#include "geometry/Boundary.h"
#include "trajectory/PartRange.h"

using namespace zyl;

ZylWoxDEDTrajectory3X::ZylWoxDEDTrajectory3X() : ZylWoxDEDTrajectory(Move3Axis, {}, false) {}

ZylWoxDEDTrajectory3X::ZylWoxDEDTrajectory3X(const std::vector<ZylMathPoint>& iPoints, unsigned char iDuplicated)
    : ZylWoxDEDTrajectory(Move3Axis, iPoints, iDuplicated), m_InitialAxis(kVerticalAxis) {}

void ZylWoxDEDTrajectory3X::GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis) const {
  if (!ReadPoint(iIndex, oPoint, "ZylWoxDEDTrajectory3X::GetPoint")) return;
  // A caller that needs only the position passes null for the axis.
  if (oAxis) *oAxis = m_InitialAxis;
}

ZylWoxDEDTrajectory* ZylWoxDEDTrajectory3X::Extract(int iFirst, int iLast) const try {
  const auto range = LocatePart(iFirst, iLast, /*iReverse=*/false);
  // No range means no part, and the caller must expect null.
  if (!range) return nullptr;
  auto part = MakeRef<ZylWoxDEDTrajectory3X>(range->PickPerPoint(GetPoints()), range->isDuplicated);
  part->SetTrajectoryType(GetTrajectoryType());
  // The part was built with the vertical axis, so a path with another one must hand it over.
  part->SetInitialAxis(m_InitialAxis);
  CopyCuttingIndices(*range, *part);
  return part.detach();
} catch (...) {
  ReportCurrentException("ZylWoxDEDTrajectory3X::Extract");
  return nullptr;
}
