/*
 * Snaps points to a regular grid whose step follows from the size of a box and a number of bits.
 * The constructor fixes the origin and the box's size, `SetBits` derives from them the shift that
 * `GridPoint` rounds with, and the accuracy setters replace that shift. Points gridded before and
 * after such a change lie on different grids.
 */
#include <zyl/mesh/ZylJuv3DPointGriddingOpe.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr std::size_t kLeastBits = 16;
constexpr int kMantissaBits = std::numeric_limits<double>::digits;

/// Not `std::log2`: the two differ at some powers of two, and hosts rely on the grids that this one gives.
double Log2(double number) { return std::log(number) * std::numbers::log2e; }

}  // namespace

ZylJuv3DPointGriddingOpe::ZylJuv3DPointGriddingOpe(const ZylMathBox& iBox) {
  const ZylMathPoint& low = iBox.GetLowLimit();
  if (iBox.IsEmpty() || !low.IsFinite()) throw std::runtime_error("error in GetLowLimit");
  if (!iBox.GetHighLimit().IsFinite()) throw std::runtime_error("error in GetHighLimit");
  m_Origin = {std::floor(low.x), std::floor(low.y), std::floor(low.z)};
  const double maxNorm = MaxNorm(iBox.GetDiagonal());
  PrintLine("Max box norm : ", maxNorm);
  m_Log2MaxNorm = Log2(maxNorm);
  SetBits(kLeastBits);
}

void ZylJuv3DPointGriddingOpe::GridPoint(ZylMathPoint& ioPoint) const {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Adding the large shift pushes the low bits out of the double, and subtracting it leaves the
    // rounded offset. The brackets must stay, as the terms would cancel on paper.
    ioPoint[axis] = (((ioPoint[axis] - m_Origin[axis]) + m_Shift) - m_Shift) + m_Origin[axis];
  }
}

double ZylJuv3DPointGriddingOpe::SetVertexAccuracy(double iTolerance) {
  if (!std::isfinite(iTolerance) || iTolerance <= 0) return 0;
  // For a norm of 100, a tolerance of 0.001 gives 18 bits; 0.01 gives 15, which is raised to 16
  // and answers about 0.00305.
  const double bits = std::ceil(m_Log2MaxNorm - Log2(iTolerance)) + 1;
  if (bits >= kMantissaBits) {
    return FailPlainly(0.0, "Vertex accuracy > ", kMantissaBits,
                       " ! Impossible to grid, you need to subdivide or choose another tolerance !");
  }
  if (bits >= kLeastBits) {
    // The cast selects the overload that takes bits; a double would call this method again.
    SetVertexAccuracy(static_cast<std::size_t>(bits));
    return iTolerance;
  }
  const double obtained = std::exp2(m_Log2MaxNorm - kLeastBits + 1);
  PrintLine("VertexAccuracy < ", kLeastBits, "! so it's up to ", kLeastBits);
  PrintLine("new Tolerance with ", kLeastBits, " bits vertex accuracy : ", obtained);
  SetVertexAccuracy(kLeastBits);
  return obtained;
}

void ZylJuv3DPointGriddingOpe::SetVertexAccuracy(std::size_t iNbBits) {
  PrintLine("Vertex Accuracy (nb bits) : ", iNbBits);
  SetBits(iNbBits);
}

double ZylJuv3DPointGriddingOpe::GetMaxNormEdge() const {
  // With 16 bits the exponent adds nothing and the answer is the box norm; with 18 bits it is an
  // eighth of it.
  return std::exp2((kMantissaBits - 3 * static_cast<double>(m_NbBits) - 3) / 2 - 1 + m_Log2MaxNorm);
}

void ZylJuv3DPointGriddingOpe::SetBits(std::size_t iNbBits) {
  m_NbBits = iNbBits;
  // A norm of 100 and 16 bits give 2^44, where doubles lie 1/256 apart: an offset of 3.3 becomes
  // 3.30078125.
  m_Shift = std::exp2(std::ceil(m_Log2MaxNorm) + kMantissaBits - static_cast<double>(iNbBits));
}
