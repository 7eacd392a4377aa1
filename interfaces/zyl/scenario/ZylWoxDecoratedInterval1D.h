#pragma once

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <zyl/scenario/ZylWoxAbstractInterval1D.h>

/// An interval that carries identifiers, in ascending order.
template <class Id, class Value>
struct ZylWoxDecoratedInterval1D : ZylWoxAbstractInterval1D<Value> {
  using Interval = ZylWoxAbstractInterval1D<Value>;
  using Interval::Intersection;
  using Interval::operator==;

  ZylWoxDecoratedInterval1D() = default;
  ZylWoxDecoratedInterval1D(Value iLow, Value iHigh, std::vector<Id> iIds = {})
      : Interval(iLow, iHigh), ids(std::move(iIds)) {}

  /// The overlap with the identifiers that both carry; [0, 0] without identifiers when it is empty.
  virtual ZylWoxDecoratedInterval1D Intersection(const ZylWoxDecoratedInterval1D& iOther) const {
    const Interval overlap = Interval::Intersection(iOther);
    if (overlap.IsEmpty()) return {};
    ZylWoxDecoratedInterval1D result(overlap.low, overlap.high);
    std::ranges::set_intersection(ids, iOther.ids, std::back_inserter(result.ids));
    return result;
  }

  virtual bool operator==(const ZylWoxDecoratedInterval1D& iOther) const {
    return Interval::operator==(iOther) && ids == iOther.ids;
  }

  std::vector<Id> ids;
};
