#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/Representation.h>
#include <zyl/geometry/ZylQevBSP3PointsPlane.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

namespace zyl {

using PlaneTriple = std::array<ZylQevBSPPlane*, 3>;

}  // namespace zyl

enum class ZylQevBSPPointType : std::uint8_t { kThreePlanes = 0, kCartesian = 1 };

/// The exact point where three planes meet. It holds them in an order that makes the determinant of their normals, its
/// homogeneous W, positive. Any thread may read it. `ZylQevBSPPointNS` and the object factory create points.
class ZYL_API ZylQevBSPPoint : public zyl::RefCounted<ZylQevBSPPoint> {
 public:
  ZylQevBSPPoint(const ZylQevBSPPoint&) = delete;
  ZylQevBSPPoint& operator=(const ZylQevBSPPoint&) = delete;

  virtual ZylQevBSPPointType GetType() const = 0;

  /// (X, Y, Z, W) in each kind of arithmetic. The first two answer none when they overflow or underflow.
  virtual zyl::Representation<ZylExpDynamic> GetCartesianRepresentation_ExpDynamic() const = 0;
  virtual zyl::Representation<ZylExpInterval> GetCartesianRepresentation_ExpInterval() const = 0;
  virtual zyl::Representation<ZylExpFloatRingExtension> GetCartesianRepresentation_FloatRing() const = 0;

  /// (x, y, z, error), freshly computed with intervals; none, after an error line, where they fail. `GetUncertainty`
  /// is looser but free.
  virtual zyl::Representation<double> GetApproximatedXYZError() const = 0;

  /// The position in doubles, known since construction: exact for a Cartesian point, else within `GetUncertainty`.
  /// Planes that do not meet give (-666.666, -666.666, -666.666).
  virtual const ZylMathPoint& GetApproximatedPoint() const final { return m_Position; }
  /// The same; planes that do not meet give an error line and (0, 0, 0).
  virtual zyl::Coordinates GetApproximatedXYZ() const = 0;

  /// Puts a plane that is geometrically the same wherever `iOldPlane` is held, and answers whether it was. Nobody else
  /// may be reading the point.
  virtual bool ReplacePlaneByEquivalentPlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) = 0;

  virtual ~ZylQevBSPPoint();

  bool IsCartesian() const { return (m_ReachAndKind & kCartesianBit) != 0; }

  ZylQevBSPPlane* GetP1() const { return m_Planes[0]; }
  ZylQevBSPPlane* GetP2() const { return m_Planes[1]; }
  ZylQevBSPPlane* GetP3() const { return m_Planes[2]; }
  ZylQevBSPPlane* GetPlane(std::size_t iIndex) const { return m_Planes[iIndex]; }
  const zyl::PlaneTriple& GetPlanes() const { return m_Planes; }

  /// Whether this very object is one of the three planes.
  bool HasPlane(const ZylQevBSPPlane* iPlane) const {
    return m_Planes[0] == iPlane || m_Planes[1] == iPlane || m_Planes[2] == iPlane;
  }

  /// What `ZylQevBSPPlane::GetErrorBound` needs to know of this point. NaN for planes that do not meet.
  double GetReach() const { return std::bit_cast<double>(std::uint64_t{m_ReachAndKind & ~kCartesianBit} << kHalfBits); }

  /// No exact coordinate lies further than this from that of `GetApproximatedPoint`.
  double GetUncertainty() const { return GetReach() * zyl::kErrorUnit; }

  /// A tiny box that certainly holds the exact point.
  ZylMathBox GetEnclosure() const {
    ZylMathBox box(m_Position, m_Position);
    box.Inflate(GetUncertainty());
    return box;
  }

 protected:
  /// Takes a reference on each plane that is present.
  ZylQevBSPPoint(ZylQevBSPPointType iType, const zyl::PlaneTriple& iPlanes);

  /// Stores the double position, given a bound on the error of each coordinate.
  void Approximate(const ZylMathPoint& iPosition, double iError);
  bool HasAllPlanes() const { return !HasPlane(nullptr); }
  /// Puts the planes in order, given the sign of their determinant as they stand.
  void Orient(int iDeterminantSign);
  /// Answers whether a slot held `iOldPlane`.
  bool ReplacePlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane);

 private:
  static constexpr int kHalfBits = 32;
  static constexpr std::uint32_t kCartesianBit = std::uint32_t{1} << (kHalfBits - 1);

  /// The upper half of the reach as a double, rounded upward, whose sign bit tells a Cartesian point. It fills the word
  /// beside the count, so that a point takes 64 bytes: a workpiece holds millions of them.
  std::uint32_t m_ReachAndKind;
  zyl::PlaneTriple m_Planes;
  ZylMathPoint m_Position;
};
