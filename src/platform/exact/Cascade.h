#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include <zyl/platform/exact/ZylExpDynamic.h>
#include <zyl/platform/exact/ZylExpFloatRingExtension.h>
#include <zyl/platform/exact/ZylExpInterval.h>
#include <zyl/platform/exact/ZylExpRounding.h>

#include "platform/exact/FloatEnvironment.h"

// A formula is a lambda, `[&]<class Number> { return ...; }`, that lifts its doubles to `Number` and combines them with
// +, - and *. It is written once and evaluated in ever finer arithmetic until its sign is certain.

namespace zyl {

using Exact = ZylExpFloatRingExtension;

/// What a sign is when even exact arithmetic has none, because an input was not finite.
inline constexpr int kUndecidedSign = 2;

enum class Stage { kShortcut, kFilter, kInterval, kExact };

/// A sign, and the stage that proved it.
struct Decision {
  int sign;
  Stage stage;
};

inline int SignOfDouble(double value) { return static_cast<int>(value > 0) - static_cast<int>(value < 0); }

/// a - b, as tightly as the arithmetic allows.
template <class Number>
Number Difference(double a, double b) {
  if constexpr (std::is_same_v<Number, ZylExpDynamic>) {
    return ZylExpDynamic::Difference(a, b);
  } else {
    return Number(a) - Number(b);
  }
}

/// The formula's value in inexact arithmetic, or none when an operation overflowed or underflowed.
template <class Number, class Formula>
auto EvaluateGuarded(const Formula& formula) {
  ClearRangeFlags();
  Fence(formula);
  std::optional result(formula.template operator()<Number>());
  Fence(result);
  if (AreRangeFlagsRaised()) result.reset();
  return result;
}

/// The formula's value in one kind of arithmetic, or none when that kind cannot hold it.
template <class Number, class Formula>
auto EvaluateIn(const Formula& formula) {
  if constexpr (std::is_same_v<Number, Exact>) {
    return std::optional(formula.template operator()<Exact>());
  } else if constexpr (std::is_same_v<Number, ZylExpInterval>) {
    const ZylExpRounding upward;
    return EvaluateGuarded<Number>(formula);
  } else {
    return EvaluateGuarded<Number>(formula);
  }
}

template <class Number, class Formula>
int SignIn(const Formula& formula) {
  const auto value = EvaluateIn<Number>(formula);
  return value ? value->Sign() : kUnsettledSign;
}

template <class Formula>
Decision Decide(const Formula& formula) {
  if (const int sign = SignIn<ZylExpDynamic>(formula); sign != kUnsettledSign) return {sign, Stage::kFilter};
  if (const int sign = SignIn<ZylExpInterval>(formula); sign != kUnsettledSign) return {sign, Stage::kInterval};
  const int sign = formula.template operator()<Exact>().Sign();
  return {sign == kUnsettledSign ? kUndecidedSign : sign, Stage::kExact};
}

/// The exact sign of a formula.
template <class Formula>
int SignOf(const Formula& formula) {
  return Decide(formula).sign;
}

/// Whether every number in the formula's array is exactly 0. Intervals are skipped, as they seldom prove that.
template <class Formula>
bool AreAllZero(const Formula& formula) {
  const auto isSettled = [](const ZylExpDynamic& number) { return number.Sign() != kUnsettledSign; };
  if (const auto filtered = EvaluateIn<ZylExpDynamic>(formula); filtered && std::ranges::any_of(*filtered, isSettled)) {
    return false;
  }
  return std::ranges::all_of(formula.template operator()<Exact>(), [](const Exact& n) { return n.Sign() == 0; });
}

}  // namespace zyl
