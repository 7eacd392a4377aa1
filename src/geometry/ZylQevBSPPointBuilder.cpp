/*
 * Turns a point into three doubles in two stages. Run takes the approximate coordinates if their
 * error is small enough, and otherwise turns to the exact representation. GetResult copies what
 * Run stored, so it is called after Run.
 */
#include <zyl/geometry/ZylQevBSPPointBuilder.h>

#include "geometry/Formulas.h"
#include "platform/system/Messages.h"

using namespace zyl;

void ZylQevBSPPointBuilder::Run(bool& oFailed, bool& oQuickEvalAccepted) {
  oFailed = false;
  oQuickEvalAccepted = false;
  if (const Representation<double> quick = m_Point.GetApproximatedXYZError()) {
    m_Result = {quick[0], quick[1], quick[2]};
    // An error equal to the threshold still passes: with 1e-6 for both, the exact stage is
    // skipped.
    oQuickEvalAccepted = quick[kLast] <= m_MaxErrorThresholdForQuickEval;
    if (oQuickEvalAccepted) return;
    PrintWarning("PointBuilder Approximation Error is quite big : ", quick[kLast]);
  }

  PrintWarning("ZylQevBSPPointBuilder::Run Passage sur ZylExpFloatFieldExtension !");
  const Representation<Exact> exact = m_Point.GetCartesianRepresentation_FloatRing();
  if (exact && exact[kLast].Sign() == 1) {
    m_Result = EstimatePosition(*exact.Get());
  } else {
    PrintError("GetCartesianRepresentation_FloatRing Give No Equation !!!");
  }
}

void ZylQevBSPPointBuilder::GetResult(double& oX, double& oY, double& oZ) const {
  oX = m_Result.x;
  oY = m_Result.y;
  oZ = m_Result.z;
}
