#pragma once

#include <cstdint>
#include <vector>

#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>

namespace zyl::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(ZylMathStream& stream) {
  const auto bytes = stream.GetImpl()->GetBytes();
  return {bytes.begin(), bytes.end()};
}

/// The record that a scenario, a trajectory or a tool writes; empty when it refuses.
template <class Object>
Bytes RecordOf(const Object& object) {
  ZylMathStream stream;
  return object.Stream(stream) == 0 ? BytesOf(stream) : Bytes();
}

/// Point i has x = i and rises, by steps that have no short binary form.
std::vector<ZylMathPoint> RisingPoints(int count);
/// Unit vectors that all differ.
std::vector<ZylMathVector> TiltedAxes(int count);

Ref<ZylQevAnalyticalTool> NewFlatEndMill(double radius, double height);

/// Every kind of solid (3), tool (4) and trajectory (12, the last without tool), and 2 machine trajectories.
Ref<ZylQevScenario> NewScenarioOfAllKinds();

/// A scenario record of version 0 to 4, written field by field. It holds a stock cube of side 2 and colour (1, 2, 3,
/// 4), a fast 3-axis trajectory over `RisingPoints(3)`, a 6-axis one, and for both a tool of one line to (5, 0) whose
/// tag, where there is one, is 7. Version 2 adds a machine trajectory and version 3 a polyhedral tool, its head.
Bytes OldScenarioRecord(int version);

}  // namespace zyl::test
