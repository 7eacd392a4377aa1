/*
 * Sweeps a faceted convex tool along the segments of a trajectory, and answers either one united
 * solid or a list of convex pieces. For each segment, `PrepareTool` sets the axis and builds or
 * turns the facets, and then `RunInternalOnSegment` makes the piece. The facets in `m_Faces` are
 * kept between segments and dropped when the factory or the discretization changes. While
 * `m_Deferred` is set, a piece may be planned only: its half-spaces go to that list, for
 * `BuildDeferred` to intersect later.
 */
#include <zyl/sweep/FacetedSweepGenerator.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <zyl/platform/math/Constants.h>
#include <zyl/sweep/ZylQevBSPSweepMemory.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "platform/system/CapturedLines.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"
#include "sweep/DeferredPiece.h"
#include "sweep/FaceOrder.h"
#include "sweep/FacetedTool.h"
#include "sweep/HalfSpace.h"
#include "sweep/SweepBuilder.h"
#include "sweep/SweepPath.h"
#include "sweep/ToolOutline.h"
#include "tool/Faceting.h"
#include "tool/Profile.h"

namespace zyl {
namespace {

// A double, because the count is compared before it is converted to an integer.
constexpr double kFewestMeridians = 3;

/// How far the bottom face may be, at either end of a 2.5-axis move, from the floor of the sweep before, squared.
constexpr double kSquaredFloorTolerance = 1e-5;

/// How far a reused floor may lean away from the bottom face over all the ground that the face covers.
constexpr double kFloorLeanTolerance = 1e-3;

constexpr std::string_view kSegmentFailure = " : error in RunInternalOnSegment";

/// The plane as a floor of the tool along the segment, unless it is not parallel enough to the bottom face.
std::optional<HalfSpace> AsFloor(Ref<ZylQevBSPPlane> plane, const FacetedTool& tool, const Segment& segment) {
  if (!plane) return std::nullopt;
  const ZylMathVector normal = plane->GetNormalVector().Normalized();
  // The sine of the angle between the normals, times the ground covered, is the height by which
  // the floor drifts from the face. Over a ground of 50 the sine may reach 0.00002. A ground
  // shorter than 1 counts as 1, so that a tiny tool does not accept a steep plane.
  const double ground = tool.Outline().Circles().front().x + segment.Move().Norm();
  if (Cross(normal, tool.Bottom().normal).Norm() * std::max(ground, 1.0) > kFloorLeanTolerance) return std::nullopt;
  // A plane whose normal points against that of the bottom face serves as well, but is marked
  // reversed so that the half-space still faces outward.
  return HalfSpace{std::move(plane), Dot(normal, tool.Bottom().normal) < 0};
}

/// The floor of the previous sweep, if the bottom face of a 2.5-axis move stays on it.
std::optional<HalfSpace> ContinueFloor(const ZylQevBSPComputedSweepInfo& previous, const FacetedTool& tool,
                                       const Segment& segment) {
  if (previous.moveType != ZylJuvTrajectory::Move25Axis || !previous.bottomPlane) return std::nullopt;
  // Both ends are tested, because a plane can pass through one and miss the other. The limit is on
  // the squared distance, so it allows about 0.0032.
  for (const ZylMathPoint& tip : {segment.from, segment.to}) {
    const ZylMathPoint sole = tip + tool.Bottom().referencePoint.AsVector();
    if (previous.bottomPlane->GetSquareDistanceTo(sole) > kSquaredFloorTolerance) return std::nullopt;
  }
  return AsFloor(previous.bottomPlane, tool, segment);
}

}  // namespace

FacetedSweepGenerator::FacetedSweepGenerator(ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType,
                                             ZylQevBSPSweepGeneratorManager* iManager, const Voice& iVoice)
    : ZylQevBSPSweepGenerator(iTool, iType, iManager), m_Voice(iVoice) {
  // `isnormal` turns down a squared length that is zero, subnormal, infinite or NaN; `m_Axis` then
  // keeps its initial value instead of a division by such a length.
  if (iAxis && std::isnormal(iAxis->SquareNorm())) m_Axis = iAxis->Normalized();
}

// The facets are not copied, so the copy builds its own at its first `PrepareTool`. The list is
// written by hand: a new field that a copy should carry has to be added here.
FacetedSweepGenerator::FacetedSweepGenerator(const FacetedSweepGenerator& iOther)
    : ZylQevBSPSweepGenerator(iOther),
      m_StockBox(iOther.m_StockBox),
      m_SweepBox(iOther.m_SweepBox),
      m_LastSweep(iOther.m_LastSweep),
      m_Voice(iOther.m_Voice),
      m_Axis(iOther.m_Axis),
      m_Memory(iOther.m_Memory),
      m_PreviousSweep(iOther.m_PreviousSweep) {}

FacetedSweepGenerator::~FacetedSweepGenerator() = default;

void FacetedSweepGenerator::SetObjectFactory(ZylQevBSPObjectFactory* iFactory) {
  // The facets were turned with the old factory, so they must not be used with the new one.
  ClearToolData();
  ZylQevBSPSweepGenerator::SetObjectFactory(iFactory);
}

void FacetedSweepGenerator::SetFixedDiscretizationMode(int iNbMeridians) {
  // Unchanged settings keep the facets. `SweepWith` calls this for each segment it hands over, and
  // without the comparison the other generator would facet its tool anew each time.
  if (m_Discretization.mode != Discretization::kFixed || m_Discretization.nbMeridians != iNbMeridians) ClearToolData();
  m_Discretization.mode = Discretization::kFixed;
  m_Discretization.nbMeridians = iNbMeridians;
}

void FacetedSweepGenerator::SetToolChordalDiscretizationTol(double iTolerance) {
  if (m_Discretization.mode != Discretization::kChordal || m_Discretization.chordalTolerance != iTolerance) {
    ClearToolData();
  }
  m_Discretization.mode = Discretization::kChordal;
  m_Discretization.chordalTolerance = iTolerance;
}

// Resetting is enough, since `PrepareTool` calls `Init` whenever there are no facets.
void FacetedSweepGenerator::ClearToolData() { m_Faces.reset(); }

ZylQevErrorTypes FacetedSweepGenerator::RunInternal(int iFirst, int iLast, SweepResult_t& oResult,
                                                    PlaneOrigins* oOrigins,
                                                    ZylQevBSPSilhouetteDescriptor* oSilhouette) {
  const Stopwatch stopwatch;
  const auto intervals = SweepPath(m_Trajectory.get()).Intervals(iFirst, iLast);
  // Missing intervals have two causes: without a trajectory the answer is `kFailure`, otherwise
  // the indices are at fault.
  if (!intervals) return Report(m_Trajectory ? kOutOfRange : kFailure, kSegmentFailure);

  // The pieces of several intervals are united, which needs each of them whole.
  const Extras extras{.wantsTree = true,
                      .filtering = intervals->size() == 1 ? Extras::Filtering::kRemove : Extras::Filtering::kNone,
                      .origins = oOrigins,
                      .silhouette = oSilhouette};
  std::vector<PieceOfSweepResult_t> pieces;
  // Error codes are tested as conditions throughout, which relies on `kSuccess` being zero.
  if (const auto error = SweepSegments(*intervals, extras, pieces)) return error;

  PieceOfSweepResult_t whole;
  if (const auto error = ReduceByBooleanOpe(pieces, whole)) return Report(error, " : error in ReduceByBooleanOpe ");
  oResult.pieces.push_back(std::move(whole));
  if (const auto error = FillOutputStruct(pieces, oResult)) return Report(error, m_Voice.fillFailure);

  m_SweeperTime += stopwatch.Seconds();
  ++m_NbCalls;
  return kSuccess;
}

ZylQevErrorTypes FacetedSweepGenerator::RunAsConvexPiecesInternal(int iFirst, int iLast, SweepResult_t& oResult) {
  const Stopwatch stopwatch;
  const auto intervals = SweepPath(m_Trajectory.get()).Intervals(iFirst, iLast);
  if (!intervals) return Report(m_Trajectory ? kOutOfRange : kFailure, kSegmentFailure);

  const bool isLevel = m_MoveType == ZylJuvTrajectory::Move25Axis;
  // Straight runs are joined first, so there can be fewer pieces than intervals. The axis is
  // passed for 2.5-axis moves only.
  const std::vector<Segment> stretches = JoinStraightRuns(*intervals, isLevel ? &m_Axis : nullptr);
  if (const auto error = SweepSegments(stretches, {.filtering = Extras::Filtering::kBury}, oResult.pieces)) {
    return error;
  }
  // Piece i belongs to stretch i only if `oResult.pieces` was empty on entry, because
  // `SweepSegments` appends. Deferred pieces have no polyhedron yet and are skipped;
  // `BuildDeferred` orders their faces.
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (const auto& sweep = oResult.pieces[i].polyhedron) PutLastingFacesFirst(*sweep, stretches[i].Move(), m_Axis);
  }
  if (m_Deferred) {
    for (DeferredPiece& piece : *m_Deferred) {
      // `Defer` does not know the stretch, so the move is filled in here, by the index that
      // `SweepSegments` has set. The axis is the one left by the last stretch, the same that the
      // loop above uses.
      piece.move = stretches[piece.index].Move();
      piece.axis = m_Axis;
    }
  }
  if (const auto error = FillOutputStruct(oResult.pieces, oResult)) return Report(error, m_Voice.fillFailure);

