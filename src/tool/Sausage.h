#pragma once

#include <algorithm>
#include <cmath>

#include <zyl/platform/math/ZylMathPoint.h>

namespace zyl {

inline double DistanceToAxis(const ZylMathPoint& point) { return std::sqrt(point.x * point.x + point.y * point.y); }

/// The points within a given radius of a stretch of the tool axis. The stretch grows to take points in; while it is
/// upside down, one ball around any point of it holds them all.
struct Sausage {
  static constexpr double kFar = 1e20;

  /// The point must be within `radius` of the axis.
  void Hold(double distanceToAxis, double height) {
    const double reach = std::sqrt(std::max(radius * radius - distanceToAxis * distanceToAxis, 0.0));
    low = std::min(low, height + reach);
    high = std::max(high, height - reach);
  }

  double radius = 0;
  double low = kFar;
  double high = -kFar;
};

}  // namespace zyl
