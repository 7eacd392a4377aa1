#pragma once

#include <array>

// Vector algebra in any kind of arithmetic. Of a longer row, only the first three entries take part.

namespace zyl {

template <class Number>
using Triple = std::array<Number, 3>;

template <class Row, class OtherRow>
auto DotOf(const Row& u, const OtherRow& v) {
  return (u[0] * v[0] + u[1] * v[1]) + u[2] * v[2];
}

template <class Row, class OtherRow>
Triple<typename Row::value_type> CrossOf(const Row& u, const OtherRow& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

auto DeterminantOf(const auto& first, const auto& second, const auto& third) {
  return DotOf(first, CrossOf(second, third));
}

}  // namespace zyl
