/*
 * Moves a tool pose between two ends: the point runs straight while the axis turns at an even rate
 * in the plane of both axes, which must be unit vectors.
 */
#include <zyl/trajectory/ZylQev5XTrajectoryInterpolation.h>

#include <algorithm>
#include <cmath>

namespace {

/// Axes whose cross product has a smaller squared norm count as parallel.
constexpr double kMinSquareSine = 1e-8;

}  // namespace

ZylQev5XTrajectoryInterpolation::ZylQev5XTrajectoryInterpolation(const ZylMathPoint& iStart,
                                                                 const ZylMathVector& iStartAxis,
                                                                 const ZylMathPoint& iEnd,
                                                                 const ZylMathVector& iEndAxis)
    : m_Start(iStart), m_End(iEnd), m_StartAxis(iStartAxis) {
  const ZylMathVector normal = Cross(iStartAxis, iEndAxis);
  // Near-parallel axes leave no reliable normal to normalise, so the turn members keep their
  // initial values.
  if (normal.SquareNorm() < kMinSquareSine) return;
  // From start axis Z to end axis X, the normal is Y and the turn direction is Y x Z = X.
  m_TurnDirection = Cross(normal.Normalized(), iStartAxis);
  // Rounding can carry the dot product just past 1, where acos gives NaN.
  m_Angle = std::acos(std::clamp(Dot(iStartAxis, iEndAxis), -1.0, 1.0));
}

int ZylQev5XTrajectoryInterpolation::Eval(double iParameter, ZylMathPoint& oPoint, ZylMathVector& oAxis) const {
  oPoint = ZylMathPoint{} + ((1 - iParameter) * m_Start.AsVector() + iParameter * m_End.AsVector());
  oAxis = std::cos(iParameter * m_Angle) * m_StartAxis + std::sin(iParameter * m_Angle) * m_TurnDirection;
  return 0;
}
