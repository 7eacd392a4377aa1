#pragma once

#include <optional>
#include <span>
#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>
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

/// The constrained Delaunay triangles, counter-clockwise, of the region on the left of the sides, over their ends.
/// Sides that run between the same points, or lie upon each other, in opposite directions cancel; a side is cut at
/// every end that lies on it. Of ends at one position the first is used. Nothing when two sides cross or some part of
/// the plane is covered more than once.
[[nodiscard]] std::optional<std::vector<ZylPolyTriangle>> TriangulateSides(
    std::span<const ZylMathPoint2D> points, std::span<const ZylPolyPolygon2D::Bar> sides);

/// The same triangles into `oTriangles`, which it empties first, so that a caller that draws many outlines may keep
/// one list for them all; false, with the list empty, where the other form answers nothing.
[[nodiscard]] bool TriangulateSides(std::span<const ZylMathPoint2D> points,
                                    std::span<const ZylPolyPolygon2D::Bar> sides,
                                    std::vector<ZylPolyTriangle>& oTriangles);

}  // namespace zyl
