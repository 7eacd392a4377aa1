#pragma once

#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

class ZylJuvTool;
class ZylQevScenario;

namespace zyl {

/// A stretch of a trajectory and the tool, borrowed from the scenario, that travels along it.
struct Pass {
  Ref<ZylJuvTrajectory> trajectory;
  ZylJuvTool* tool = nullptr;

  bool IsComplete() const { return trajectory && tool; }
};

/// What one trajectory contributes to a range of global indices.
struct Part {
  Pass cutter;
  Pass head;  ///< Empty when it was not asked for or the trajectory has none.
  /// The global indices of both ends. They are equal for a trajectory of one point, which still has one interval.
  unsigned firstIndex = 0;
  unsigned lastIndex = 0;
};

/// The parts between two global indices, in the order in which they are run.
ZylQevErrorTypes ExpandRange(const ZylQevScenario& scenario, unsigned start, unsigned end, bool withHeads,
                             std::vector<Part>& parts);

}  // namespace zyl
