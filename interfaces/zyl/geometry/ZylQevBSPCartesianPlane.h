#pragma once

#include <zyl/geometry/ZylQevBSPPlane.h>

/// The plane of four doubles, taken as exact, normalised or not.
class ZYL_API ZylQevBSPCartesianPlane final : public ZylQevBSPPlane {
 public:
  explicit ZylQevBSPCartesianPlane(const zyl::PlaneEquation& iEquation);

  /// Replaces the equation. Nobody else may be reading the plane.
  void SetCoords(const zyl::PlaneEquation& iEquation);

  ZylQevBSPPlaneType GetType() const override { return ZylQevBSPPlaneType::kCartesian; }
  /// The axis is `kNoAxis` when the answer is false.
  bool IsCanonical(int& oAxis) const override;
  zyl::Representation<ZylExpDynamic> GetStdEquation_ExpDynamic() const override;
  zyl::Representation<ZylExpInterval> GetStdEquation_ExpInterval() const override;
  zyl::Representation<ZylExpFloatRingExtension> GetStdEquation_FloatRing() const override;
};
