/*
 * Keeps a plane given by its four double coefficients, which count as exact: its errors are 0, and
 * the other number types are filled straight from the doubles.
 */
#include <zyl/geometry/ZylQevBSPCartesianPlane.h>

#include <cmath>

#include "geometry/Formulas.h"

using namespace zyl;

namespace {

int FindNormalAxis(const PlaneEquation& equation) {
  const auto& [a, b, c, d] = equation;
  // Exactly one nonzero component makes an axis: (0, 0, -2, 6) gives 2, while (1, 1, 0, 0) and a
  // zero normal give none.
  if ((a != 0) + (b != 0) + (c != 0) != 1) return kNoAxis;
  return a != 0 ? 0 : b != 0 ? 1 : 2;
}

}  // namespace

ZylQevBSPCartesianPlane::ZylQevBSPCartesianPlane(const PlaneEquation& iEquation)
    : ZylQevBSPPlane(ZylQevBSPPlaneType::kCartesian) {
  SetCoords(iEquation);
}

void ZylQevBSPCartesianPlane::SetCoords(const PlaneEquation& iEquation) {
  Approximate(iEquation, 0, 0, FindNormalAxis(iEquation));
}

bool ZylQevBSPCartesianPlane::IsCanonical(int& oAxis) const {
  const int axis = GetNormalAxis();
  // The scale matters here, unlike for the normal axis: (0, 0, -1, 5) gives axis 2, but (0, 0, 2,
  // 5) gives `kNoAxis` and false.
  oAxis = axis != kNoAxis && std::abs(GetDouble(axis)) == 1 ? axis : kNoAxis;
  return oAxis != kNoAxis;
}

Representation<ZylExpDynamic> ZylQevBSPCartesianPlane::GetStdEquation_ExpDynamic() const {
  return Representation<ZylExpDynamic>(EquationOf<ZylExpDynamic>(*this));
}

Representation<ZylExpInterval> ZylQevBSPCartesianPlane::GetStdEquation_ExpInterval() const {
  return Representation<ZylExpInterval>(EquationOf<ZylExpInterval>(*this));
}

Representation<Exact> ZylQevBSPCartesianPlane::GetStdEquation_FloatRing() const {
  return Representation<Exact>(EquationOf<Exact>(*this));
}