  m_SweeperTime += stopwatch.Seconds();
  ++m_NbCalls;
  return kSuccess;
}

ZylQevErrorTypes FacetedSweepGenerator::PlanAsConvexPieces(int iFirst, int iLast, SweepResult_t& oResult,
                                                           std::vector<DeferredPiece>& oDeferred) {
  // The list should be empty on entry: `RunAsConvexPiecesInternal` goes through the whole of it
  // and takes each index as one of its own stretches.
  m_Deferred = &oDeferred;
  const ZylQevErrorTypes error = RunAsConvexPieces(iFirst, iLast, oResult);
  m_Deferred = nullptr;
  return error;
}

bool FacetedSweepGenerator::Defers(const Extras& iExtras) const {
  // `BuildDeferred` makes no tree and hands back no plane origins, so a piece that needs either is
  // built at once, as is one whose polygons are filtered.
  return m_Deferred && !m_FiltersPolygons && !iExtras.wantsTree && !iExtras.origins;
}

void FacetedSweepGenerator::Defer(SweepBuilder&& ioSweep, PieceOfSweepResult_t& oPiece) {
  // The factory's answers follow the order of the requests, which must be that of the moves, not of the builders.
  ioSweep.InternPlanes();
  // The box is read before the next statement moves the builder away. Until `BuildDeferred` has
  // run, the piece has a box but no polyhedron.
  oPiece = {.box = ioSweep.Box(), .polyhedron = nullptr, .tree = nullptr, .isConvex = true};
  m_Deferred->push_back({.sweep = std::move(ioSweep),
                         .isReversed = !m_LastSweep.keptOrder,
                         .builder = m_Voice.className,
                         .lineOffset = CapturedLines::Length()});
}

