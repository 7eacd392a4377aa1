#pragma once

#include <array>

#include <zyl/geometry/ZylQevBSPPlane.h>

namespace zyl {

using Coordinates = std::array<double, 3>;

}  // namespace zyl

/// The exact plane through three points, which run counter-clockwise when seen from its front.
class ZYL_API ZylQevBSP3PointsPlane final : public ZylQevBSPPlane {
 public:
  /// Collinear points are accepted and give a zero normal.
  explicit ZylQevBSP3PointsPlane(const std::array<zyl::Coordinates, 3>& iPoints);

  const std::array<zyl::Coordinates, 3>& Get3Points() const { return m_Points; }

  ZylQevBSPPlaneType GetType() const override { return ZylQevBSPPlaneType::kThreePoints; }
  /// Never, and the axis stays as it is.
  bool IsCanonical(int& /*oAxis*/) const override { return false; }
  zyl::Representation<ZylExpDynamic> GetStdEquation_ExpDynamic() const override;
  zyl::Representation<ZylExpInterval> GetStdEquation_ExpInterval() const override;
  zyl::Representation<ZylExpFloatRingExtension> GetStdEquation_FloatRing() const override;

 private:
  void Init();

  // Kept in place: sharing them through a process-wide table would make all threads queue at every new plane.
  std::array<zyl::Coordinates, 3> m_Points;
  zyl::StoredRepresentation<ZylExpDynamic> m_Filtered;
};
