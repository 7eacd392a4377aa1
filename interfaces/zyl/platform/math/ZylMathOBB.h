#pragma once

#include <array>
#include <span>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

/// An oriented box: three perpendicular unit axes, the half-extents along them and a centre. The default box, which
/// failed computations answer, is the origin alone.
class ZYL_API ZylMathOBB {
 public:
  using Axes = std::array<ZylMathVector, 3>;

  ZylMathOBB() = default;
  ZylMathOBB(const Axes& iAxes, const ZylMathVector& iHalfExtents, const ZylMathPoint& iCenter)
      : m_Axes(iAxes), m_HalfExtents(iHalfExtents), m_Center(iCenter) {}
  /// The same box with the world's axes; an empty box gives the default one.
  explicit ZylMathOBB(const ZylMathBox& iBox);

  const Axes& GetAxes() const { return m_Axes; }
  const ZylMathVector& GetHalfExtents() const { return m_HalfExtents; }
  const ZylMathPoint& GetCenter() const { return m_Center; }
  double Volume() const { return 8 * m_HalfExtents.x * m_HalfExtents.y * m_HalfExtents.z; }

  /// The point of space at these coordinates along the axes, from the centre.
  ZylMathPoint UVWtoXYZ(const ZylMathPoint& iUVW) const {
    return m_Center + m_Axes[0] * iUVW.x + m_Axes[1] * iUVW.y + m_Axes[2] * iUVW.z;
  }

  /// Half the length of the box's shadow on a unit direction.
  double GetRadiusAlong(const ZylMathVector& iDirection) const {
    return m_HalfExtents.x * std::abs(Dot(m_Axes[0], iDirection)) +
           m_HalfExtents.y * std::abs(Dot(m_Axes[1], iDirection)) +
           m_HalfExtents.z * std::abs(Dot(m_Axes[2], iDirection));
  }

  /// Corner i + 2 j + 4 k lies on the lower side of the first, second and third axis where i, j and k are 1.
  std::array<ZylMathPoint, 8> GetCorners() const;
  /// The same corners, at the positions 1 to 8.
  void GetCorners(ZylListValZylMathPoint& oCorners) const;

  /// The axis-aligned box around this one.
  ZylMathBox GetBox() const;

  /// Becomes a tight box with right-handed axes that holds every point, rounding errors included. Flat, collinear and
  /// single points are welcome. Answers -1 and stays as it is when there is no point or one is not finite, else 0.
  int DefineElements(std::span<const ZylMathPoint> iPoints);

  /// Grows, keeping its axes, until it also holds the other box.
  void Absorb(const ZylMathOBB& iOther);

  /// Grows by the margin on every side.
  void Inflate(double iMargin) { m_HalfExtents += {iMargin, iMargin, iMargin}; }

  /// Whether the other box sticks out of this one by no more than the tolerance.
  bool IsContaining(const ZylMathOBB& iOther, double iTolerance) const;

  /// False only when the two boxes are certainly apart.
  bool IsIntersecting(const ZylMathOBB& iOther) const;

  bool operator==(const ZylMathOBB&) const = default;

 private:
  Axes m_Axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  ZylMathVector m_HalfExtents;
  ZylMathPoint m_Center;
};

/// The value of an oriented box, which is all that a box is here.
using ZylMathOBBBase = ZylMathOBB;
