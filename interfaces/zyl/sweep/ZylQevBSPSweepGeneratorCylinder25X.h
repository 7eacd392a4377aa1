#pragma once

#include <memory>

#include <zyl/platform/system/Export.h>
#include <zyl/sweep/FacetedSweepGenerator.h>

namespace zyl {
class PolygonFilter;
}
class ZylQevBSPSweepGeneratorFromProfile;

/// Sweeps a cylinder or a single truncated cone along 2.5-axis moves, and a cylinder along its own axis. A move of no
/// length gives the tool at its start; one shorter than 0.01, or not of the declared kind, is swept as a 3-axis move.
class ZYL_API ZylQevBSPSweepGeneratorCylinder25X final : public zyl::FacetedSweepGenerator {
 public:
  /// Takes a reference on the tool. The manager is borrowed and may be null.
  ZylQevBSPSweepGeneratorCylinder25X(ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType,
                                     ZylQevBSPSweepGeneratorManager* iManager);
  /// The copy filters none of the polyhedra that the original has handed out.
  ZylQevBSPSweepGeneratorCylinder25X(const ZylQevBSPSweepGeneratorCylinder25X& iOther);
  ~ZylQevBSPSweepGeneratorCylinder25X() override;

  /// The faces of a stock's pieces are buried only for the next piece of the same part.
  void SetTrajectory(ZylJuvTrajectory* iTrajectory) override;

 private:
  ZylQevErrorTypes RunInternalOnSegment(const zyl::Segment& iSegment, const Extras& iExtras,
                                        PieceOfSweepResult_t& oPiece) override;
  void ClearToolData() override;
  /// Hides or removes the faces that this level sweep shares with the one before, when the filter is on.
  void FilterShared(const zyl::SweepBuilder& iSweep, const Extras& iExtras, ZylQevBSPPolyhedron& ioSweep);

  std::unique_ptr<zyl::PolygonFilter> m_Filter;
  std::unique_ptr<ZylQevBSPSweepGeneratorFromProfile> m_ForOtherMoves;  ///< Null until the first such move.
};