ZylQevErrorTypes FacetedSweepGenerator::DumpToolAsPolyhedronInternal(int iIndex, SweepResult_t& oResult) {
  const std::optional<Segment> rest = SweepPath(m_Trajectory.get()).Rest(iIndex);
  PieceOfSweepResult_t tool;
  // The order matters: the segment must exist before it is read, and `PrepareTool` must have made
  // the facets before they are built. Whatever fails, the answer is `kFailure`.
  if (!rest || PrepareTool(*rest) || BuildToolPolyhedron(rest->from, tool)) return kFailure;

  oResult.box = tool.box;
  oResult.isConvex = true;
  oResult.boundingPlanes = tool.boundingPlanes;
  oResult.pieces.push_back(std::move(tool));
  return kSuccess;
}

ZylQevErrorTypes FacetedSweepGenerator::SweepSegments(std::span<const Segment> iSegments, const Extras& iExtras,
                                                      std::vector<PieceOfSweepResult_t>& oPieces) {
  for (const Segment& segment : iSegments) {
    // The axis can differ from segment to segment, so the facets are checked before each one.
    if (const auto error = PrepareTool(segment)) return Report(error, kSegmentFailure);
    const std::size_t nbDeferred = m_Deferred ? m_Deferred->size() : 0;
    if (const auto error = RunInternalOnSegment(segment, iExtras, oPieces.emplace_back())) {
      return Report(error, kSegmentFailure);
    }
    // A longer list means that this segment was deferred rather than built. If the third piece is
    // the first to be deferred, it gets index 2, its place among all pieces and not among the
    // deferred ones.
    if (m_Deferred && m_Deferred->size() > nbDeferred) m_Deferred->back().index = oPieces.size() - 1;
  }
  return kSuccess;
}

ZylQevErrorTypes FacetedSweepGenerator::Report(ZylQevErrorTypes iError, std::string_view iText) const {
  return FailPlainly(iError, m_Voice.className, "::RunInternal", iText);
}

