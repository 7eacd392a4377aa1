#pragma once

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>

/// A plane with a frame of its own: an origin and two perpendicular unit directions. At first the plane z = 0.
class ZYL_API ZylMathPlane {
 public:
  ZylMathPlane() = default;
  /// Chooses the directions so that they make a right-handed frame with the normal; x and y for the normal +z.
  ZylMathPlane(const ZylMathPoint& iOrigin, const ZylMathVector& iNormal);
  /// Keeps the directions as they are given.
  ZylMathPlane(const ZylMathPoint& iOrigin, const ZylMathVector& iFirst, const ZylMathVector& iSecond)
      : m_Origin(iOrigin), m_First(iFirst), m_Second(iSecond) {}

  const ZylMathPoint& GetOrigin() const { return m_Origin; }
  const ZylMathVector& GetFirstDirection() const { return m_First; }
  const ZylMathVector& GetSecondDirection() const { return m_Second; }
  ZylMathVector GetNormal() const { return Cross(m_First, m_Second); }

  /// The point of space with these plane coordinates.
  ZylMathPoint EvalPoint(const ZylMathPoint2D& iUV) const { return m_Origin + m_First * iUV.x + m_Second * iUV.y; }

  /// The plane coordinates of the point's projection.
  ZylMathPoint2D Project(const ZylMathPoint& iPoint) const {
    return {Dot(iPoint - m_Origin, m_First), Dot(iPoint - m_Origin, m_Second)};
  }

  bool operator==(const ZylMathPlane&) const = default;

 private:
  ZylMathPoint m_Origin;
  ZylMathVector m_First{1, 0, 0};
  ZylMathVector m_Second{0, 1, 0};
};
