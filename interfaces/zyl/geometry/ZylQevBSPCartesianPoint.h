#pragma once

#include <zyl/geometry/ZylQevBSPPoint.h>

/// A point whose double coordinates are exact, with three planes through it.
class ZYL_API ZylQevBSPCartesianPoint final : public ZylQevBSPPoint {
 public:
  /// Creates the three axis planes through the position.
  explicit ZylQevBSPCartesianPoint(const ZylMathPoint& iPosition);
  /// Trusts that the planes meet at the position.
  ZylQevBSPCartesianPoint(const zyl::PlaneTriple& iPlanes, const zyl::Coordinates& iPosition);
  ZylQevBSPCartesianPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3, const ZylMathPoint& iPosition);

  ZylQevBSPPointType GetType() const override { return ZylQevBSPPointType::kCartesian; }
  zyl::Representation<ZylExpDynamic> GetCartesianRepresentation_ExpDynamic() const override;
  zyl::Representation<ZylExpInterval> GetCartesianRepresentation_ExpInterval() const override;
  zyl::Representation<ZylExpFloatRingExtension> GetCartesianRepresentation_FloatRing() const override;
  zyl::Representation<double> GetApproximatedXYZError() const override;
  zyl::Coordinates GetApproximatedXYZ() const override;
  bool ReplacePlaneByEquivalentPlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) override;

 private:
  void OrientPlanes();
};
