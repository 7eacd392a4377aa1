#pragma once

#include <cstddef>
#include <optional>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {

/// Leaves out of a closed mesh the triangles that enclose no area, which add nothing to its solid: a triangle with two
/// corners in one place goes with the edge between them, whose ends become one vertex, and a triangle whose corner lies
/// on its opposite edge goes once the triangle across that edge is split at the corner. Answers how many triangles
/// went; nothing, with the mesh unchanged, when what would remain is not closed.
std::optional<std::size_t> LeaveOutTrianglesOfNoArea(IndexedMesh& mesh);

}  // namespace zyl
