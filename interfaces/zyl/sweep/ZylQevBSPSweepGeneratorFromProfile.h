#pragma once

#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/sweep/FacetedSweepGenerator.h>

/// Sweeps any convex tool that stands on a flat, however small, along a move of any direction and length. The sweep is
/// bounded by the backward faces at the start, the other faces at the end, and a plane through each silhouette edge.
class ZYL_API ZylQevBSPSweepGeneratorFromProfile final : public zyl::FacetedSweepGenerator {
 public:
  /// Takes a reference on the tool. The manager is borrowed and may be null.
  ZylQevBSPSweepGeneratorFromProfile(ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType,
                                     ZylQevBSPSweepGeneratorManager* iManager);

 private:
  ZylQevErrorTypes RunInternalOnSegment(const zyl::Segment& iSegment, const Extras& iExtras,
                                        PieceOfSweepResult_t& oPiece) override;

  std::vector<const ToolFaceEdge*> GetSilhouetteEdges() const;
  void AddSilhouette(zyl::SweepBuilder& ioSweep, ZylQevBSPSilhouetteDescriptor* oSilhouette) const;
  void AddFaces(zyl::SweepBuilder& ioSweep, const zyl::Segment& iSegment);
};
