#include <zyl/sweep/ZylQevBSPSweepGeneratorCylinder25X.h>

#include <cmath>
#include <string_view>

#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>

#include "platform/system/Messages.h"
#include "sweep/FacetedTool.h"
#include "sweep/PolygonFilter.h"
#include "sweep/SweepBuilder.h"
#include "sweep/SweepPath.h"

using namespace zyl;

namespace {

constexpr std::string_view kClassName = "ZylQevBSPSweepGeneratorCylinder25X";

/// The shortest move that the builder of level and vertical sweeps takes.
constexpr double kShortestMove = 0.01;

/// A face whose normal has a smaller component along the move gives way to the side plane next to it.
constexpr double kParallelTolerance = 1e-5;

ToolFace::Orientation ClearOrientation(const ToolFace& face, const ZylMathVector& direction) {
  return std::abs(Dot(face.normal, direction)) > kParallelTolerance ? face.orientation : ToolFace::kParallel;
}

/// The top, a side where the backward faces begin and one where the forward faces do, then the faces themselves.
void BoundLevelMove(const FacetedTool& tool, SweepBuilder& sweep) {
  sweep.AddFace(*tool.Top(), ToolFacePosition::kAtStart);
  for (const ToolFace::Orientation orientation : {ToolFace::kBackward, ToolFace::kForward}) {
    for (const ToolFace& face : tool.FirstRing()) {
      const ToolFaceEdge& edge = face.edges[FacetedTool::kDescendingEdge];
      if (ClearOrientation(face, sweep.Direction()) != orientation) continue;
      if (ClearOrientation(*edge.neighbour, sweep.Direction()) == orientation) continue;
      sweep.AddSilhouette(edge, orientation == ToolFace::kBackward ? ZylQevBSPSweepGenerator::kFirstSide
                                                                   : ZylQevBSPSweepGenerator::kSecondSide);
    }
  }
  for (const ToolFace& face : tool.FirstRing()) {
    const ToolFace::Orientation orientation = ClearOrientation(face, sweep.Direction());
    if (orientation == ToolFace::kParallel) continue;
    sweep.AddFace(face, orientation == ToolFace::kBackward ? ToolFacePosition::kAtStart : ToolFacePosition::kAtEnd);
  }
}

void BoundVerticalMove(const FacetedTool& tool, SweepBuilder& sweep) {
  for (const ToolFace& face : tool.FirstRing()) sweep.AddFace(face, ToolFacePosition::kAtStart);
  sweep.AddFace(*tool.Top(), ToolFacePosition::kAtEnd);
}

}  // namespace

ZylQevBSPSweepGeneratorCylinder25X::ZylQevBSPSweepGeneratorCylinder25X(ZylQevAnalyticalTool* iTool,
                                                                       const ZylMathVector* iAxis, MoveType iType,
                                                                       ZylQevBSPSweepGeneratorManager* iManager)
    : FacetedSweepGenerator(iTool, iAxis, iType, iManager,
                            {kClassName, " : error in fill struct !", kUnsupportedProfile}) {}

ZylQevBSPSweepGeneratorCylinder25X::ZylQevBSPSweepGeneratorCylinder25X(const ZylQevBSPSweepGeneratorCylinder25X& iOther)
    : FacetedSweepGenerator(iOther) {}

ZylQevBSPSweepGeneratorCylinder25X::~ZylQevBSPSweepGeneratorCylinder25X() = default;

void ZylQevBSPSweepGeneratorCylinder25X::SetTrajectory(ZylJuvTrajectory* iTrajectory) {
  if (m_Filter && m_Filter->GetTreatment() == PolygonFilter::Treatment::kBury) m_Filter.reset();
  FacetedSweepGenerator::SetTrajectory(iTrajectory);
}

ZylQevErrorTypes ZylQevBSPSweepGeneratorCylinder25X::RunInternalOnSegment(const Segment& iSegment,
                                                                          const Extras& iExtras,
                                                                          PieceOfSweepResult_t& oPiece) {
  // A move has a direction however short it is, and one call must cut what calls of one move each do. The exact
  // planes of the builder below need a move of some length, so other generators take the rest.
  if (iSegment.Move().SquareNorm() == 0) {
    PrintLine(kClassName, "::RunInternalOnSegment : super small sweep -> replace by tool polyhedron");
    return BuildToolPolyhedron(iSegment.from, oPiece);
  }
  const bool isLevel = m_MoveType == ZylJuvTrajectory::Move25Axis;
  if (!isLevel && m_MoveType != ZylJuvTrajectory::kMoveVertical) {
    return FailPlainly(kNotSupported, kClassName, "::RunInternalOnSegment : unable to handle this kind of traj");
  }
  if (TypeOf(iSegment) != m_MoveType || iSegment.Move().Norm() < kShortestMove) {
    // The kept polygons need sweeps that follow each other, which this one would not.
    m_Filter.reset();
    if (!m_ForOtherMoves) {
      const ZylMathVector axis = m_Faces->Axis();
      m_ForOtherMoves = std::make_unique<ZylQevBSPSweepGeneratorFromProfile>(m_Tool.get(), &axis,
                                                                             ZylJuvTrajectory::Move3Axis, nullptr);
    }
    return SweepWith(*m_ForOtherMoves, iSegment, iExtras, oPiece);
  }
  if (!m_Faces->Outline().HasThreeRings()) return kFailure;

  SweepBuilder sweep = StartSweep(iSegment);
  const HalfSpace floor = ChooseFloor(m_Start, iSegment);
  m_LastSweep.bottomPlane = floor.plane;
  sweep.AddFloor(floor, ToolFacePosition::kAtStart);
  (isLevel ? BoundLevelMove : BoundVerticalMove)(*m_Faces, sweep);
  // Built at once, never ahead of its turn: a failure here must leave the sweep memory and the previous sweep as the
  // moves before it left them, with nothing of the moves after it.

  oPiece = sweep.BuildPiece(iExtras.wantsTree);
  if (!oPiece.polyhedron) return kFailure;
  if (!isLevel) return kSuccess;

  oPiece.boundingPlanes = sweep.GetBoundingPlanes(!m_LastSweep.keptOrder);
  FilterShared(sweep, iExtras, *oPiece.polyhedron);
  return kSuccess;
}

void ZylQevBSPSweepGeneratorCylinder25X::FilterShared(const SweepBuilder& iSweep, const Extras& iExtras,
                                                      ZylQevBSPPolyhedron& ioSweep) {
  if (!m_FiltersPolygons || iExtras.filtering == Extras::Filtering::kNone) {
    m_Filter.reset();
    return;
  }
  const auto treatment = iExtras.filtering == Extras::Filtering::kBury ? PolygonFilter::Treatment::kBury
                                                                       : PolygonFilter::Treatment::kRemove;
  // Removed and buried polygons do not mix: the neighbour of a removed one is open.
  if (m_Filter && m_Filter->GetTreatment() != treatment) m_Filter.reset();
  if (!m_Filter) m_Filter = std::make_unique<PolygonFilter>(treatment);
  m_Filter->Apply(iSweep, m_LastSweep, ioSweep);
}

void ZylQevBSPSweepGeneratorCylinder25X::ClearToolData() {
  m_Filter.reset();
  FacetedSweepGenerator::ClearToolData();
}
