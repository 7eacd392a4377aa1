/*
 * Does in the plane what the box in space does: two corners, pushed apart by each addition, with
 * crossed corners standing for emptiness. Points and rectangles share one way in, since a point is
 * added as a rectangle of no size.
 */
#pragma once

#include <algorithm>

#include <zyl/platform/math/Constants.h>
#include <zyl/platform/math/ZylMathPoint2D.h>

/// An axis-aligned rectangle, empty until something is added.
class ZylMathBox2D {
 public:
  ZylMathBox2D() = default;
  ZylMathBox2D(const ZylMathPoint2D& iLow, const ZylMathPoint2D& iHigh) : m_Low(iLow), m_High(iHigh) {}

  bool IsEmpty() const { return m_Low.x > m_High.x || m_Low.y > m_High.y; }
  const ZylMathPoint2D& GetLow() const { return m_Low; }
  const ZylMathPoint2D& GetHigh() const { return m_High; }

  /// Touching counts.
  bool IsIntersecting(const ZylMathBox2D& iOther) const {
    return m_Low.x <= iOther.m_High.x && iOther.m_Low.x <= m_High.x && m_Low.y <= iOther.m_High.y &&
           iOther.m_Low.y <= m_High.y;
  }

  void AddInside(const ZylMathPoint2D& iPoint) { AddInside(ZylMathBox2D(iPoint, iPoint)); }
  void AddInside(const ZylMathBox2D& iBox) {
    m_Low = {std::min(m_Low.x, iBox.m_Low.x), std::min(m_Low.y, iBox.m_Low.y)};
    m_High = {std::max(m_High.x, iBox.m_High.x), std::max(m_High.y, iBox.m_High.y)};
  }

  /// Grows by the margin on every side.
  void Inflate(double iMargin) {
    // A negative margin shrinks the rectangle and can empty it: a side from 0 to 1 with the margin
    // -1 runs from 1 to 0.
    m_Low = m_Low - ZylMathVector2D{iMargin, iMargin};
    m_High = m_High + ZylMathVector2D{iMargin, iMargin};
  }

 private:
  // Starting crossed lets the first point (3, 5) become both corners without a special case, since
  // 3 and 5 lie between the two limits.
  ZylMathPoint2D m_Low{ZylMathInfinite, ZylMathInfinite};
  ZylMathPoint2D m_High{-ZylMathInfinite, -ZylMathInfinite};
};
