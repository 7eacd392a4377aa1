#pragma once

#include <optional>
#include <type_traits>

#include "geometry/InternTable.h"
#include "geometry/ZylQevBSPPlaneFactory.h"

/// Interns Cartesian planes by their equations or, in coincidence mode, by their geometry and orientation.
class ZylQevBSPPlaneFactoryImpl final : public ZylQevBSPPlaneFactory {
 public:
  explicit ZylQevBSPPlaneFactoryImpl(bool useCoincidence);
  ~ZylQevBSPPlaneFactoryImpl() override;

  ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& box, double tolerance) override;
  ZylQevBSPPlane* GetPlane(const zyl::PlaneEquation& equation, bool& reversed, unsigned flags) override;
  void QuantizePlaneEquation(ZylMathVector& normal) const override;
  std::uint64_t Size() const override { return m_Planes.Size(); }
  ZylQevErrorTypes Tass() override;

 private:
  static constexpr double kDefaultStep = 1e-5;

  /// Blind to orientation, so that one request covers a plane and its opposite.
  struct Hash {
    using is_avalanching = std::true_type;
    std::size_t operator()(const zyl::PlaneEquation& equation) const;
    bool useCoincidence;
  };

  struct Equal {
    bool operator()(const zyl::PlaneEquation& p, const zyl::PlaneEquation& q) const;
    bool useCoincidence;
  };

  using Table = zyl::InternTable<zyl::PlaneEquation, ZylQevBSPPlane, Hash, Equal>;

  /// None, after an error line, when the normal is too short.
  std::optional<zyl::PlaneEquation> QuantizePlaneEquation(zyl::PlaneEquation equation) const;
  bool HasGrid() const;

  Table m_Planes;
  double m_NormalStep = kDefaultStep;
  double m_OffsetStep = kDefaultStep;  ///< Also how far a normal's length may be from 1 without being normalised.
};
