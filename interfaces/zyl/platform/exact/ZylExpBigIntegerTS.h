#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include <boost/container/small_vector.hpp>

#include <zyl/platform/exact/ZylExpDynamic.h>
#include <zyl/platform/system/Export.h>

/// The integer part of an exact number. Determinants of everyday coordinates fit without touching the heap.
class ZYL_API ZylExpBigIntegerTS {
 public:
  /// -1, 0, 1, or `kUnsettledSign` when there is no value.
  int Sign() const { return m_Sign; }

  /// A mantissa and an exponent: mantissa * 2^exponent is the magnitude, to double precision.
  std::pair<double, int> ConvertToDouble() const;

 private:
  friend class ZylExpFloatRingExtension;

  static constexpr int kLimbBits = 64;
  static constexpr std::size_t kInlineLimbs = 24;

  boost::container::small_vector<std::uint64_t, kInlineLimbs> m_Limbs;  ///< The lowest first; the highest is not 0.
  int m_Sign = zyl::kUnsettledSign;
};
