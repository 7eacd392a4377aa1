/*
 * Sweeps a tool whose profile is a stack of truncated cones by giving each cone a cylinder
 * generator of its own and putting the results together. The constructor cuts the profile into
 * cones from the tip upwards, and m_Cones keeps that order: the front cone holds the tool's floor
 * and the back one its top, which Stack and the sweep info rely on. A tool that cannot be cut
 * leaves m_Cones empty, and the runs then fail.
 */
#include <zyl/sweep/ZylQevBSPSweepGeneratorTruncateCones25X.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zyl/sweep/ZylQevBSPSweepGeneratorCylinder25X.h>
#include <zyl/tool/QevAnalyticalTool.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "sweep/ToolOutline.h"

using namespace zyl;

namespace {

constexpr std::string_view kClassName = "ZylQevBSPSweepGeneratorTruncateCones25X";

constexpr std::size_t kParallelFromCones = 2;

ZylQevErrorTypes Refuse(ZylQevErrorTypes error, std::string_view reason) {
  return FailPlainly(error, kClassName, "::FillVectorOfSweepers : ", reason);
}

/// The cone under one segment of the part, closed by a flat at either end.
Ref<ZylQevAnalyticalTool> MakeCone(const QevConvexAnalyticalToolPart& part, std::size_t segment) {
  // In a point x is the radius and y the height. A segment from (5, 0) to (8, 10) gives the
  // outline (0, 0), (5, 0), (8, 10), (0, 10), so both flats run to the axis.
  const ZylMathPoint2D low{part.points[segment].x, part.points[segment].y};
  const ZylMathPoint2D high{part.points[segment + 1].x, part.points[segment + 1].y};
  auto cone = MakeRef<ZylQevAnalyticalToolImpl>(ZylMathPoint2D{0, low.y});
  // The flats take the cutting status of the part like the side does.
  for (const ZylMathPoint2D& end : {low, high, {0, high.y}}) cone->AddLineElem(end, part.hasCutting != 0);
  return cone;
}

/// From the tip upwards.
ZylQevErrorTypes CutIntoCones(ZylQevAnalyticalToolImpl& tool, std::size_t maxNbCones,
                              std::vector<Ref<ZylQevAnalyticalTool>>& cones) {
  const auto record = std::make_unique<QevAnalyticalTool>();
  ZylUnicodeString message;
  // An extra radius of 0 adds no clearance, so the cones are cut from the tool's own profile.
  if (!tool.ConvertToGPUDataStructures(*record, 0, {.extraRadius = 0}, message)) {
    return Refuse(kNotTruncatedCones, "error in tool conversion");
  }
  if (record->nbParts != 1) return Refuse(kNotTruncatedCones, "can not handle non convex tool");

  const QevConvexAnalyticalToolPart& part = record->parts[0];
  // Points count from 0, so the last index is also the number of segments: five points have last
  // index 4 and make four cones.
  const auto nbSegments = static_cast<std::size_t>(part.lastPointIndex);
  // The limit itself is still allowed: with a limit of 4, four segments pass and five are refused.
  if (nbSegments > maxNbCones) return Refuse(kInvalidTool, "too many truncated cones. Can not convert");
  for (std::size_t segment = 0; segment < nbSegments; ++segment) cones.push_back(MakeCone(part, segment));

  // A torus is not among the segments, and a cone that ends in a point is not a truncated one.
  const bool isStack = !part.hasTorus && !cones.empty() &&
                       std::ranges::all_of(cones, [](const auto& cone) { return HasThreeRings(*cone); });
  // On this refusal the vector may already hold cones, so the caller must not use it after an
  // error.
  return isStack ? kSuccess : Refuse(kNotTruncatedCones, "error in tool conversion");
}

}  // namespace

ZylQevBSPSweepGeneratorTruncateCones25X::ZylQevBSPSweepGeneratorTruncateCones25X(
    ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType, ZylQevBSPSweepGeneratorManager* iManager,
    ZylQevErrorTypes* oError, std::size_t iMaxNbCones)
    : ZylQevBSPSweepGenerator(iTool, iType, iManager) {
  // A constructor cannot return the error, so it goes out through oError, which may be null. After
  // a failure the object exists without cones, and the caller has to choose another generator, as
  // the manager does.
  const ZylQevErrorTypes error = FillVectorOfSweepers(iAxis, iMaxNbCones);
  if (error) PrintLine(kClassName, "::", kClassName, " : can not convert tool !");
  if (oError) *oError = error;
}

