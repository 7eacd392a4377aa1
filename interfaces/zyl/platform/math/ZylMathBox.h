/*
 * Keeps the two extreme corners of a box and grows them by the minimum and maximum of each
 * coordinate. Emptiness is no separate flag: a box is empty when its corners are out of order on
 * some axis, which is how a default box starts. The diagonal and the centre are computed without
 * that test, so they mean something only for a box that is not empty.
 */
#pragma once

#include <algorithm>

#include <zyl/platform/math/Constants.h>
#include <zyl/platform/math/ZylMathPoint.h>

/// An axis-aligned box, empty until something is added. Its faces belong to it.
class ZylMathBox {
 public:
  ZylMathBox() = default;
  ZylMathBox(const ZylMathPoint& iLow, const ZylMathPoint& iHigh) : m_Low(iLow), m_High(iHigh) {}

  bool IsEmpty() const { return m_Low.x > m_High.x || m_Low.y > m_High.y || m_Low.z > m_High.z; }
  const ZylMathPoint& GetLowLimit() const { return m_Low; }
  const ZylMathPoint& GetHighLimit() const { return m_High; }
  ZylMathVector GetDiagonal() const { return m_High - m_Low; }
  ZylMathPoint GetCenter() const { return m_Low + GetDiagonal() / 2; }

  double Volume() const {
    const ZylMathVector size = GetDiagonal();
    // The test matters because the sizes of an empty box can be negative: the default box would
    // otherwise give (-2e100)^3, or -8e300.
    return IsEmpty() ? 0 : size.x * size.y * size.z;
  }

  bool IsIntersecting(const ZylMathBox& iOther) const {
    return m_Low.x <= iOther.m_High.x && iOther.m_Low.x <= m_High.x && m_Low.y <= iOther.m_High.y &&
           iOther.m_Low.y <= m_High.y && m_Low.z <= iOther.m_High.z && iOther.m_Low.z <= m_High.z;
  }

  void AddInside(const ZylMathPoint& iPoint) { AddInside(ZylMathBox(iPoint, iPoint)); }
  void AddInside(const ZylMathBox& iBox) {
    // The stored limit stands first in each call, so a NaN coordinate, which compares false,
    // leaves that limit as it was.
    m_Low = {std::min(m_Low.x, iBox.m_Low.x), std::min(m_Low.y, iBox.m_Low.y), std::min(m_Low.z, iBox.m_Low.z)};
    m_High = {std::max(m_High.x, iBox.m_High.x), std::max(m_High.y, iBox.m_High.y), std::max(m_High.z, iBox.m_High.z)};
  }

  /// Grows by the margin on every side; an empty box stays empty.
  void Inflate(double iMargin) {
    const ZylMathVector margin{iMargin, iMargin, iMargin};
    m_Low = m_Low - margin;
    m_High = m_High + margin;
  }

  bool operator==(const ZylMathBox&) const = default;

 private:
  ZylMathPoint m_Low{ZylMathInfinite, ZylMathInfinite, ZylMathInfinite};
  ZylMathPoint m_High{-ZylMathInfinite, -ZylMathInfinite, -ZylMathInfinite};
};
