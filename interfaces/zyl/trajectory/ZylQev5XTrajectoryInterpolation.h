#pragma once

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/platform/system/Export.h>

/// The poses of a tool between two poses: the point moves on a line and the axis turns evenly in the plane of the two
/// axes, which are unit vectors. Parallel or opposite axes span no plane, and the first one is kept.
class ZYL_API ZylQev5XTrajectoryInterpolation {
 public:
  ZylQev5XTrajectoryInterpolation(const ZylMathPoint& iStart, const ZylMathVector& iStartAxis, const ZylMathPoint& iEnd,
                                  const ZylMathVector& iEndAxis);

  /// The pose at a parameter from 0 to 1. Answers 0.
  int Eval(double iParameter, ZylMathPoint& oPoint, ZylMathVector& oAxis) const;

 private:
  ZylMathPoint m_Start;
  ZylMathPoint m_End;
  ZylMathVector m_StartAxis;
  /// The start axis after a quarter turn towards the end axis.
  ZylMathVector m_TurnDirection;
  double m_Angle = 0;
};
