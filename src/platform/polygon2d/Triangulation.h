#pragma once

#include <zyl/platform/polygon2d/ZylPolyPolygon2D.h>

namespace zyl {

enum class TriangulationError {
  kNone = 0,
  kCrossingLoops = 1,  ///< Two sides cross, or an inner loop is not inside the outer one or overlaps another.
  kNoArea = 2,         ///< There is nothing to cover.
};

/// Replaces each face by its constrained Delaunay triangles, counter-clockwise, over the vertices of its loops. Loops
/// may touch themselves and each other, in points or along sides; of vertices at one position the first is used. The
/// triangles cover the face exactly, and none is flat. A failure leaves the polygon as it was.
[[nodiscard]] TriangulationError Triangulate(ZylPolyPolygon2D& polygon);

}  // namespace zyl