ZylQevBSPSweepGeneratorTruncateCones25X::ZylQevBSPSweepGeneratorTruncateCones25X(
    const ZylQevBSPSweepGeneratorTruncateCones25X& iOther)
    : ZylQevBSPSweepGenerator(iOther) {
  using Cone = ZylQevBSPSweepGeneratorCylinder25X;
  // Each cone is copied, so the two stacks share no generator. The cast holds because both places
  // that fill m_Cones make this type.
  for (const auto& cone : iOther.m_Cones) m_Cones.push_back(std::make_unique<Cone>(static_cast<const Cone&>(*cone)));
}

ZylQevErrorTypes ZylQevBSPSweepGeneratorTruncateCones25X::FillVectorOfSweepers(const ZylMathVector* iAxis,
                                                                               std::size_t iMaxNbCones) {
  if (!m_Tool || !m_Tool->GetImpl()) return kFailure;
  std::vector<Ref<ZylQevAnalyticalTool>> tools;
  // The whole tool is cut before the first generator is made, so an error here leaves m_Cones
  // empty.
  if (const auto error = CutIntoCones(*m_Tool->GetImpl(), iMaxNbCones, tools)) return error;
  for (const Ref<ZylQevAnalyticalTool>& tool : tools) {
    m_Cones.push_back(std::make_unique<ZylQevBSPSweepGeneratorCylinder25X>(tool.get(), iAxis, m_MoveType, m_Manager));
  }
  return kSuccess;
}

void ZylQevBSPSweepGeneratorTruncateCones25X::SetTrajectory(ZylJuvTrajectory* iTrajectory) {
  // The cones do the sweeping, so they need the trajectory as much as the base class does.
  for (const auto& cone : m_Cones) cone->SetTrajectory(iTrajectory);
  ZylQevBSPSweepGenerator::SetTrajectory(iTrajectory);
}

void ZylQevBSPSweepGeneratorTruncateCones25X::SetObjectFactory(ZylQevBSPObjectFactory* iFactory) {
  for (const auto& cone : m_Cones) cone->SetObjectFactory(iFactory);
  ZylQevBSPSweepGenerator::SetObjectFactory(iFactory);
}

void ZylQevBSPSweepGeneratorTruncateCones25X::SetNoSweepComputationIfNoOntersectionWithStock(
    const ZylMathOBB* iStockBox) {
  // Only the cones get the stock box, as it is they that compute sweeps.
  for (const auto& cone : m_Cones) cone->SetNoSweepComputationIfNoOntersectionWithStock(iStockBox);
}

void ZylQevBSPSweepGeneratorTruncateCones25X::SetToolChordalDiscretizationTol(double iTolerance) {
  // The tolerance is not passed to the cones. It stays here, where GetSweepOBB widens the box by
  // it.
  m_Discretization.chordalTolerance = iTolerance;
}

void ZylQevBSPSweepGeneratorTruncateCones25X::SetPreviousComputedSweepInfo(ZylQevBSPComputedSweepInfo* iInfo) {
  // The link from one sweep to the next runs through the lowest cone, which has the tool's floor.
  // GetComputedSweepInfo must read from the same cone, or the manager would hand on the info of
  // another floor.
  if (!m_Cones.empty()) m_Cones.front()->SetPreviousComputedSweepInfo(iInfo);
}

ZylQevBSPComputedSweepInfo* ZylQevBSPSweepGeneratorTruncateCones25X::GetComputedSweepInfo() {
  // The manager dereferences the result at once, so a stack without cones throws instead of
  // returning null.
  if (m_Cones.empty()) throw std::runtime_error("no sweeper !!!");
  return m_Cones.front()->GetComputedSweepInfo();
}

ZylMathOBB ZylQevBSPSweepGeneratorTruncateCones25X::GetSweepOBB() {
  std::vector<ZylMathPoint> points;
  // The points of all cones are pooled and one box is fitted around them, since oriented boxes
  // cannot simply be merged.
  for (const auto& cone : m_Cones) std::ranges::copy(cone->GetSweepPoints(), std::back_inserter(points));
  ZylMathOBB box;
  box.DefineElements(points);
  box.Inflate(m_Discretization.chordalTolerance);
  return box;
}