ZylQevErrorTypes FacetedSweepGenerator::PrepareTool(const Segment& iSegment) {
  if (!iSegment.IsUsable()) {
    const std::string function = std::string(m_Voice.className) + "::RunInternal";
    return Fail(kInvalidArgument, InFunction(function, "A point or a tool axis of the trajectory is not usable"));
  }
  // A segment without an axis keeps the current one, from the constructor or from an earlier
  // segment.
  if (iSegment.axis) m_Axis = iSegment.axis->Normalized();
  if (!m_Faces) {
    if (const auto error = Init()) return error;
  }
  // The comparison is exact, so the slightest change of the axis turns the facets, and prints the
  // discretization again.
  if (m_Faces->Axis() != m_Axis) {
    PrintDiscretization();
    m_Faces->TurnTo(m_Axis, m_Factory);
  }
  return kSuccess;
}

ZylQevErrorTypes FacetedSweepGenerator::Init() {
  if (!m_Tool) return kFailure;
  if (!m_IsToolConvex) return kUnsupportedProfile;
  if (!m_Tool->GetImpl()) return kFailure;

  std::optional<ToolOutline> outline = ToolOutline::Read(*m_Tool->GetImpl());
  if (!outline) {
    return FailPlainly(m_Voice.pointedToolCode, m_Voice.className,
                       "::Init : invalid tool (first profile elem must be an horizontal segment)");
  }

  double nbMeridians = m_Discretization.nbMeridians;
  if (m_Discretization.mode == Discretization::kChordal) {
    const double step = ChordAngle(outline->LargestRadius(), m_Discretization.chordalTolerance);
    // A step of 0.5 radians gives 12.57, so 13 meridians, whose real step of 0.483 stays within
    // the one allowed. A step of 4 would give 2, which is raised to 3.
    nbMeridians = std::max(std::floor(Zyl2PI / step) + 1, kFewestMeridians);
  }
  const std::string function = std::string(m_Voice.className) + "::Init";
  // Written as a negation so that NaN is refused too: `std::max` above lets it through.
  if (!(nbMeridians >= kFewestMeridians)) {
    return Fail(kInvalidArgument, InFunction(function, "A tool cannot be faceted with "), nbMeridians, " meridians");
  }
  const auto nbBands = static_cast<double>(outline->Circles().size());
  // The counts are still doubles here, so one that is too large is refused before the conversion
  // below.
  if (const auto error = CheckFacetCount(nbMeridians, nbBands, InFunction(function, "The tool"))) return error;
  m_Faces = std::make_unique<FacetedTool>(std::move(*outline), static_cast<std::size_t>(nbMeridians));
  return kSuccess;
}

void FacetedSweepGenerator::PrintDiscretization() const {
  if (m_Discretization.mode == Discretization::kFixed) {
    PrintLine("# Tool discretization : Fixed NbMeridans =", m_Faces->NbMeridians());
  } else {
    PrintLine("# Tool discretization : Radius=", m_Faces->Outline().LargestRadius(),
              ", Tol=", m_Discretization.chordalTolerance, " : Nb Meridians=", m_Faces->NbMeridians());
  }
}

FacetedSweepGenerator::MoveType FacetedSweepGenerator::TypeOf(const Segment& iSegment) const {
  return FittingMoveType(m_MoveType, iSegment.Move(), m_Axis);
}

ZylQevErrorTypes FacetedSweepGenerator::SweepWith(FacetedSweepGenerator& ioOther, const Segment& iSegment,
                                                  const Extras& iExtras, PieceOfSweepResult_t& oPiece) {
  // `SetObjectFactory` drops the facets even if the factory is the same, hence the comparison.
  if (ioOther.m_Factory != m_Factory) ioOther.SetObjectFactory(m_Factory);
  if (m_Discretization.mode == Discretization::kFixed) {
    ioOther.SetFixedDiscretizationMode(m_Discretization.nbMeridians);
  } else {
    ioOther.SetToolChordalDiscretizationTol(m_Discretization.chordalTolerance);
  }
  // The state goes over before `PrepareTool`, which falls back on this axis when the segment has
  // none.
  ioOther.m_Axis = m_Axis;
  ioOther.m_Memory = m_Memory;
  ioOther.m_PreviousSweep = m_PreviousSweep;
  ioOther.m_StockBox = m_StockBox;
  ioOther.m_GlobalBox = m_GlobalBox;
  if (const auto error = ioOther.PrepareTool(iSegment)) return error;

  // The list is lent for this one run, so that the other generator's pieces land in the same list,
  // in the order of the moves.
  ioOther.m_Deferred = m_Deferred;
  const ZylQevErrorTypes error = ioOther.RunInternalOnSegment(iSegment, iExtras, oPiece);
  ioOther.m_Deferred = nullptr;
  // The results are taken back even after a failed run, so this generator describes the segment as
  // if it had swept it itself.
  m_LastSweep = ioOther.m_LastSweep;
  m_Start = ioOther.m_Start;
  m_End = ioOther.m_End;
  m_SweepBox = ioOther.m_SweepBox;
  return error;
}

