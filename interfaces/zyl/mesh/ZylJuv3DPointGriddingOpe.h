#pragma once

#include <cstddef>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Export.h>

/// Snaps points onto a grid over a box. The spacing is a power of two, which leaves the coordinates a given number of
/// significant bits, 16 at first; the origin is the box's low corner, rounded down to whole numbers.
class ZYL_API ZylJuv3DPointGriddingOpe {
 public:
  /// Throws `std::runtime_error` when the box is empty or not finite.
  explicit ZylJuv3DPointGriddingOpe(const ZylMathBox& iBox);

  void GridPoint(ZylMathPoint& ioPoint) const;

  /// Takes the bits that the tolerance needs, at least 16, and answers the tolerance obtained. One that is too tight,
  /// not positive or not finite answers 0 and changes nothing.
  double SetVertexAccuracy(double iTolerance);
  void SetVertexAccuracy(std::size_t iNbBits);

  /// The longest edge, in the maximum norm, that suits this accuracy: the size of the box at 16 bits, less with more.
  double GetMaxNormEdge() const;

 private:
  void SetBits(std::size_t iNbBits);

  ZylMathPoint m_Origin;
  double m_Log2MaxNorm = 0;
  std::size_t m_NbBits = 0;
  /// A power of two so large that adding it rounds an offset to the grid.
  double m_Shift = 0;
};
