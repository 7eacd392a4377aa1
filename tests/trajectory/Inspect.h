/*
 * Helpers that turn a trajectory's cutting indices and points into vectors that tests can compare,
 * and that number a trajectory within an expression.
 */
#pragma once

#include <vector>

#include <zyl/trajectory/ToolPath.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

namespace zyl::test {

inline std::vector<unsigned> IndicesOf(const ZylJuvTrajectory& trajectory) {
  // A trajectory without indices returns null here, which becomes an empty vector.
  const unsigned* indices = trajectory.GetAllCuttingIndices();
  return indices ? std::vector<unsigned>(indices, indices + trajectory.GetNbIntervals()) : std::vector<unsigned>();
}

/// Which of the `RisingPoints` a machining or directed-energy trajectory goes through.
inline std::vector<int> PointNumbersOf(const ZylJuvTrajectory& trajectory) {
  std::vector<int> numbers;
  for (const ZylMathPoint& point : dynamic_cast<const ToolPath&>(trajectory).GetPoints())
    numbers.push_back(static_cast<int>(point.x));
  return numbers;
}

template <class Trajectory>
Ref<Trajectory> NumberedFrom(unsigned start, Ref<Trajectory> trajectory) {
  // With a count of 1 the value is a start: 100 gives 100, 101, 102 and so on.
  trajectory->SetCuttingIndexPerInterval(&start, 1);
  return trajectory;
}

}  // namespace zyl::test
