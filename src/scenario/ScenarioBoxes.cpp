/*
 * Computes the boxes around the solids of the scenario and around the space its tools pass
 * through. The sweeps are approximated by corners: ForEachPlacedCorner() puts the corners of a
 * tool's box at each trajectory point and hands them to a visitor. One caller gathers them in an
 * axis-aligned box, the other in a list from which an oriented box is made.
 */
#include <cstddef>
#include <vector>

#include <zyl/geometry/ZylQevMathUtilities.h>
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "scenario/ZylQevScenarioImpl.h"

using namespace zyl;

namespace {

/// The corners of the tool's box, in its own frame. A tool without extent is its origin.
std::vector<ZylMathPoint> CornersOf(const ZylJuvTool& tool) {
  const ZylMathBox box = tool.GetBoundingBox();
  // With the origin as its one corner, such a tool still contributes the trajectory points
  // themselves.
  if (box.IsEmpty()) return {ZylMathPoint{}};
  std::vector<ZylMathPoint> corners;
  ZylQevMathUtilities::VisitBoxVertices(box, corners);
  return corners;
}

/// Visits the corners of the tool's box at each point of the trajectory. They are turned only where the axis changes.
template <class Visit>
void ForEachPlacedCorner(const ZylJuvTrajectory& trajectory, const ZylJuvTool& tool, Visit visit) {
  std::vector<ZylMathPoint> points;
  std::vector<ZylMathVector> axes;
  // When the points cannot be obtained nothing is visited, and the caller is not told.
  if (ZylQevTrajectoryUtilities::GetPointAndAxisFromTraj(&trajectory, points, axes) != kSuccess) return;

  const std::vector<ZylMathPoint> corners = CornersOf(tool);
  std::vector<ZylMathVector> offsets(corners.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The offsets stay valid while the axis is the same. For axes A, A, B the frame is built at
    // points 0 and 2, and point 1 reuses the first one.
    if (i == 0 || axes[i] != axes[i - 1]) {
      ZylMath3x3Matrix frame;
      ZylQevMathUtilities::CompleteOrthogonalBasis(axes[i], frame);
      for (std::size_t c = 0; c < corners.size(); ++c) offsets[c] = frame * corners[c].AsVector();
    }
    for (const ZylMathVector& offset : offsets) visit(points[i] + offset);
  }
}

}  // namespace

void ZylQevScenarioImpl::GetGlobalBox(ZylMathBox& oBox) const {
  oBox = {};
  for (const ZylQevTypes::ZylQevSolid& solid : m_Solids) {
    // A solid without a mesh is reported and skipped; one whose mesh answers a negative code is
    // skipped silently.
    if (!solid._SolidMesh) {
      PrintLine("ZylQevScenarioImpl::GetGlobalBox : no Mesh in solid! ");
    } else if (ZylMathBox box; solid._SolidMesh->GetBoundingBox(box) >= 0) {
      oBox.AddInside(box);
    }
  }
}

void ZylQevScenarioImpl::GetGlobalBoxWithSweeps(ZylMathBox& oBox) const {
  ZylMathBox sweeps;
  for (const TrajectoryEntry& entry : m_Trajectories) {
    if (const ZylJuvTool* tool = FindTool(entry.toolID)) {
      ForEachPlacedCorner(*entry.trajectory, *tool, [&](const ZylMathPoint& corner) { sweeps.AddInside(corner); });
    } else {
      PrintLine("ZylQevScenarioImpl::GetGlobalBoxWithSweeps2 : no Traj or tool");
    }
  }
  // GetGlobalBox() resets its argument, so the sweeps are gathered in a box of their own and added
  // afterwards.
  GetGlobalBox(oBox);
  oBox.AddInside(sweeps);
}

ZylQevErrorTypes ZylQevScenarioImpl::GetOBBAlongTraj(unsigned iStart, unsigned iEnd, ZylMathOBB& oOBB) const try {
  ZylRawCollPV partList, tools;
  const ZylQevErrorTypes error = GenerateTrajectoriesFrom(iStart, iEnd, partList, tools, 0, false);
  std::vector<Ref<ZylJuvTrajectory>> parts;
  // Ownership is taken before the error is tested, so that trajectories generated ahead of a
  // failure are released too.
  for (void* part : partList) parts.push_back(Adopt(static_cast<ZylJuvTrajectory*>(part)));
  if (error) {
    return FailPlainly(kCheckFailed, "ZylQevScenarioImpl::GetOBBAlongTraj : error in GenerateTrajectoriesFrom");
  }

  std::vector<ZylMathPoint> corners;
  // The raw collections count from 1 and the vector from 0, so tools[i] goes with parts[i - 1].
  for (int i = 1; i <= partList.Size(); ++i) {
    ForEachPlacedCorner(*parts[i - 1], *static_cast<const ZylJuvTool*>(tools[i]),
                        [&](const ZylMathPoint& corner) { corners.push_back(corner); });
  }
  // Without any corner oOBB is left as it was and the answer is kSuccess.
  return corners.empty() || oOBB.DefineElements(corners) == 0 ? kSuccess : kCheckFailed;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::GetOBBAlongTraj");
}
