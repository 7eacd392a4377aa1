/*
 * Does exact arithmetic on binary fractions held as a sign, 64-bit limbs from the lowest up, and
 * an exponent that is a multiple of 64. Finite doubles enter without rounding, sums and products
 * run through GMP's mpn functions, and `rightClean` then strips zero limbs from both ends. That
 * keeps the top limb nonzero, as `ConvertToDouble` needs, and leaves a zero without limbs. An
 * unsettled operand makes sums, products and opposites unsettled and their estimates NaN.
 */
#include <zyl/platform/exact/ZylExpFloatRingExtension.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>

#include <gmp.h>

#include "platform/exact/DoubleLayout.h"

using namespace zyl;

// The limb arrays go to the mpn functions as they are, so a GMP limb must be a full 64-bit word.
static_assert(std::is_same_v<mp_limb_t, std::uint64_t> && GMP_NAIL_BITS == 0);

namespace {

mp_size_t SizeOf(const auto& limbs) { return static_cast<mp_size_t>(limbs.size()); }

}  // namespace

ZylExpFloatRingExtension::ZylExpFloatRingExtension(double iValue) {
  if (!std::isfinite(iValue)) return;
  m_Exponent = 0;
  m_Integer.m_Sign = 0;
  if (iValue == 0) return;

  const int field = ExponentField(iValue);
  // Subnormal numbers have field 0 and no hidden bit, but share the exponent of field 1, hence the
  // `max` below.
  const std::uint64_t mantissa = (std::bit_cast<std::uint64_t>(iValue) & (kHiddenBit - 1)) | (field ? kHiddenBit : 0);
  const int exponent = std::max(field, 1) - kExponentBias - kFractionBits;
  // The mask rounds the exponent down to a multiple of 64, also when it is negative. For 1.0 the
  // exponent is -52 and the shift 12, so the mantissa 2^52 gives low 0 and high 1, and
  // `m_Exponent` becomes -64 + 64 = 0.
  const int shift = exponent & (kLimbBits - 1);
  const std::uint64_t low = mantissa << shift;
  // Shifting a 64-bit word by 64 is undefined, so a shift of 0 is handled apart.
  const std::uint64_t high = shift ? mantissa >> (kLimbBits - shift) : 0;
  if (low) m_Integer.m_Limbs.push_back(low);
  if (high) m_Integer.m_Limbs.push_back(high);
  m_Integer.m_Sign = iValue > 0 ? 1 : -1;
  m_Exponent = exponent - shift + (low ? 0 : kLimbBits);
}

double ZylExpFloatRingExtension::Estimate() const {
  const auto [mantissa, exponent] = m_Integer.ConvertToDouble();
  return std::ldexp(Sign() * mantissa, exponent + m_Exponent);
}

// The mantissas are divided before scaling, so their ratio stays between 1/2 and 2 and only the
// final `ldexp` can overflow or underflow. A zero divisor gives NaN, unless the dividend is zero
// too.
double ZylExpFloatRingExtension::EstimateQuotient(const ZylExpFloatRingExtension& iDivisor) const {
  if (Sign() == 0) return 0;
  const auto [mantissa, exponent] = m_Integer.ConvertToDouble();
  const auto [divisorMantissa, divisorExponent] = iDivisor.m_Integer.ConvertToDouble();
  return std::ldexp(Sign() * iDivisor.Sign() * mantissa / divisorMantissa,
                    (exponent + m_Exponent) - (divisorExponent + iDivisor.m_Exponent));
}

ZylExpFloatRingExtension ZylExpFloatRingExtension::operator-() const {
  ZylExpFloatRingExtension opposite = *this;
  if (Sign() != kUnsettledSign) opposite.m_Integer.m_Sign = -Sign();
  return opposite;
}

