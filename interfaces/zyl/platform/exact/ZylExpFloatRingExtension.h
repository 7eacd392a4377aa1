#pragma once

#include <zyl/platform/exact/ZylExpBigIntegerTS.h>
#include <zyl/platform/system/Export.h>

/// An exact sum of products of doubles: a big integer times a power of two. A default number has no value, nor has one
/// made from an infinity or NaN, nor any result computed from such a number.
class ZYL_API ZylExpFloatRingExtension {
 public:
  ZylExpFloatRingExtension() {}
  ZylExpFloatRingExtension(double iValue);

  const ZylExpBigIntegerTS& GetIntegerPart() const { return m_Integer; }
  int GetExponent() const { return m_Exponent; }

  /// -1, 0, 1, or `kUnsettledSign` when there is no value.
  int Sign() const { return m_Integer.Sign(); }

  /// A double next to the value.
  double Estimate() const;
  /// The quotient to within three units in the last place, even where the operands lie outside the range of doubles.
  double EstimateQuotient(const ZylExpFloatRingExtension& iDivisor) const;

  ZylExpFloatRingExtension operator-() const;
  ZylExpFloatRingExtension operator+(const ZylExpFloatRingExtension& iOther) const { return Add(iOther, 1); }
  ZylExpFloatRingExtension operator-(const ZylExpFloatRingExtension& iOther) const { return Add(iOther, -1); }
  ZylExpFloatRingExtension operator*(const ZylExpFloatRingExtension& iOther) const;

 private:
  static constexpr int kLimbBits = ZylExpBigIntegerTS::kLimbBits;

  ZylExpFloatRingExtension Add(const ZylExpFloatRingExtension& other, int otherFactor) const;
  void AssignSum(const ZylExpFloatRingExtension& a, const ZylExpFloatRingExtension& b, int signOfB);
  /// Drops the zero limbs at both ends.
  void rightClean();

  ZylExpBigIntegerTS m_Integer;
  int m_Exponent = ZylExpDynamic::kNotComputed;  ///< A whole number of limbs, so that sums need no shift.
};
