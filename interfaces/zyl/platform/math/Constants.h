#pragma once

#include <cmath>
#include <numbers>

inline constexpr double ZylPI = std::numbers::pi;
inline constexpr double Zyl2PI = 2 * ZylPI;
inline constexpr double ZylPIBY2 = ZylPI / 2;

/// Larger than any coordinate, yet safe to square.
inline constexpr double ZylMathInfinite = 1e100;

/// Whether the number is neither infinite nor NaN.
inline bool ZylMathIsAGoodNumber(double iNumber) { return std::isfinite(iNumber); }
