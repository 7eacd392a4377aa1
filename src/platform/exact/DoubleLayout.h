#pragma once

#include <bit>
#include <cstdint>

namespace zyl {

inline constexpr int kFractionBits = 52;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
inline constexpr int kExponentBias = 1023;
inline constexpr int kNonFiniteField = 2047;

/// The biased exponent: 0 for zero and subnormal numbers, `kNonFiniteField` for infinities and NaN.
inline int ExponentField(double value) {
  return static_cast<int>(std::bit_cast<std::uint64_t>(value) >> kFractionBits) & kNonFiniteField;
}

/// 2^exponent, which must be a normal double.
inline double PowerOfTwo(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + kExponentBias) << kFractionBits);
}

}  // namespace zyl
