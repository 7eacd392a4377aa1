/*
 * Sweeps a tool along intervals of a trajectory and delivers the result as convex pieces, each
 * with polyhedron, BSP tree and bounding planes. SetTrajectory drops the generator and SetTool
 * creates one for the current pair, so SetTool has to follow every SetTrajectory before a sweep
 * can run. Tools are replaced by faceted line profiles, which are kept in m_Shapes for reuse; the
 * last entry is the current one. Run computes everything at once into m_Sweeps, whereas Plan and
 * PlannedSweep::Complete split the same work in two.
 */
#include "stock/ZylJuvBSPNTrajSweeper.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/sweep/FacetedSweepGenerator.h>
#include <zyl/trajectory/ZylWoxTrajectory.h>

#include "platform/system/CapturedLines.h"
#include "platform/system/Messages.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

using Generator = ZylQevBSPSweepGenerator;
/// The operation that hosts know the lines of its helpers by.
constexpr std::string_view kSetTool = "ZylJuvBSPNTrajSweeper::SetTool";

/// A powder bed has passes in a plane, but no moves that could be swept.
bool IsPowderBed(const ZylJuvTrajectory& trajectory) {
  // The mode has to be tested first: the static_cast is only valid for an additive trajectory, and
  // && keeps it from being reached otherwise.
  return trajectory.GetManufacturingMode() == ZylJuvTrajectory::kAdditive &&
         static_cast<const ZylWoxTrajectory&>(trajectory).GetAdditiveType() != ZylWoxTrajectory::kDirectedEnergy;
}

// Needs at least one point, which FacetProfile guarantees on success. The first point starts the
// profile and each further one adds a line, so 5 points give 4 lines. Returns null if the tool
// can't be created.
Ref<ZylQevAnalyticalTool> MakeToolOfLines(std::span<const ZylMathPoint2D> polyline) {
  Ref<ZylQevAnalyticalTool> tool = Adopt(ZylCreateQevAnalyticalTool(polyline.front()));
  if (!tool) return nullptr;
  for (const ZylMathPoint2D& point : polyline.subspan(1)) tool->AddLineElem(point);
  return tool;
}

/// The planes that cut best come first: the sides of a sweep, or the floor that 2.5-axis sweeps share.
std::vector<ZylQevBSPPlane*> ByPriority(const Generator::BoundingPlanes& planes, Generator::MoveType type) {
  using enum Generator::BoundingPlane;
  constexpr std::array kSidesFirst{kFirstSide, kSecondSide, kRear, kFront, kBottom, kTop};
  constexpr std::array kFloorFirst{kBottom, kFirstSide, kSecondSide, kRear, kFront, kTop};
  std::vector<ZylQevBSPPlane*> ordered;
  for (const Generator::BoundingPlane place : type == ZylJuvTrajectory::Move25Axis ? kFloorFirst : kSidesFirst) {
    // Absent planes are skipped, so the list may be shorter than six. With only bottom, front and
    // first side present, a 2.5-axis sweep gets bottom, first side, front; other types get first
    // side, front, bottom.
    if (planes[place]) ordered.push_back(planes[place]);
  }
  return ordered;
}

