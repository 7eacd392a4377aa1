/*
 * Stores a 3 x 3 matrix as three column vectors, so that a product with a vector is a weighted sum
 * of columns and needs no access by row.
 */
#pragma once

#include <array>

#include <zyl/platform/math/ZylMathVector.h>

/// A 3 x 3 matrix, the identity at first.
class ZylMath3x3Matrix {
 public:
  const ZylMathVector& GetFirstColumn() const { return m_Columns[0]; }
  const ZylMathVector& GetSecondColumn() const { return m_Columns[1]; }
  const ZylMathVector& GetThirdColumn() const { return m_Columns[2]; }

  void SetFirstColumn(const ZylMathVector& iColumn) { m_Columns[0] = iColumn; }
  void SetSecondColumn(const ZylMathVector& iColumn) { m_Columns[1] = iColumn; }
  void SetThirdColumn(const ZylMathVector& iColumn) { m_Columns[2] = iColumn; }

  ZylMathVector operator*(const ZylMathVector& iVector) const {
    // Each column is the image of one axis: with the columns (0, 1, 0), (-1, 0, 0) and (0, 0, 1),
    // the vector (2, 3, 0) becomes (-3, 2, 0).
    return m_Columns[0] * iVector.x + m_Columns[1] * iVector.y + m_Columns[2] * iVector.z;
  }

 private:
  std::array<ZylMathVector, 3> m_Columns{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};
