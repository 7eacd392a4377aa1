#pragma once

#include <zyl/geometry/ZylQevBSPPoint.h>

/// Computes the double coordinates of a point, falling back to exact arithmetic when the quick ones are too uncertain.
class ZYL_API ZylQevBSPPointBuilder {
 public:
  /// Borrows the point.
  explicit ZylQevBSPPointBuilder(const ZylQevBSPPoint& iPoint) : m_Point(iPoint) {}

  void SetMaxErrorThresholdForQuickEval(double iThreshold) { m_MaxErrorThresholdForQuickEval = iThreshold; }

  /// `oFailed` is always false; `oQuickEvalAccepted` is false, after two warnings, when exact arithmetic was needed.
  void Run(bool& oFailed, bool& oQuickEvalAccepted);

  void GetResult(ZylMathPoint& oPoint) const { oPoint = m_Result; }
  void GetResult(double& oX, double& oY, double& oZ) const;

 private:
  const ZylQevBSPPoint& m_Point;
  double m_MaxErrorThresholdForQuickEval = 1e-4;
  ZylMathPoint m_Result;
};
