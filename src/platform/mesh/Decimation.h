#pragma once

#include <zyl/platform/mesh/ZylIPolyMesh.h>

namespace zyl {

/// Replaces the triangles of the mesh by fewer, over some of the same positions. Rounding aside, no point of either
/// surface is farther from the other than the chordal deviation; with 0, only flat regions and straight creases are
/// simplified. Borders and the topology stay, so a closed mesh stays closed.
///
/// Fails when the mesh refuses a query or an edit, and, leaving it as it was, when the deviation is negative or NaN.
[[nodiscard]] ZylPolyResult Decimate(ZylIPolyMesh& mesh, double chordalDeviation);

}  // namespace zyl
