#pragma once

#include <algorithm>

/// The numbers from `low` to `high`.
template <class Value>
struct ZylWoxAbstractInterval1D {
  ZylWoxAbstractInterval1D() = default;
  ZylWoxAbstractInterval1D(Value iLow, Value iHigh) : low(iLow), high(iHigh) {}

  /// [0, 0] when the two do not overlap, or only touch.
  virtual ZylWoxAbstractInterval1D Intersection(const ZylWoxAbstractInterval1D& iOther) const {
    if (low < iOther.high && iOther.low < high) return {std::max(low, iOther.low), std::min(high, iOther.high)};
    return {};
  }

  /// With `iStrict` the ends do not belong to the interval.
  virtual bool Contains(Value iValue, bool iStrict) const {
    return iStrict ? low < iValue && iValue < high : low <= iValue && iValue <= high;
  }

  virtual bool IsIncludedIn(const ZylWoxAbstractInterval1D& iOther) const {
    return low >= iOther.low && iOther.high >= high;
  }

  /// Whether the two are equal or one contains an end of the other.
  virtual bool Intersects(const ZylWoxAbstractInterval1D& iOther, bool iStrict) const {
    return *this == iOther || Contains(iOther.low, iStrict) || Contains(iOther.high, iStrict) ||
           iOther.Contains(low, iStrict) || iOther.Contains(high, iStrict);
  }

  virtual void Extend(const ZylWoxAbstractInterval1D& iOther) {
    Extend(iOther.low);
    Extend(iOther.high);
  }

  virtual void Extend(Value iValue) {
    low = std::min(low, iValue);
    high = std::max(high, iValue);
  }

  virtual bool IsEmpty() const { return low >= high; }
  virtual bool operator==(const ZylWoxAbstractInterval1D& iOther) const {
    return low == iOther.low && high == iOther.high;
  }
  virtual bool operator!=(const ZylWoxAbstractInterval1D& iOther) const { return !(*this == iOther); }

  virtual ~ZylWoxAbstractInterval1D() = default;

  Value low{};
  Value high{};
};
