#pragma once

#include "sweep/SweepPath.h"

namespace zyl {

/// The intervals `first` to `last - 1` of a trajectory part, which are swept and applied together.
struct ElementaryMove {
  int first;
  int last;
};

/// The move that begins at interval `start`, which must exist. Intervals that do not move the tool are skipped, and
/// those that go straight on are taken along; never across a gap.
ElementaryMove GetNextElementaryMove(const SweepPath& path, int start);

}  // namespace zyl
