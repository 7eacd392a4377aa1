#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/Representation.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/exact/ZylExpDynamic.h>
#include <zyl/platform/exact/ZylExpFloatRingExtension.h>
#include <zyl/platform/exact/ZylExpInterval.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

namespace zyl {

/// The coefficients (a, b, c, d) of a x + b y + c z + d = 0.
using PlaneEquation = std::array<double, 4>;

inline constexpr int kNoAxis = -1;

/// Four times the relative error u = 2^-53 of one rounding: the unit in which planes and points count their errors.
///
/// Four is the most roundings that any filtered expression charges to one factor. `Evaluate`, ((a x + b y) + c z) + d,
/// rounds three times before its last addition, which cannot change the sign of what it rounds; so it errs by at most
/// gamma_3 (|a x| + |b y| + |c z|) <= 3.0001 u N m, with N = |a| + |b| + |c| and m the largest |coordinate|, below the
/// 4u W R of `GetErrorBound`. A position that exact coordinates give errs by less than 3.01 u |x|: its numerator and
/// denominator, cut to their leading 64 bits and rounded, are each within u + 2^-63, and their quotient rounds once.
/// Cramer's rule rounds five times, which three or two rows share (`CramerErrors`), and a cross product of two normals
/// twice, against 2 W W of these units.
inline constexpr double kErrorUnit = 0x1p-51;

}  // namespace zyl

enum class ZylQevBSPPlaneType : std::uint8_t { kCartesian = 0, kThreePoints = 1 };

/// An oriented plane with an exact equation. Its front is where a x + b y + c z + d > 0. Any thread may read it.
/// `ZylQevBSPPlaneNS` and the object factory create planes.
class ZYL_API ZylQevBSPPlane : public zyl::RefCounted<ZylQevBSPPlane> {
 public:
  /// How many planes the process has constructed.
  static std::atomic<std::uint32_t> m_GID;

  ZylQevBSPPlane(const ZylQevBSPPlane&) = delete;
  ZylQevBSPPlane& operator=(const ZylQevBSPPlane&) = delete;

  virtual ZylQevBSPPlaneType GetType() const = 0;

  /// Whether this is a Cartesian plane whose normal is exactly a unit coordinate axis, and then which one.
  virtual bool IsCanonical(int& oAxis) const = 0;

  /// The equation in each kind of arithmetic. The first two answer none when they overflow or underflow.
  virtual zyl::Representation<ZylExpDynamic> GetStdEquation_ExpDynamic() const = 0;
  virtual zyl::Representation<ZylExpInterval> GetStdEquation_ExpInterval() const = 0;
  virtual zyl::Representation<ZylExpFloatRingExtension> GetStdEquation_FloatRing() const = 0;

  /// The equation in doubles: exact for a Cartesian plane, rounded for a plane through three points.
  virtual const zyl::PlaneEquation& GetCoords() const final { return m_Coords; }
  virtual double GetDouble(int iIndex) const final { return m_Coords[static_cast<std::size_t>(iIndex)]; }
  /// (a, b, c), not normalised.
  virtual ZylMathVector GetNormalVector() const final { return {m_Coords[0], m_Coords[1], m_Coords[2]}; }

  virtual ~ZylQevBSPPlane() = default;

  bool IsCartesian() const { return m_Type == ZylQevBSPPlaneType::kCartesian; }

  /// The coordinate axis along which the exact normal is known to lie, whatever its length, or `kNoAxis`.
  int GetNormalAxis() const { return m_NormalAxis; }

  /// The squared Euclidean distance, however short or long the normal. NaN, with an error line, for a zero normal.
  double GetSquareDistanceTo(const ZylMathPoint& iPoint) const;
  /// The orthogonal projection, however short or long the normal. NaN coordinates, with an error line, for a zero
  /// normal, which no point lies on or every point does.
  ZylMathPoint ProjectPointOnPlane(const ZylMathPoint& iPoint) const;
  /// The projection of the origin.
  ZylMathPoint GetPointOnPlane() const { return ProjectPointOnPlane({}); }

  /// a x + b y + c z + d in plain doubles.
  double Evaluate(const ZylMathPoint& iPoint) const {
    return ((m_Coords[0] * iPoint.x + m_Coords[1] * iPoint.y) + m_Coords[2] * iPoint.z) + m_Coords[3];
  }

  /// Beyond this, `Evaluate` has the sign of the exact equation at the exact point. `iReach` is at least the largest
  /// coordinate of the evaluated position, plus that position's own error in units of `kErrorUnit`. The first product
  /// overflows whenever the evaluation could, and the offset's error exceeds any underflow, so no flag needs testing.
  ///
  /// With the exact plane (A, D) = (a, d) + (da, dd) and the exact point P = p + dp, where |da|_1 <= e, |dd| <= f and
  /// every |dp| <= g, A P + D differs from the computed sum by at most 3.0001 u N m + e (m + g) + N g + f. Since W =
  /// 1.01 (N + e / 4u) and R = m + g / 4u, the bound 1.01 (4u N m + N g + e m + e g / 4u) + 1.01 f covers each term.
  double GetErrorBound(double iReach) const { return m_Weight * iReach * zyl::kErrorUnit + m_OffsetError; }

  /// At least |a| + |b| + |c|, plus the normal's error in units of `kErrorUnit`. Infinite at extreme scales.
  double GetWeight() const { return m_Weight; }
  /// At least the error of the double d.
  double GetOffsetError() const { return m_OffsetError; }

  /// `kInFront` or `kBehind` when the whole box certainly lies strictly on that side, else `kUndecided`.
  ZylQevExtendedBool GetCertainSide(const ZylMathBox& iBox) const { return GetCertainSide(iBox, GetReach(iBox)); }

  /// The same, with the box's `GetReach`, which a box tested against many planes works out once.
  ZylQevExtendedBool GetCertainSide(const ZylMathBox& iBox, double iReach) const {
    ZylMathPoint rear = iBox.GetLowLimit();
    ZylMathPoint front = iBox.GetHighLimit();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (m_Coords[axis] < 0) std::swap(rear[axis], front[axis]);
    }
    const double bound = GetErrorBound(iReach);
    return Evaluate(rear) > bound ? zyl::kInFront : Evaluate(front) < -bound ? zyl::kBehind : zyl::kUndecided;
  }

  /// At least the largest coordinate of any point of the box: the sum of the magnitudes of its limits.
  static double GetReach(const ZylMathBox& iBox) {
    double reach = 0;
    for (std::size_t axis = 0; axis < 3; ++axis)
      reach += std::abs(iBox.GetLowLimit()[axis]) + std::abs(iBox.GetHighLimit()[axis]);
    return reach;
  }

 protected:
  explicit ZylQevBSPPlane(ZylQevBSPPlaneType iType);

  /// Stores the double equation, given bounds on the summed errors of (a, b, c) and on the error of d.
  void Approximate(const zyl::PlaneEquation& iCoords, double iNormalError, double iOffsetError, int iNormalAxis);

 private:
  ZylQevBSPPlaneType m_Type;
  std::int8_t m_NormalAxis = zyl::kNoAxis;
  zyl::PlaneEquation m_Coords{};
  double m_Weight = 0;
  double m_OffsetError = 0;
};
