#pragma once

#include <zyl/geometry/ZylQevBSPPoint.h>

/// A point that only its three planes define exactly.
class ZYL_API ZylQevBSP3PlanesPoint final : public ZylQevBSPPoint {
 public:
  /// `oOk` is false when a plane is missing or, after an error line, when the planes do not meet in one point.
  ZylQevBSP3PlanesPoint(const zyl::PlaneTriple& iPlanes, bool& oOk);

  /// Whether the planes meet in one point.
  bool HasPosition() const;

  ZylQevBSPPointType GetType() const override { return ZylQevBSPPointType::kThreePlanes; }
  zyl::Representation<ZylExpDynamic> GetCartesianRepresentation_ExpDynamic() const override;
  zyl::Representation<ZylExpInterval> GetCartesianRepresentation_ExpInterval() const override;
  zyl::Representation<ZylExpFloatRingExtension> GetCartesianRepresentation_FloatRing() const override;
  zyl::Representation<double> GetApproximatedXYZError() const override;
  zyl::Coordinates GetApproximatedXYZ() const override;
  bool ReplacePlaneByEquivalentPlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) override;

 private:
  bool Init();
};
