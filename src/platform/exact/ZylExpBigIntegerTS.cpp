/*
 * Reduces a magnitude in 64-bit limbs, lowest first, to its leading 64 bits as a double and a
 * power of two; the sign is left out and the top limb must be nonzero.
 */
#include <zyl/platform/exact/ZylExpBigIntegerTS.h>

#include <bit>
#include <limits>

using namespace zyl;

std::pair<double, int> ZylExpBigIntegerTS::ConvertToDouble() const {
  if (m_Sign == kUnsettledSign) return {std::numeric_limits<double>::quiet_NaN(), 0};
  if (m_Sign == 0) return {0, 0};
  const std::size_t top = m_Limbs.size() - 1;
  const int shift = std::countl_zero(m_Limbs[top]);
  std::uint64_t leadingBits = m_Limbs[top] << shift;
  if (shift > 0 && top > 0) leadingBits |= m_Limbs[top - 1] >> (kLimbBits - shift);
  return {static_cast<double>(leadingBits), static_cast<int>(top) * kLimbBits - shift};
}
