/*
 * Offers helpers that read trajectories of several classes through their common base. A dynamic
 * cast picks the way to read the points, or refuses a class that the helper cannot handle. The
 * helpers add to the caller's lists and box instead of starting them afresh, so results can be
 * gathered over several calls.
 */
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>

#include <algorithm>

#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

using namespace zyl;

namespace {

/// The margin around a powder-bed trajectory, in radii of its laser.
constexpr double kLaserMargin = 1.5;

template <class Trajectory>
void AppendPoses(const Trajectory& trajectory, std::vector<ZylMathPoint>& points, std::vector<ZylMathVector>& axes) {
  // Each step lengthens both lists by one and lets GetPoint write straight into the new elements,
  // so a point and its axis share an index.
  for (unsigned i = 0; i < trajectory.GetNbPoints(); ++i) {
    trajectory.GetPoint(static_cast<int>(i), points.emplace_back(), &axes.emplace_back());
  }
}

}  // namespace

namespace ZylQevTrajectoryUtilities {

// A trajectory of none of the three classes adds nothing and still gives success, so callers
// should look at the growth of the lists.
ZylQevErrorTypes GetPointAndAxisFromTraj(const ZylJuvTrajectory* iTrajectory, std::vector<ZylMathPoint>& ioPoints,
                                         std::vector<ZylMathVector>& ioAxes) {
  if (!iTrajectory) return kFailure;
  if (const auto* machining = dynamic_cast<const ZylQevTrajectory*>(iTrajectory)) {
    AppendPoses(*machining, ioPoints, ioAxes);
  } else if (const auto* deposition = dynamic_cast<const ZylWoxDEDTrajectory*>(iTrajectory)) {
    AppendPoses(*deposition, ioPoints, ioAxes);
  } else if (const auto* powderBed = dynamic_cast<const ZylWoxPowderBedTrajectory*>(iTrajectory)) {
    const ZylMathPlane& plane = powderBed->GetPlane();
    for (const ZylMathPoint2D& point : powderBed->GetPoints()) ioPoints.push_back(plane.EvalPoint(point));
    // The points of a powder-bed trajectory lie in one plane, so its normal is repeated once per
    // point to keep both lists equally long.
    ioAxes.insert(ioAxes.end(), powderBed->GetPoints().size(), plane.GetNormal());
  }
  return kSuccess;
}

// All checks come before the first change, so a refusal leaves the box as it was. A missing object
// gives kFailure, one of the wrong class its own code.
ZylQevErrorTypes ComputeBoundingBox(const ZylQevScenario* iScenario, int iTrajID, ZylMathBox& ioBox) {
  if (!iScenario) return kFailure;
  ZylJuvTrajectory* trajectory = nullptr;
  iScenario->GetTrajectory(iTrajID, trajectory);
  if (!trajectory) return kFailure;
  const auto* powderBed = dynamic_cast<const ZylWoxPowderBedTrajectory*>(trajectory);
  if (!powderBed) return kInvalidTrajectory;

  ZylJuvTool* tool = nullptr;
  // A trajectory without a tool yields kNoID here, which finds no tool and ends in kFailure below.
  iScenario->GetTool(iScenario->GetToolIDOfTrajectory(iTrajID), tool);
  if (!tool) return kFailure;
  const auto* laser = dynamic_cast<const ZylWoxPBLaserTool*>(tool);
  if (!laser) return kInvalidTool;

  const double height = powderBed->GetPlane().GetOrigin().z;
  const auto [below, above] = laser->GetMinMax();
  for (const ZylMathPoint2D& point : powderBed->GetPoints()) {
    // With a height of 10 and a laser range of -0.2 to 0.05, the box reaches from 9.8 to 10.05; a
    // laser radius of 0.1 then adds a margin of 0.15.
    ioBox.AddInside(ZylMathPoint{point.x, point.y, height + below});
    ioBox.AddInside(ZylMathPoint{point.x, point.y, height + above});
  }
  ioBox.Inflate(kLaserMargin * laser->GetLaserRadius());
  return kSuccess;
}

// Positions count from 1 and both ends are included; a negative iTo means the end of the list. In
// a list of five, 0 to -1 releases all five and 2 to 9 releases the last four. The entries stay in
// the list, so they must not be followed once their last reference is gone.
void ReleaseThoseTrajectories(ZylRawCollPV& ioTrajectories, int iFrom, int iTo) {
  const int last = iTo < 0 ? ioTrajectories.Size() : std::min(iTo, ioTrajectories.Size());
  for (int position = std::max(iFrom, 1); position <= last; ++position) {
    if (const auto* trajectory = static_cast<const ZylJuvTrajectory*>(ioTrajectories[position])) trajectory->Release();
  }
}

}  // namespace ZylQevTrajectoryUtilities
