#include "mesh/TrianglesOfNoArea.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/mesh/Orientation.h"

namespace zyl {
namespace {

/// Each pass mends the slivers that do not touch one another; a longer chain of them is not mended.
constexpr int kMostPasses = 64;

bool IsCollapsed(const ZylPolyTriangle& triangle) { return RepeatsAVertex(triangle); }

std::size_t Root(std::vector<std::size_t>& parents, std::size_t i) {
  while (parents[i] != i) i = parents[i] = parents[parents[i]];
  return i;
}

/// Merges the ends of every edge of no length, and drops the triangles that then repeat a vertex.
void CollapseEdgesOfNoLength(IndexedMesh& mesh) {
  std::vector<std::size_t> parents(mesh.points.size());
  std::iota(parents.begin(), parents.end(), std::size_t{0});
  for (const ZylPolyTriangle& triangle : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      const auto from = static_cast<std::size_t>(triangle[k]);
      const auto to = static_cast<std::size_t>(triangle[NextCorner(k)]);
      if (mesh.points[from] == mesh.points[to]) parents[Root(parents, to)] = Root(parents, from);
    }
  }
  for (ZylPolyTriangle& triangle : mesh.triangles) {
    for (int& vertex : triangle) vertex = static_cast<int>(Root(parents, static_cast<std::size_t>(vertex)));
  }
  std::erase_if(mesh.triangles, IsCollapsed);
}

/// The corner of a triangle of no area that lies between the two others, or -1 for a triangle with area.
int MiddleCorner(const IndexedMesh& mesh, const ZylPolyTriangle& triangle) {
  const auto [a, b, c] = mesh.PointsOf(triangle);
  if (FindViewAxis(a, b, c) >= 0) return -1;
  const std::array lengths{b.SquareDistanceTo(c), c.SquareDistanceTo(a), a.SquareDistanceTo(b)};
  return static_cast<int>(std::ranges::max_element(lengths) - lengths.begin());
}

/// Every directed edge to the triangle that runs along it.
std::unordered_map<std::uint64_t, std::size_t> MapEdges(const IndexedMesh& mesh) {
  std::unordered_map<std::uint64_t, std::size_t> edges;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const ZylPolyTriangle& triangle = mesh.triangles[t];
    for (int k = 0; k < 3; ++k) edges.emplace(EdgeKey(triangle[k], triangle[NextCorner(k)]), t);
  }
  return edges;
}

/// Splits the triangle across the long edge of each sliver at its middle corner, and drops the sliver. Answers how
/// many slivers went; nothing when one cannot go.
std::optional<std::size_t> RemoveSlivers(IndexedMesh& mesh) {
  const auto edges = MapEdges(mesh);
  const std::size_t nbTriangles = mesh.triangles.size();
  std::vector<bool> isTouched(nbTriangles, false);
  std::vector<bool> isDropped(nbTriangles, false);
  std::size_t nbRemoved = 0;
  for (std::size_t t = 0; t < nbTriangles; ++t) {
    const ZylPolyTriangle sliver = mesh.triangles[t];
    const int middle = MiddleCorner(mesh, sliver);
    if (middle < 0 || isTouched[t]) continue;
    const int from = sliver[NextCorner(middle)];
    const int to = sliver[PreviousCorner(middle)];
    const auto across = edges.find(EdgeKey(to, from));
    if (across == edges.end()) return std::nullopt;
    const std::size_t n = across->second;
    if (n == t || isTouched[n]) continue;

    // The triangle across runs from `to` to `from` and on to its apex; it becomes two that meet at the middle corner.
    const ZylPolyTriangle neighbour = mesh.triangles[n];
    const int apex = OppositeVertex(neighbour, to, from);
    mesh.triangles[n] = {to, sliver[middle], apex};
    mesh.triangles.push_back({sliver[middle], from, apex});
    isTouched[t] = isTouched[n] = isDropped[t] = true;
    ++nbRemoved;
  }
  std::vector<ZylPolyTriangle> kept;
  kept.reserve(mesh.triangles.size() - nbRemoved);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    if (t >= nbTriangles || !isDropped[t]) kept.push_back(mesh.triangles[t]);
  }
  mesh.triangles = std::move(kept);
  return nbRemoved;
}

bool IsClosed(const IndexedMesh& mesh) {
  std::unordered_map<std::uint64_t, int> balance;
  for (const ZylPolyTriangle& triangle : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      const int from = triangle[k];
      const int to = triangle[NextCorner(k)];
      balance[BarKey(from, to)] += from < to ? 1 : -1;
    }
  }
  return std::ranges::all_of(balance, [](const auto& entry) { return entry.second == 0; });
}

}  // namespace

std::optional<std::size_t> LeaveOutTrianglesOfNoArea(IndexedMesh& mesh) {
  const bool hasNoArea = std::ranges::any_of(
      mesh.triangles, [&](const ZylPolyTriangle& triangle) { return MiddleCorner(mesh, triangle) >= 0; });
  if (!hasNoArea) return 0;

  IndexedMesh mended = mesh;
  const std::size_t before = mended.triangles.size();
  CollapseEdgesOfNoLength(mended);
  std::size_t nbSplits = 0;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const std::optional<std::size_t> removed = RemoveSlivers(mended);
    if (!removed) return std::nullopt;
    if (*removed == 0) break;
    nbSplits += *removed;
  }
  const bool isMended = std::ranges::none_of(
      mended.triangles, [&](const ZylPolyTriangle& triangle) { return MiddleCorner(mended, triangle) >= 0; });
  if (!isMended || !IsClosed(mended)) return std::nullopt;
  mesh = std::move(mended);
  // Each split adds one triangle where its sliver went.
  return before - mesh.triangles.size() + nbSplits;
}

}  // namespace zyl
