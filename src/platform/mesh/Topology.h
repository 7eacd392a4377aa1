#pragma once

#include <optional>
#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>

namespace zyl {

/// The borders of the mesh as loops of vertices, each running the way its triangles do and listing no vertex twice.
/// Nothing when the mesh cannot be read or when its hole bars do not chain into loops.
std::optional<std::vector<std::vector<int>>> FindHoles(const ZylIPolyMesh& mesh);

/// The number of connected groups of hole bars, whichever way they run; nothing when the mesh cannot be read.
std::optional<int> CountBorders(const ZylIPolyMesh& mesh);

/// The triangles in groups that hang together by bars, in order of first appearance; nothing when the mesh cannot be
/// read.
std::optional<std::vector<std::vector<int>>> FindComponents(const ZylIPolyMesh& mesh);

/// Gives each further fan of triangles around a vertex its own copy of that vertex. Fails, and changes nothing, when
/// more than two triangles share a bar.
[[nodiscard]] ZylPolyResult SplitNonManifoldVertices(ZylIPolyMesh& mesh);

}  // namespace zyl
