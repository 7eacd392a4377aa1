#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>

namespace zyl {

using TrianglePoints = std::array<ZylMathPoint, 3>;

/// A mesh as a plain value, with vertices and triangles numbered from 0 without gaps.
struct IndexedMesh {
  std::vector<ZylMathPoint> points;
  std::vector<ZylPolyTriangle> triangles;

  TrianglePoints PointsOf(const ZylPolyTriangle& triangle) const {
    return {points[triangle[0]], points[triangle[1]], points[triangle[2]]};
  }
  bool operator==(const IndexedMesh&) const = default;
};

/// The mesh in its order of iteration; nothing when it cannot be read.
std::optional<IndexedMesh> ReadMesh(const ZylIPolyMesh& mesh);

/// Adds all vertices, then all triangles. Fails at an index out of range and at the first addition that is refused.
[[nodiscard]] ZylPolyResult AppendMesh(const IndexedMesh& source, ZylIPolyMesh& target);
[[nodiscard]] ZylPolyResult AppendMesh(const ZylIPolyMesh& source, ZylIPolyMesh& target);

/// A new mesh with this content; null when `AppendMesh` fails.
Ref<ZylIPolyMesh> NewMesh(const IndexedMesh& source);

/// The indices in the mesh's order of iteration; nothing when it gives no iterator.
std::optional<std::vector<int>> ListVertices(const ZylIPolyMesh& mesh);
std::optional<std::vector<int>> ListTriangles(const ZylIPolyMesh& mesh);

/// Nothing when the mesh does not answer.
std::optional<ZylMathPoint> ReadPosition(const ZylIPolyMesh& mesh, int vertex);
std::optional<ZylPolyTriangle> ReadTriangle(const ZylIPolyMesh& mesh, int triangle);
std::optional<TrianglePoints> ReadTrianglePoints(const ZylIPolyMesh& mesh, int triangle);

/// Null when the mesh does not answer.
Ref<ZylIPolyNeighborhood> NeighborhoodOf(const ZylIPolyMesh& mesh);

/// The corner that follows, and the one that precedes, corner `k` of a triangle.
constexpr int NextCorner(int k) { return k == 2 ? 0 : k + 1; }
constexpr int PreviousCorner(int k) { return k == 0 ? 2 : k - 1; }

/// The corner at which the triangle has the vertex, or -1.
constexpr int CornerOf(const ZylPolyTriangle& triangle, int vertex) {
  return triangle[0] == vertex ? 0 : triangle[1] == vertex ? 1 : triangle[2] == vertex ? 2 : -1;
}
constexpr bool HasVertex(const ZylPolyTriangle& triangle, int vertex) { return CornerOf(triangle, vertex) >= 0; }

constexpr bool RepeatsAVertex(const ZylPolyTriangle& triangle) {
  return triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[2] == triangle[0];
}

/// Whether the triangle has the edge in this direction.
constexpr bool RunsAlong(const ZylPolyTriangle& triangle, int from, int to) {
  return HasVertex(triangle, from) && triangle[NextCorner(CornerOf(triangle, from))] == to;
}

/// The vertex that faces a bar of the triangle.
constexpr int OppositeVertex(const ZylPolyTriangle& triangle, int from, int to) {
  return triangle[0] ^ triangle[1] ^ triangle[2] ^ from ^ to;
}

/// The triangle's normal, twice as long as its area.
inline ZylMathVector NormalOf(const TrianglePoints& p) { return Cross(p[1] - p[0], p[2] - p[0]); }

/// The length in the maximum norm.
inline double MaxNorm(const ZylMathVector& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

/// A number for an edge, and one for a bar, which is the same for both directions.
constexpr std::uint64_t EdgeKey(int from, int to) {
  return std::uint64_t{static_cast<std::uint32_t>(from)} << 32 | static_cast<std::uint32_t>(to);
}
constexpr std::uint64_t BarKey(int from, int to) { return from < to ? EdgeKey(from, to) : EdgeKey(to, from); }

}  // namespace zyl
