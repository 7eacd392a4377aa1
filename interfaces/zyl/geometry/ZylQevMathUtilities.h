#pragma once

#include <cstdint>
#include <vector>

#include <zyl/platform/math/ZylMath3x3Matrix.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>

/// Small functions on plain doubles.
class ZYL_API ZylQevMathUtilities {
 public:
  /// Visits the ways to choose k of the indices 0 to n - 1, in lexicographic order:
  /// `for (it.Begin(); !it.End(); ++it) Use(it.Get());`. With k = 0 there is nothing to visit.
  class ZYL_API BinomialCoefficientIterator {
   public:
    /// Throws `std::runtime_error` when k > n.
    BinomialCoefficientIterator(std::uint32_t iN, std::uint32_t iK);

    void Begin();
    bool End() const { return m_Combination.empty() || m_Combination.front() == m_N; }
    std::vector<std::uint32_t> Get() const { return m_Combination; }
    BinomialCoefficientIterator& operator++();

   private:
    std::vector<std::uint32_t> m_Combination;
    std::uint32_t m_N;
    std::uint32_t m_K;
  };

  /// A rotation whose third column is the direction of `iAxis`. Answers 0, or 1 for an axis shorter than 1e-6.
  static int CompleteOrthogonalBasis(const ZylMathVector& iAxis, ZylMath3x3Matrix& oFrame);
  /// Two unit vectors that follow `iAxis` in a right-handed frame. Answers 0, or 1 for an axis shorter than 0.001.
  static int CompleteOrthogonalBasis(const ZylMathVector& iAxis, ZylMathVector& oV, ZylMathVector& oW);

  /// Appends the corners: the lower face counter-clockwise from the low limit, then the upper face.
  static void VisitBoxVertices(const ZylMathBox& iBox, std::vector<ZylMathPoint>& ioPoints);
  /// Appends the corners: the upper face along the third axis, clockwise, then the lower face.
  static void VisitBoxVertices(const ZylMathOBB& iBox, std::vector<ZylMathPoint>& ioPoints);
};