template <class RunCone>
ZylQevErrorTypes ZylQevBSPSweepGeneratorTruncateCones25X::RunCones(const RunCone& iRun, bool iFilters,
                                                                   SweepResult_t& oResult) {
  if (m_Cones.empty()) return kFailure;
  // The results get their full size beforehand: cones may run in parallel, and each writes to its
  // own slot without moving the others.
  std::vector<SweepResult_t> results(m_Cones.size());
  const ZylQevErrorTypes failure = ForEachIndex(m_Cones.size(), kParallelFromCones, [&](std::size_t i) {
    // The box and the filter are handed over at each run, so a change made since construction
    // still reaches the cones.
    m_Cones[i]->SetGlobalOBB(m_GlobalBox);
    m_Cones[i]->EnablePolygonFiltering(iFilters);
    const ZylQevErrorTypes error = iRun(*m_Cones[i], results[i]);
    if (error) PrintLine(kClassName, "::RunInternal::<lambda_1>::operator () : error in RunInternal");
    return error;
  });
  // The cones are stacked only if all of them succeeded. After a failure oResult is left as it
  // was.
  if (!failure) Stack(std::move(results), oResult);
  return failure;
}

ZylQevErrorTypes ZylQevBSPSweepGeneratorTruncateCones25X::RunInternal(int iFirst, int iLast, SweepResult_t& oResult,
                                                                      PlaneOrigins*, ZylQevBSPSilhouetteDescriptor*) {
  const auto run = [&](ZylQevBSPSweepGenerator& cone, SweepResult_t& result) {
    // Plane origins and silhouette are not gathered for a stack: the caller's arguments are
    // ignored and the cones get null.
    return cone.RunInternal(iFirst, iLast, result, nullptr, nullptr);
  };
  return RunCones(run, m_FiltersPolygons, oResult);
}

ZylQevErrorTypes ZylQevBSPSweepGeneratorTruncateCones25X::RunAsConvexPiecesInternal(int iFirst, int iLast,
                                                                                    SweepResult_t& oResult) {
  const auto run = [&](ZylQevBSPSweepGenerator& cone, SweepResult_t& result) {
    return cone.RunAsConvexPiecesInternal(iFirst, iLast, result);
  };
  // A stock merges the pieces of the cones in turn, and a buried face must go with the very next piece.
  return RunCones(run, /*iFilters=*/false, oResult);
}

ZylQevErrorTypes ZylQevBSPSweepGeneratorTruncateCones25X::DumpToolAsPolyhedronInternal(int iIndex,
                                                                                       SweepResult_t& oResult) {
  if (m_Cones.empty()) return kFailure;
  std::vector<SweepResult_t> results;
  for (const auto& cone : m_Cones) {
    // The reference to the new slot serves this call only, so the vector may grow on the next
    // turn.
    if (cone->DumpToolAsPolyhedronInternal(iIndex, results.emplace_back())) {
      return FailPlainly(kFailure, kClassName, "::DumpToolAsPolyhedron : error in DumpToolAsPolyhedronInternal");
    }
  }
  Stack(std::move(results), oResult);
  return kSuccess;
}

// Needs at least one cone, because it reads the front and the back. Its callers check m_Cones
// first.
void ZylQevBSPSweepGeneratorTruncateCones25X::Stack(std::vector<SweepResult_t>&& iCones, SweepResult_t& oResult) {
  for (SweepResult_t& cone : iCones) std::ranges::move(cone.pieces, std::back_inserter(oResult.pieces));
  oResult.box = GetBoxAround(oResult.pieces);
  // Only the pieces were moved out above, so the planes can still be read. The flats where two
  // cones meet bound nothing outside, hence the bottom comes from the lowest cone and the top from
  // the highest.
  oResult.boundingPlanes[kBottom] = iCones.front().boundingPlanes[kBottom];
  oResult.boundingPlanes[kTop] = iCones.back().boundingPlanes[kTop];
  // A stack is reported as not convex even if it has a single cone.
  oResult.isConvex = false;
}
