#pragma once

#include <cstddef>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/platform/exact/ZylExpSignOfDeterminant.h>

namespace zyl {

/// Whether the first `count` coefficients of two equations are exactly proportional: three make parallel planes, four
/// coincident ones.
inline bool AreProportional(const PlaneEquation& p, const PlaneEquation& q, std::size_t count = 4) {
  for (std::size_t j = 1; j < count; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (ZylExpSignOfDeterminant(p[i], p[j], q[i], q[j]) != 0) return false;
    }
  }
  return true;
}

}  // namespace zyl
