#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>

/// Sweeps a convex tool along 2.5-axis moves as a stack of truncated cones, one for each rising line of its profile.
/// The cones have 16 meridians and no sweep memory, and are swept in parallel. Their pieces are handed out side by
/// side, from the tip upwards.
class ZYL_API ZylQevBSPSweepGeneratorTruncateCones25X final : public ZylQevBSPSweepGenerator {
 public:
  /// Unless `oError` receives success, the tool is no stack of at most `iMaxNbCones` cones and nothing can be swept.
  ZylQevBSPSweepGeneratorTruncateCones25X(ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType,
                                          ZylQevBSPSweepGeneratorManager* iManager, ZylQevErrorTypes* oError,
                                          std::size_t iMaxNbCones);
  ZylQevBSPSweepGeneratorTruncateCones25X(const ZylQevBSPSweepGeneratorTruncateCones25X& iOther);

  void SetTrajectory(ZylJuvTrajectory* iTrajectory) override;
  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) override;
  void SetNoSweepComputationIfNoOntersectionWithStock(const ZylMathOBB* iStockBox) override;
  /// Only the margin of `GetSweepOBB` follows it.
  void SetToolChordalDiscretizationTol(double iTolerance) override;
  /// For the cone at the tip.
  void SetPreviousComputedSweepInfo(ZylQevBSPComputedSweepInfo* iInfo) override;
  /// That of the cone at the tip. Throws `std::runtime_error` after a failed construction.
  ZylQevBSPComputedSweepInfo* GetComputedSweepInfo() override;
  ZylMathOBB GetSweepOBB() override;

 private:
  ZylQevErrorTypes RunInternal(int iFirst, int iLast, SweepResult_t& oResult, PlaneOrigins* oOrigins,
                               ZylQevBSPSilhouetteDescriptor* oSilhouette) override;
  ZylQevErrorTypes DumpToolAsPolyhedronInternal(int iIndex, SweepResult_t& oResult) override;
  ZylQevErrorTypes RunAsConvexPiecesInternal(int iFirst, int iLast, SweepResult_t& oResult) override;

  ZylQevErrorTypes FillVectorOfSweepers(const ZylMathVector* iAxis, std::size_t iMaxNbCones);
  /// Calls `iRun(cone, result)` for every cone and stacks the results.
  template <class RunCone>
  ZylQevErrorTypes RunCones(const RunCone& iRun, bool iFilters, SweepResult_t& oResult);
  static void Stack(std::vector<SweepResult_t>&& iCones, SweepResult_t& oResult);

  std::vector<std::unique_ptr<ZylQevBSPSweepGenerator>> m_Cones;
};
