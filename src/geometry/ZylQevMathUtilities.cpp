/*
 * Steps through the k-element subsets of the numbers below n, completes one direction to an
 * orthonormal basis, and lists the eight corners of a box. Both basis functions answer 1 and leave
 * their outputs untouched when the axis is too short, and 0 otherwise. The corner functions
 * append, so corners of several boxes can be gathered in one vector.
 */
#include <zyl/geometry/ZylQevMathUtilities.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// Compared with a squared length, so the shortest axis accepted is 1e-6 long.
constexpr double kLeastSquareAxis = 1e-12;
constexpr double kLeastSquareSine = 1e-8;
constexpr double kLeastAxisForVectors = 1e-3;

std::size_t DominantAxis(const ZylMathVector& vector) {
  const std::size_t axis = std::abs(vector.y) > std::abs(vector.x) ? 1 : 0;
  return std::abs(vector.z) > std::abs(vector[axis]) ? 2 : axis;
}

}  // namespace

ZylQevMathUtilities::BinomialCoefficientIterator::BinomialCoefficientIterator(std::uint32_t iN, std::uint32_t iK)
    : m_N(iN), m_K(iK) {
  if (iK > iN) throw std::runtime_error("bad k and n");
  // Holds only zeros until Begin() fills in the first combination, 0 to k - 1.
  m_Combination.resize(iK);
}

void ZylQevMathUtilities::BinomialCoefficientIterator::Begin() {
  std::iota(m_Combination.begin(), m_Combination.end(), 0U);
}

ZylQevMathUtilities::BinomialCoefficientIterator& ZylQevMathUtilities::BinomialCoefficientIterator::operator++() {
  if (End()) return *this;
  for (std::uint32_t i = m_K; i-- > 0;) {
    // Position i can hold at most n - k + i, because larger values must still fit behind it. With
    // n = 5 and k = 3, {0, 3, 4} has its last two positions at their limits, so the 0 is raised
    // and the rest refilled: {1, 2, 3}.
    if (m_Combination[i] == m_N - m_K + i) continue;
    std::iota(m_Combination.begin() + i, m_Combination.end(), m_Combination[i] + 1);
    return *this;
  }
  m_Combination.front() = m_N;
  return *this;
}

int ZylQevMathUtilities::CompleteOrthogonalBasis(const ZylMathVector& iAxis, ZylMath3x3Matrix& oFrame) {
  if (iAxis.SquareNorm() < kLeastSquareAxis) return 1;
  const ZylMathVector third = iAxis.Normalized();
  ZylMathVector second = Cross(third, {1, 0, 0});
  // The squared length is the squared sine of the angle to X, so an axis nearly along X takes Y as
  // its helper instead. An axis along Z gives the identity matrix.
  if (second.SquareNorm() < kLeastSquareSine) second = Cross(third, {0, 1, 0});
  second.Normalize();
  oFrame.SetFirstColumn(Cross(second, third));
  oFrame.SetSecondColumn(second);
  oFrame.SetThirdColumn(third);
  return 0;
}

int ZylQevMathUtilities::CompleteOrthogonalBasis(const ZylMathVector& iAxis, ZylMathVector& oV, ZylMathVector& oW) {
  const double length = iAxis.Norm();
  if (length < kLeastAxisForVectors) return 1;
  const std::size_t dominant = DominantAxis(iAxis);
  const std::size_t next = (dominant + 1) % 3;
  ZylMathVector perpendicular;
  // Axis (1, 2, 5) puts -1 in z and 5 in x, and 1 * 5 - 5 * 1 cancels in the dot product. Starting
  // from the dominant component keeps the vector from vanishing.
  perpendicular[dominant] = -iAxis[next];
  perpendicular[next] = iAxis[dominant];
  oV = perpendicular.Normalized();
  oW = Cross(iAxis, oV) / length;
  return 0;
}

void ZylQevMathUtilities::VisitBoxVertices(const ZylMathBox& iBox, std::vector<ZylMathPoint>& ioPoints) {
  const ZylMathPoint& low = iBox.GetLowLimit();
  const ZylMathPoint& high = iBox.GetHighLimit();
  for (const double z : {low.z, high.z}) {
    ioPoints.insert(ioPoints.end(), {{low.x, low.y, z}, {high.x, low.y, z}, {high.x, high.y, z}, {low.x, high.y, z}});
  }
}

// The corners come in another order than for the axis-aligned box: the +w face is first, and each
// face goes from (-u, -v) to (-u, v), not to (u, -v).
void ZylQevMathUtilities::VisitBoxVertices(const ZylMathOBB& iBox, std::vector<ZylMathPoint>& ioPoints) {
  const auto& [u, v, halfHeight] = iBox.GetHalfExtents();
  for (const double w : {halfHeight, -halfHeight}) {
    ioPoints.insert(ioPoints.end(), {iBox.UVWtoXYZ({-u, -v, w}), iBox.UVWtoXYZ({-u, v, w}), iBox.UVWtoXYZ({u, v, w}),
                                     iBox.UVWtoXYZ({u, -v, w})});
  }
}
