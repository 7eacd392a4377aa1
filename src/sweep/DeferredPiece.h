#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>

#include "sweep/SweepBuilder.h"

namespace zyl {

/// A piece of a planned sweep: its half-spaces are chosen and their planes interned, in the order of the moves, but
/// not yet intersected. What is left reads nothing that later sweeps change, so it may wait and run on any thread.
struct DeferredPiece {
  SweepBuilder sweep;
  std::size_t index = 0;    ///< Of the piece among those of its run.
  bool isReversed = false;  ///< As `SweepBuilder::GetBoundingPlanes` takes it.
  ZylMathVector move{};     ///< With the axis, orders the faces as the run would have.
  ZylMathVector axis{};
  std::string_view builder{};  ///< The class of the generator that chose the half-spaces.
  /// Where the piece's own lines go among those that the run wrote: as many characters into them.
  std::size_t lineOffset = 0;
};

/// Builds the pieces into `ioResult`, in their order, as the run that planned them would have, and puts the lines
/// that they write among `ioLines`, those of the planning. A piece left empty is said so, as the run says it.
void BuildDeferred(std::span<DeferredPiece> ioPieces, ZylQevBSPSweepGenerator::SweepResult_t& ioResult,
                   std::string& ioLines);

}  // namespace zyl
