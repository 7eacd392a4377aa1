/*
 * Builds matrices whose third column is a given direction, with the other two columns either
 * chosen freely or fixed by a given Y axis.
 */
#include <zyl/geometry/ZylQevPointCloudSculptingUtilities.h>

#include <zyl/geometry/ZylQevMathUtilities.h>

int ZylQevPointCloudSculptingUtilities::ComputeRotationFromAxis(const ZylMathVector& iAxis,
                                                                ZylMath3x3Matrix& oRotation) {
  return ZylQevMathUtilities::CompleteOrthogonalBasis(iAxis, oRotation);
}

int ZylQevPointCloudSculptingUtilities::ComputeMatrixFromBiAxis(const ZylMathVector& iZAxis,
                                                                const ZylMathVector& iYAxis,
                                                                ZylMath3x3Matrix& oMatrix) {
  const ZylMathVector z = iZAxis.Normalized();
  const ZylMathVector y = iYAxis.Normalized();
  // The axes are normalized but not made perpendicular, so the result is a rotation only if the
  // caller passes them at right angles.
  oMatrix.SetFirstColumn(Cross(y, z));
  oMatrix.SetSecondColumn(y);
  oMatrix.SetThirdColumn(z);
  return 0;
}