SweepBuilder FacetedSweepGenerator::StartSweep(const Segment& iSegment) {
  // The sweep runs upward along the axis. For a plunge from height 10 to 4 the product is
  // negative, so `m_Start` is the end at 4 and `m_End` the one at 10. `m_LastSweep` keeps the true
  // direction and whether the ends were exchanged. A level move keeps its order.
  const bool keepsOrder = Dot(iSegment.Move(), m_Axis) >= 0;
  m_LastSweep = {iSegment.from, iSegment.to, iSegment.Move(), TypeOf(iSegment), keepsOrder, nullptr};
  m_Start = keepsOrder ? iSegment.from : iSegment.to;
  m_End = keepsOrder ? iSegment.to : iSegment.from;
  m_SweepBox = ComputeSweepOBB(m_Start, m_End);

  SweepBuilder sweep(*m_Faces, m_Start, m_End, m_SweepBox, m_Factory);
  // The facets are shared by successive sweeps, so they are classified anew for each direction.
  m_Faces->Classify(sweep.Direction());
  return sweep;
}

ZylMathOBB FacetedSweepGenerator::ComputeSweepOBB(const ZylMathPoint& iStart, const ZylMathPoint& iEnd) const {
  ZylMathOBB box = m_Faces->GetBoxAlong(iStart, iEnd);
  box.Inflate(std::max(SweepBuilder::kLeastBoxMargin, m_Discretization.chordalTolerance));
  return box;
}

HalfSpace FacetedSweepGenerator::ChooseFloor(const ZylMathPoint& iTip, const Segment& iSegment) {
  // The floor comes from the previous sweep if possible, then from the memory, and only then from
  // a new plane. Reusing a plane lets neighbouring sweeps share one floor instead of two that
  // almost coincide.
  if (m_PreviousSweep && TypeOf(iSegment) == ZylJuvTrajectory::Move25Axis) {
    if (auto floor = ContinueFloor(*m_PreviousSweep, *m_Faces, iSegment)) {
      ++s_NbReusedBottomPlanes;
      return std::move(*floor);
    }
  }
  const ToolFace& bottom = m_Faces->Bottom();
  const ZylMathPoint sole = iTip + bottom.referencePoint.AsVector();
  if (m_Memory) {
    // The memory may answer with a plane that leans or points the other way; `AsFloor` refuses the
    // first and marks the second.
    if (auto floor = AsFloor(Adopt(m_Memory->GetOrCreateBottomPlane(bottom.normal, sole)), *m_Faces, iSegment)) {
      return std::move(*floor);
    }
  }
  return MakeHalfSpace(sole, bottom.normal, m_Factory);
}

ZylQevErrorTypes FacetedSweepGenerator::BuildToolPolyhedron(const ZylMathPoint& iTip, PieceOfSweepResult_t& oPiece) {
  SweepBuilder tool(*m_Faces, iTip, iTip, ComputeSweepOBB(iTip, iTip), m_Factory);
  // The floor replaces the first tool face, which the loop below therefore skips. It has to be
  // added first: the bounding planes are then read from the first and the last polygon, so the
  // order of the faces must be kept.
  tool.AddFloor(ChooseFloor(iTip, {iTip, iTip, std::nullopt}), ToolFacePosition::kAtStart);
  for (const ToolFace& face : m_Faces->Faces().subspan(1)) tool.AddFace(face, ToolFacePosition::kAtStart);

  oPiece = tool.BuildPiece(/*withTree=*/false);
  if (!oPiece.polyhedron) return kFailure;
  oPiece.boundingPlanes[kBottom] = oPiece.polyhedron->GetPolygons().front()->GetSupportingPlane();
  oPiece.boundingPlanes[kTop] = oPiece.polyhedron->GetPolygons().back()->GetSupportingPlane();
  return kSuccess;
}

std::vector<ZylMathPoint> FacetedSweepGenerator::GetToolPointAtPos(const ZylMathPoint& iTip) const {
  std::vector<ZylMathPoint> points;
  // Before the first `PrepareTool`, or after the facets were dropped, the answer is an empty list.
  if (!m_Faces) return points;
  for (const ZylMathPoint& corner : m_Faces->Corners()) points.push_back(iTip + corner.AsVector());
  return points;
}

}  // namespace zyl
