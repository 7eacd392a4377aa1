#pragma once

#include <zyl/platform/math/ZylMath3x3Matrix.h>
#include <zyl/platform/system/Export.h>

/// Frames built from one or two axes.
class ZYL_API ZylQevPointCloudSculptingUtilities {
 public:
  /// A rotation whose third column is the direction of `iAxis`. Answers 0, or 1 for an axis shorter than 1e-6.
  static int ComputeRotationFromAxis(const ZylMathVector& iAxis, ZylMath3x3Matrix& oRotation);

  /// The frame with these third and second columns, normalised: a rotation when they are perpendicular. Answers 0.
  static int ComputeMatrixFromBiAxis(const ZylMathVector& iZAxis, const ZylMathVector& iYAxis,
                                     ZylMath3x3Matrix& oMatrix);
};