ZylExpFloatRingExtension ZylExpFloatRingExtension::operator*(const ZylExpFloatRingExtension& iOther) const {
  ZylExpFloatRingExtension product;
  if (Sign() == kUnsettledSign || iOther.Sign() == kUnsettledSign) return product;
  product.m_Integer.m_Sign = Sign() * iOther.Sign();
  product.m_Exponent = m_Exponent + iOther.m_Exponent;
  if (product.Sign() != 0) {
    const auto* longer = &m_Integer.m_Limbs;
    const auto* shorter = &iOther.m_Integer.m_Limbs;
    // `mpn_mul` wants the longer operand first. It writes every limb of the result, which is why
    // the limbs can start uninitialized.
    if (longer->size() < shorter->size()) std::swap(longer, shorter);
    auto& limbs = product.m_Integer.m_Limbs;
    limbs.resize(longer->size() + shorter->size(), boost::container::default_init);
    mpn_mul(limbs.data(), longer->data(), SizeOf(*longer), shorter->data(), SizeOf(*shorter));
  }
  // Even nonzero factors can leave a zero limb at either end: 2^32 times 2^32 gives the limbs 0
  // and 1, which become a single 1 with the exponent raised by 64.
  product.rightClean();
  return product;
}

// The factor only multiplies the other's sign, so it must be 1 or -1.
ZylExpFloatRingExtension ZylExpFloatRingExtension::Add(const ZylExpFloatRingExtension& other, int otherFactor) const {
  ZylExpFloatRingExtension sum;
  if (Sign() == kUnsettledSign || other.Sign() == kUnsettledSign) return sum;
  if (other.Sign() == 0) {
    sum = *this;
  } else if (Sign() == 0) {
    sum = other;
    sum.m_Integer.m_Sign *= otherFactor;
  } else {
    sum.AssignSum(*this, other, otherFactor * other.Sign());
  }
  return sum;
}

// Needs two nonzero operands and no limbs in this object, because `resize` zeroes only the limbs
// it adds. As both exponents are multiples of 64, the operands line up by whole limbs, without bit
// shifts.
void ZylExpFloatRingExtension::AssignSum(const ZylExpFloatRingExtension& a, const ZylExpFloatRingExtension& b,
                                         int signOfB) {
  const auto& limbsOfA = a.m_Integer.m_Limbs;
  const auto& limbsOfB = b.m_Integer.m_Limbs;
  m_Exponent = std::min(a.m_Exponent, b.m_Exponent);
  const mp_size_t startOfA = (a.m_Exponent - m_Exponent) / kLimbBits;
  const mp_size_t startOfB = (b.m_Exponent - m_Exponent) / kLimbBits;
  // The extra limb takes the carry of the addition, whose return value is therefore ignored.
  const mp_size_t size = std::max(startOfA + SizeOf(limbsOfA), startOfB + SizeOf(limbsOfB)) + 1;

  m_Integer.m_Limbs.resize(static_cast<std::size_t>(size));
  mp_limb_t* const limbs = m_Integer.m_Limbs.data();
  std::copy_n(limbsOfA.data(), limbsOfA.size(), limbs + startOfA);
  m_Integer.m_Sign = a.Sign();
  mp_limb_t* const target = limbs + startOfB;
  if (signOfB == a.Sign()) {
    mpn_add(target, target, size - startOfB, limbsOfB.data(), SizeOf(limbsOfB));
  } else if (mpn_sub(target, target, size - startOfB, limbsOfB.data(), SizeOf(limbsOfB)) != 0) {
    // A borrow means that b was the larger: 3 - 5 leaves 2^128 - 2 in two limbs, and negation
    // makes it 2 with the sign of b. It covers all limbs, including those of a below the start of
    // b.
    mpn_neg(limbs, limbs, size);
    m_Integer.m_Sign = signOfB;
  }
  rightClean();
}

void ZylExpFloatRingExtension::rightClean() {
  auto& limbs = m_Integer.m_Limbs;
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  if (limbs.empty()) {
    m_Integer.m_Sign = 0;
    m_Exponent = 0;
  } else if (limbs.front() == 0) {
    // The top limb is nonzero by now, so the search always finds one.
    const auto lowest = std::find_if(limbs.begin(), limbs.end(), [](std::uint64_t limb) { return limb != 0; });
    m_Exponent += static_cast<int>(lowest - limbs.begin()) * kLimbBits;
    limbs.erase(limbs.begin(), lowest);
  }
}
