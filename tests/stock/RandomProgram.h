#pragma once

#include <optional>
#include <vector>

#include <zyl/ZylQevworksUtilities.h>

#include "platform/mesh/IndexedMesh.h"
#include "stock/ToolProfile.h"

namespace zyl::test {

/// One tool along one chained path.
struct Operation {
  Ref<ZylQevAnalyticalTool> tool;
  bool deposits = false;
  std::vector<ZylMathPoint> points;
  /// One for each point when the path has five axes, else a single one.
  std::vector<ZylMathVector> axes;

  const ZylMathVector& AxisAt(std::size_t point) const { return axes[std::min(point, axes.size() - 1)]; }
};

/// A whole simulation, as plain data.
struct Program {
  ZylMathBox block;
  /// The stock when it is a mesh; else the block is, full or empty.
  std::optional<IndexedMesh> mesh;
  bool startsEmpty = false;
  Faceting faceting;
  std::vector<Operation> operations;
};

/// Draws what real programs do and tidy ones do not: repeated points, tiny moves, retraced cuts, tangent passes, tools
/// flush with the block, long straight runs, helices, tiny steps between floors, tilted axes, far-away blocks...
Program DrawProgram(unsigned seed);

}  // namespace zyl::test
