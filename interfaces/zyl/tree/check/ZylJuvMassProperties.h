#pragma once

#include <array>

#include <zyl/platform/math/ZylMath3x3SymMatrix.h>

/// The measures of a solid of unit density. The library fills the centroid and the volume only.
struct ZylJuvMassProperties {
  ZylMath3x3SymMatrix inertia;
  std::array<double, 3> centroid{};
  double volume = 0;
  bool flag = false;
};
