#pragma once

#include <array>
#include <random>
#include <vector>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathOBB.h>

/// Solids for tests, built without the operators under test. All are closed, their polygons share their vertex objects,
/// and their loops turn counter-clockwise around their planes' normals. With a factory, coincident planes of equal
/// equation are one object, and some polygons have the orientation -1; without one, every face has planes of its own.
namespace zyl::test {

using Random = std::mt19937;

/// (a, b, c, d) of a x + b y + c z + d = 0.
using Coefficients = std::array<double, 4>;

/// Every random solid lies in the cube from 0 to this on each axis.
inline constexpr int kSolidSize = 4;

/// A box that holds every random solid with room to spare.
ZylMathOBB WorldBox();

/// The plane of exactly these coefficients.
Ref<ZylQevBSPPlane> MakePlane(const Coefficients& coefficients, ZylQevBSPObjectFactory* factory = nullptr);

/// Faces are convex loops of vertex indices, counter-clockwise from outside. They need not close up. The coordinates
/// must be short (multiples of 1/1024 below 64), so that the equations of the planes are exact.
Ref<ZylQevBSPPolyhedron> MakePolyhedron(const std::vector<ZylMathPoint>& vertices,
                                        const std::vector<std::vector<int>>& faces,
                                        ZylQevBSPObjectFactory* factory = nullptr);

/// The bounded intersection of the half-spaces behind these planes; null when it has no volume.
Ref<ZylQevBSPPolyhedron> MakeConvex(const std::vector<Coefficients>& planes, ZylQevBSPObjectFactory* factory = nullptr);

/// Its faces come in the order low x, high x, low y, high y, low z, high z.
Ref<ZylQevBSPPolyhedron> MakeBox(const ZylMathPoint& low, const ZylMathPoint& high,
                                 ZylQevBSPObjectFactory* factory = nullptr);

/// The boundary of the unit cubes that have these lowest corners, one square for each exposed side.
Ref<ZylQevBSPPolyhedron> MakeVoxels(const std::vector<std::array<int, 3>>& cells,
                                    ZylQevBSPObjectFactory* factory = nullptr);

/// A point of the cube of the random solids or just outside it, almost surely on no plane of theirs.
ZylMathPoint RandomPoint(Random& random);

/// A plane in general position through the cube of the random solids.
Coefficients RandomPlane(Random& random);

/// A plane with a normal of -1, 0 and 1 through a point of the integer grid: it meets the vertices, edges and faces of
/// the grid solids.
Coefficients RandomGridPlane(Random& random);

enum class SolidKind {
  kConvex,      ///< In general position.
  kGridConvex,  ///< A box of the integer grid, cut by grid planes.
  kStar,        ///< Not convex: triangles in general position around a centre.
  kVoxels,      ///< Not convex: cells of the integer grid, which may touch along edges and enclose voids.
};
inline constexpr std::array kSolidKinds{SolidKind::kConvex, SolidKind::kGridConvex, SolidKind::kStar,
                                        SolidKind::kVoxels};

constexpr bool IsConvex(SolidKind kind) { return kind == SolidKind::kConvex || kind == SolidKind::kGridConvex; }

/// Never null or empty.
Ref<ZylQevBSPPolyhedron> RandomSolid(SolidKind kind, Random& random, ZylQevBSPObjectFactory* factory = nullptr);

}  // namespace zyl::test
