#pragma once

#include "platform/mesh/IndexedMesh.h"

// All answers are exact.
namespace zyl {

/// Whether two triangles with area have a point in common, their borders included.
bool TrianglesMeet(const TrianglePoints& first, const TrianglePoints& second);

/// Whether two triangles meet elsewhere than in the corners and the edge that they have in common. Triangles without
/// area are passed over.
bool HasSelfIntersection(const IndexedMesh& mesh);

/// Whether the solids inside two closed meshes without self-intersection have some volume in common. Solids that only
/// touch have none; which way the triangles face does not matter.
bool SolidsOverlap(const IndexedMesh& first, const IndexedMesh& second);

}  // namespace zyl
