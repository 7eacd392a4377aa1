/*
 * Builds the volume swept along one segment of a move from the facets of the tool.
 * RunInternalOnSegment starts a SweepBuilder, hands it the silhouette edges, which bound the
 * sides, and then the tool's faces, which bound the two ends. The builder is at last either
 * deferred or turned into a piece. m_LastSweep is shared by these steps: its move type decides
 * which edges count and whether the floor's plane is kept in it.
 */
#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>

#include <optional>
#include <string_view>
#include <utility>

#include "platform/system/Messages.h"
#include "sweep/FacetedTool.h"
#include "sweep/SweepBuilder.h"
#include "sweep/SweepPath.h"

using namespace zyl;

namespace {

constexpr std::string_view kClassName = "ZylQevBSPSweepGeneratorFromProfile";

/// A silhouette edge that looks shorter than 0.001 along the move gets no plane: those of its neighbours meet over it.
constexpr double kLeastSquaredShadow = 1e-6;

/// An edge that strays less from the tool axis, squared, runs along it.
constexpr double kSquaredUprightTolerance = 1e-3;

// Backward faces are taken where the move starts. Any other orientation counts as the end.
ToolFacePosition::Position PositionOf(const ToolFace& face) {
  return face.orientation == ToolFace::kBackward ? ToolFacePosition::kAtStart : ToolFacePosition::kAtEnd;
}

/// The side of the sweep that a silhouette edge bounds, if it runs along the tool axis.
std::optional<ZylQevBSPSweepGenerator::BoundingPlane> SideOf(const ZylMathVector& edge, const ZylMathVector& axis) {
  // With an axis of length 1 the cross product measures how far the edge strays sideways, so the
  // limit is about 0.032 whatever the edge's length.
  if (Cross(edge, axis).SquareNorm() >= kSquaredUprightTolerance) return std::nullopt;
  return Dot(edge, axis) > 0 ? ZylQevBSPSweepGenerator::kFirstSide : ZylQevBSPSweepGenerator::kSecondSide;
}

}  // namespace

ZylQevBSPSweepGeneratorFromProfile::ZylQevBSPSweepGeneratorFromProfile(ZylQevAnalyticalTool* iTool,
                                                                       const ZylMathVector* iAxis, MoveType iType,
                                                                       ZylQevBSPSweepGeneratorManager* iManager)
    : FacetedSweepGenerator(iTool, iAxis, iType, iManager, {kClassName, " : error in fill struct", kFailure}) {}

ZylQevErrorTypes ZylQevBSPSweepGeneratorFromProfile::RunInternalOnSegment(const Segment& iSegment,
                                                                          const Extras& iExtras,
                                                                          PieceOfSweepResult_t& oPiece) {
  SweepBuilder sweep = StartSweep(iSegment);
  // Without a stock box there is no test. With one, a sweep that misses it ends as a failure
  // before any plane is added.
  if (m_StockBox && !m_SweepBox.IsIntersecting(*m_StockBox)) {
    return FailPlainly(kFailure, kClassName, "::RunInternalOnSegment error in internal run ");
  }
  // The silhouette goes first, because AddFaces interns the planes gathered so far before it
  // chooses the floor.
  AddSilhouette(sweep, iExtras.silhouette);
  AddFaces(sweep, iSegment);
  if (Defers(iExtras)) {
    // The builder is moved away here, so this path must return before the code below, which still
    // uses it.
    Defer(std::move(sweep), oPiece);
    return kSuccess;
  }

  oPiece = sweep.BuildPiece(iExtras.wantsTree);
  // An empty sweep is only reported: the run still succeeds, and the piece has a null polyhedron.
  if (!oPiece.polyhedron) PrintLine(kClassName, "::RunInternalOnSegment : empty sweep ...");
  oPiece.boundingPlanes = sweep.GetBoundingPlanes(!m_LastSweep.keptOrder);
  if (iExtras.origins) sweep.ReportOrigins(*iExtras.origins);
  return kSuccess;
}

/// A level move has its floor and its top on the discs' own planes. A move declared 2.5-axis that rises is no such
/// move.
std::vector<const ToolFaceEdge*> ZylQevBSPSweepGeneratorFromProfile::GetSilhouetteEdges() const {
  const bool skipsDiscs = m_LastSweep.moveType == ZylJuvTrajectory::Move25Axis;
  std::vector<const ToolFaceEdge*> edges;
  for (const ToolFace& face : m_Faces->Faces()) {
    // Starting from the backward face alone finds an edge once, even if both of its faces list it.
    if (face.orientation != ToolFace::kBackward) continue;
    for (const ToolFaceEdge& edge : face.edges) {
      if (edge.neighbour->orientation != ToolFace::kForward) continue;
      if (!skipsDiscs || !(face.isFlat || edge.neighbour->isFlat)) edges.push_back(&edge);
    }
  }
  return edges;
}

void ZylQevBSPSweepGeneratorFromProfile::AddSilhouette(SweepBuilder& ioSweep,
                                                       ZylQevBSPSilhouetteDescriptor* oSilhouette) const {
  for (const ToolFaceEdge* edge : GetSilhouetteEdges()) {
    // The descriptor gets the edge before the shadow test, so it also lists edges that bring no
    // plane.
    if (oSilhouette) oSilhouette->AddEdge(edge->id);
    const ZylMathVector along = *edge->end - *edge->start;
    if (Cross(ioSweep.Direction(), along).SquareNorm() < kLeastSquaredShadow) continue;
    ioSweep.AddSilhouette(*edge, SideOf(along, m_Faces->Axis()));
  }
}

void ZylQevBSPSweepGeneratorFromProfile::AddFaces(SweepBuilder& ioSweep, const Segment& iSegment) {
  const ToolFacePosition::Position floorPosition = PositionOf(m_Faces->Bottom());
  ioSweep.InternPlanes();
  HalfSpace floor = ChooseFloor(ioSweep.TipAt(floorPosition), iSegment);
  ++s_NbTotalBottomPlanes;
  const MoveType type = m_LastSweep.moveType;
  const bool leavesFloor = type != ZylJuvTrajectory::Move3Axis && type != ZylJuvTrajectory::kMoveVertical;
  // The plane is taken before the next call moves the floor away.
  if (leavesFloor) m_LastSweep.bottomPlane = floor.plane;

  ioSweep.AddFloor(std::move(floor), floorPosition);
  // The first face is skipped, since the floor added above stands in for it.
  for (const ToolFace& face : m_Faces->Faces().subspan(1)) ioSweep.AddFace(face, PositionOf(face));
}