// Empties the piece: detach hands its polyhedron and tree over to the sweep. Whatever still has to
// be done to the polygons through the piece, such as setting attributes, must happen before this
// call.
ZylQevSweepElementaryStructure ToElementarySweep(Generator::PieceOfSweepResult_t& piece, Generator::MoveType type) {
  ZylQevSweepElementaryStructure sweep;
  sweep.SetSweepOBB(piece.box);
  sweep.GetBoundingPlanes() = ByPriority(piece.boundingPlanes, type);
  sweep.SetPolyhedron(piece.polyhedron.detach(), /*iReleasePrevious=*/true);
  sweep.SetBSPTree(piece.tree.detach());
  sweep.SetSweepConvexity(piece.isConvex);
  sweep.SetSweepComputationState(true);
  return sweep;
}

}  // namespace

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::SetTrajectory(ZylJuvTrajectory* iTrajectory) {
  m_Trajectory = iTrajectory;
  // The generator was created for the previous trajectory, so it must not outlive it. Until
  // SetTool is called again, CheckRange refuses to run.
  m_BSPSweeper = nullptr;
  if (!iTrajectory) return kFailure;
  if (IsPowderBed(*iTrajectory)) return Fail(kMissingToolOrTrajectory, "Incompatible Trajectory Type");
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::SetTool(ZylJuvTool* iTool) {
  if (IsNull(iTool, "iTool")) return kFailure;
  if (iTool != m_Tool) {
    // Cleared before the change, so that a failure leaves neither tool nor generator behind and a
    // second call with the same tool tries again instead of taking it for unchanged.
    m_Tool = nullptr;
    m_BSPSweeper = nullptr;
    if (const auto error = ChangeTool(*iTool)) return error;
    m_Tool = iTool;
  }
  // Runs for an unchanged tool too, because SetTrajectory may have dropped the generator in the
  // meantime.
  return ChooseGenerator();
}

// On success the shape to sweep is the last of m_Shapes, where ChooseGenerator picks it up. The
// lookup needs the finished polyline, so profiles are faceted and extended even when the shape
// turns out to be known.
ZylQevErrorTypes ZylJuvBSPNTrajSweeper::ChangeTool(ZylJuvTool& iTool) {
  const ZylQevPerfoScopedTimer timer(m_Spy, "ZylJuvBSPUpdateStockFromSingleSweepOpe", "ChangeTool");
  const ZylQevAnalyticalToolImpl* profile = ProfileOf(iTool);
  if (!profile) return Fail(kInvalidTool, InFunction(kSetTool, "Only an analytical tool can be swept"));

  std::vector<ZylMathPoint2D> polyline;
  if (const auto error = FacetProfile(*profile, m_Faceting, polyline)) return error;
  if (m_ExtendsProfiles) ExtendProfileUpwards(polyline);

  const auto known = std::ranges::find_if(m_Shapes, [&](const DiscretizedTool& shape) {
    // Compares shapes by content rather than by tool, so two tools with identical polylines and
    // faceting share one entry. The faceting matters as well, since ChooseGenerator reads it from
    // the entry.
    return shape.faceting == m_Faceting && shape.polyline == polyline;
  });
  if (known != m_Shapes.end()) {
    // Makes the match the last entry without creating a duplicate: with shapes A, B, C and a match
    // on B, the order becomes A, C, B.
    std::swap(*known, m_Shapes.back());
    return kSuccess;
  }
  Ref<ZylQevAnalyticalTool> tool = MakeToolOfLines(polyline);
  if (!tool) return Fail(kFailure, InFunction(kSetTool, "Error Null Pointer : (pDiscretizedAnalyticalTool)"));
  m_Shapes.push_back({std::move(polyline), m_Faceting, std::move(tool)});
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::ChooseGenerator() {
  const DiscretizedTool& shape = m_Shapes.back();
  m_BSPSweeper = m_Manager.CreateInstanceOfSweeper(shape.tool.get(), m_Trajectory.get());
  if (!m_BSPSweeper) return Fail(kFailure, InFunction(kSetTool, "Error Null Pointer : (m_BSPSweeper)"));
  // The number of parallels isn't passed on, as it is already built into the polyline; only the
  // meridians around the axis are left to the generator.
  if (shape.faceting.isChordal) {
    m_BSPSweeper->SetToolChordalDiscretizationTol(shape.faceting.tolerance);
  } else {
    m_BSPSweeper->SetFixedDiscretizationMode(shape.faceting.nbMeridians);
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::Run(int iFirst, int iLast) {
  if (const auto error = CheckRange(iFirst, iLast)) return error;
  // GetAttribute dereferences the trajectory and the tool, so it may only be called once
  // CheckRange has succeeded.
  return ComputeElementarySweep3X(iFirst, iLast, GetAttribute(iFirst));
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::CheckRange(int iFirst, int iLast) {
  if (IsNull(m_Trajectory, "m_Trajectory")) return kFailure;
  // Emptied ahead of the range checks, so a rejected range doesn't leave the sweeps of an earlier
  // run to be mistaken for its own.
  m_Sweeps.clear();
  if (iLast <= iFirst) return Fail(kOutOfRange, "Trajectory End index is Lower than StartIndex");
  // iLast may equal the number of intervals, because it names an end point: with 10 intervals, 0
  // to 10 is the whole trajectory, while 3 to 3 and 0 to 11 are refused.
  if (iLast > m_Trajectory->GetNbIntervals()) return Fail(kOutOfRange, "Trajectory End index is beyond its last point");
  if (IsNull(m_BSPSweeper, "m_BSPSweeper")) return kFailure;
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::Plan(int iFirst, int iLast, PlannedSweep& oSweep) {
  if (const auto error = CheckRange(iFirst, iLast)) return error;
  oSweep.attribute = GetAttribute(iFirst);
  const ZylQevPerfoScopedTimer totalTimer(m_Spy, "Sweeper", "SweepTotalTime");
  // Only a faceted generator can put off part of its work into oSweep.deferred. Any other computes
  // its pieces here in full and adds nothing to that list.
  auto* faceted = dynamic_cast<FacetedSweepGenerator*>(m_BSPSweeper);
  if (const auto error = faceted ? faceted->PlanAsConvexPieces(iFirst, iLast, oSweep.result, oSweep.deferred)
                                 : m_BSPSweeper->RunAsConvexPieces(iFirst, iLast, oSweep.result)) {
    return error;
  }
  // Stored with the attribute so that Complete can work from the planned sweep alone, without
  // asking the generator.
  oSweep.type = m_BSPSweeper->GetTrajectoryKind();
  return kSuccess;
}

void ZylJuvBSPNTrajSweeper::PlannedSweep::Complete(std::string& ioLines) {
  // Has to come first: the loop below skips pieces without a polyhedron, and deferred ones get
  // theirs here. Messages go to ioLines, both from this call and from the loop.
  BuildDeferred(deferred, result, ioLines);
  deferred.clear();
  const CapturedLines capture(ioLines);
  for (Generator::PieceOfSweepResult_t& piece : result.pieces) {
    if (!piece.polyhedron) {
      PrintLine("ZylJuvBSPNTrajSweeper::ComputeElementarySweep3X", " : failed to compute sweep as polyhedron !");
      continue;
    }
    for (ZylQevBSPPolygon* polygon : piece.polyhedron->GetPolygons()) polygon->SetAttribute(attribute);
    sweeps.push_back(ToElementarySweep(piece, type));
  }
  // The converted pieces have given up their contents, so they are dropped; the results are now in
  // sweeps.
  result.pieces.clear();
}

ZylQevBSPExtraAttribute ZylJuvBSPNTrajSweeper::GetAttribute(int iFirst) const {
  // Without cutting indices the attribute carries index 0. Otherwise the index at iFirst stands
  // for the whole range, even if it changes further along.
  const unsigned* indices = m_Trajectory->GetAllCuttingIndices();
  // Only machining tools have a profile, so only they get this far.
  return {static_cast<const ZylQevTool&>(*m_Tool).GetInkColor(), indices ? static_cast<int>(indices[iFirst]) : 0};
}

ZylQevErrorTypes ZylJuvBSPNTrajSweeper::ComputeElementarySweep3X(int iFirst, int iLast,
                                                                 const ZylQevBSPExtraAttribute& iAttribute) {
  const ZylQevPerfoScopedTimer totalTimer(m_Spy, "Sweeper", "SweepTotalTime");
  Generator::SweepResult_t result;
  if (const auto error = m_BSPSweeper->RunAsConvexPieces(iFirst, iLast, result)) return error;

  const ZylQevPerfoScopedTimer timer(m_Spy, "Sweeper", "Run");
  for (Generator::PieceOfSweepResult_t& piece : result.pieces) {
    if (!piece.polyhedron) {
      PrintLine("ZylJuvBSPNTrajSweeper::ComputeElementarySweep3X", " : failed to compute sweep as polyhedron !");
      // A piece without a polyhedron is logged and left out, and the call still succeeds, so
      // m_Sweeps can hold fewer entries than the generator returned pieces.
      continue;
    }
    for (ZylQevBSPPolygon* polygon : piece.polyhedron->GetPolygons()) polygon->SetAttribute(iAttribute);
    m_Sweeps.push_back(ToElementarySweep(piece, m_BSPSweeper->GetTrajectoryKind()));
  }
  return kSuccess;
}
