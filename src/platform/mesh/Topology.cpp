/*
 * Works out from shared edges how the triangles of a mesh hang together: the loops around its
 * holes, its connected borders and its components, and it splits vertices where separate fans of
 * triangles touch. Each public function first copies the triangles into a `Connectivity`, where a
 * corner number also stands for the edge that leaves that corner. A single pass over the edges,
 * matched by bar in either direction, then yields border edges, components or fans, the last two
 * through disjoint sets. Only the split changes the mesh, and it reads from the copy while doing
 * so.
 */
#include "platform/mesh/Topology.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include <boost/pending/disjoint_sets.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {
namespace {

using Groups = boost::disjoint_sets_with_storage<>;
using Edge = std::pair<int, int>;

/// The triangles of a mesh under its own indices. Their corners are numbered 3 t + k, t being the position in the list.
struct Connectivity {
  std::vector<int> indices;
  std::vector<ZylPolyTriangle> triangles;

  int NbCorners() const { return static_cast<int>(3 * triangles.size()); }
  int VertexAt(int corner) const { return triangles[corner / 3][corner % 3]; }
  // Stays within the triangle: corner 5, the last of triangle 1, is followed by corner 3.
  static int After(int corner) { return corner - corner % 3 + NextCorner(corner % 3); }
  std::uint64_t BarFrom(int corner) const { return BarKey(VertexAt(corner), VertexAt(After(corner))); }
};

std::optional<Connectivity> ReadConnectivity(const ZylIPolyMesh& mesh) {
  auto indices = ListTriangles(mesh);
  if (!indices) return std::nullopt;
  Connectivity read{std::move(*indices), {}};
  for (const int index : read.indices) {
    if (mesh.GetTriangle(index, read.triangles.emplace_back()) < 0) return std::nullopt;
  }
  return read;
}

/// Calls `join(first, corner)` for each corner whose edge lies on the same bar as that of an earlier corner.
template <class Join>
void ForEachSharedBar(const Connectivity& mesh, Join&& join) {
  boost::unordered_flat_map<std::uint64_t, int> firstCorners;
  for (int corner = 0; corner < mesh.NbCorners(); ++corner) {
    const auto [first, isNew] = firstCorners.try_emplace(mesh.BarFrom(corner), corner);
    if (!isNew) join(first->second, corner);
  }
}

// The edges keep the direction they have in their triangle, which `ChainLoops` needs to walk from
// one to the next.
std::vector<Edge> FindHoleEdges(const Connectivity& mesh) {
  std::vector<bool> isShared(mesh.NbCorners());
  ForEachSharedBar(mesh, [&](int first, int corner) { isShared[first] = isShared[corner] = true; });
  std::vector<Edge> edges;
  for (int corner = 0; corner < mesh.NbCorners(); ++corner) {
    if (!isShared[corner]) edges.emplace_back(mesh.VertexAt(corner), mesh.VertexAt(mesh.After(corner)));
  }
  return edges;
}

/// Follows and uses up edges from a vertex on, closing a loop whenever a vertex comes again; false at a dead end.
bool ChainLoops(int start, std::multimap<int, int>& edges, std::vector<std::vector<int>>& loops) {
  std::vector<int> path{start};
  boost::unordered_flat_map<int, std::size_t> positions{{start, 0}};
  while (edges.contains(path.back())) {
    const int next = edges.extract(edges.lower_bound(path.back())).mapped();
    const auto [visit, isNew] = positions.try_emplace(next, path.size());
    if (isNew) {
      path.push_back(next);
      continue;
    }
    // With the path 5, 7, 8, 9 and 7 coming again, the loop is 7, 8, 9 and the path shrinks to 5,
    // 7. The dropped vertices lose their positions, so a later loop may pass through them again.
    loops.emplace_back(path.begin() + visit->second, path.end());
    for (; path.back() != next; path.pop_back()) positions.erase(path.back());
  }
  // A walk that ran out of edges back at its start has closed everything into loops; a longer path
  // has edges left over that belong to none.
  return path.size() == 1;
}

/// The corners in groups that turn around one vertex from bar to bar; nothing when a bar has three triangles.
std::optional<Groups> FindFans(const Connectivity& mesh) {
  Groups fans(mesh.NbCorners());
  std::vector<bool> isPaired(mesh.NbCorners());
  bool isManifold = true;
  ForEachSharedBar(mesh, [&](int first, int corner) {
    if (isPaired[first]) isManifold = false;
    isPaired[first] = true;
    // Joins corners at the same vertex, whichever way the two triangles face. For (0, 1, 2) and
    // (2, 1, 3), corners 1 and 3 share a bar in opposite directions, so 1 joins 4 at vertex 1, and
    // 2 joins 3 at vertex 2.
    const bool sameWay = mesh.VertexAt(first) == mesh.VertexAt(corner);
    fans.union_set(first, sameWay ? corner : mesh.After(corner));
    fans.union_set(mesh.After(first), sameWay ? mesh.After(corner) : corner);
  });
  return isManifold ? std::optional(std::move(fans)) : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::vector<int>>> FindHoles(const ZylIPolyMesh& mesh) {
  const auto connectivity = ReadConnectivity(mesh);
  if (!connectivity) return std::nullopt;
  const std::vector<Edge> edges = FindHoleEdges(*connectivity);
  // A vertex where several holes touch starts several edges, hence the multimap.
  std::multimap<int, int> unused(edges.begin(), edges.end());
  std::vector<std::vector<int>> loops;
  for (const auto& [from, to] : edges) {
    if (unused.contains(from) && !ChainLoops(from, unused, loops)) return std::nullopt;
  }
  return loops;
}

// Edges are grouped by common end vertices regardless of direction, so holes that touch at a
// vertex count as one border, and no chain has to close.
std::optional<int> CountBorders(const ZylIPolyMesh& mesh) {
  const auto connectivity = ReadConnectivity(mesh);
  if (!connectivity) return std::nullopt;
  const std::vector<Edge> edges = FindHoleEdges(*connectivity);
  Groups borders(edges.size());
  boost::unordered_flat_map<int, std::size_t> firstEdges;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (const int end : {edges[i].first, edges[i].second}) {
      borders.union_set(firstEdges.try_emplace(end, i).first->second, i);
    }
  }
  int count = 0;
  // Each group has exactly one edge that represents itself.
  for (std::size_t i = 0; i < edges.size(); ++i) count += borders.find_set(i) == i;
  return count;
}

std::optional<std::vector<std::vector<int>>> FindComponents(const ZylIPolyMesh& mesh) {
  const auto connectivity = ReadConnectivity(mesh);
  if (!connectivity) return std::nullopt;
  // Triangles that touch only at a vertex stay in separate components.
  Groups groups(connectivity->triangles.size());
  ForEachSharedBar(*connectivity, [&](int first, int corner) { groups.union_set(first / 3, corner / 3); });

  std::vector<std::vector<int>> components;
  boost::unordered_flat_map<std::size_t, std::size_t> numbers;
  for (std::size_t t = 0; t < connectivity->indices.size(); ++t) {
    const auto [number, isNew] = numbers.try_emplace(groups.find_set(t), components.size());
    if (isNew) components.emplace_back();
    components[number->second].push_back(connectivity->indices[t]);
  }
  return components;
}

ZylPolyResult SplitNonManifoldVertices(ZylIPolyMesh& mesh) {
  const auto before = ReadConnectivity(mesh);
  auto fans = before ? FindFans(*before) : std::nullopt;
  // Unreadable meshes and bars with three triangles are turned away here, before anything is
  // changed.
  if (!fans) return kPolyFailed;

  std::vector<ZylPolyTriangle> after = before->triangles;
  boost::unordered_flat_map<int, int> firstFans;
  boost::unordered_flat_map<int, int> fanVertices;
  for (int corner = 0; corner < before->NbCorners(); ++corner) {
    const int vertex = before->VertexAt(corner);
    const int fan = fans->find_set(corner);
    const auto [own, isNewFan] = fanVertices.try_emplace(fan, vertex);
    // The first fan met at a vertex keeps it; each further fan gets a new vertex at the same
    // position, whose index replaces the old one in `fanVertices` for the fan's remaining corners.
    if (isNewFan && !firstFans.try_emplace(vertex, fan).second) {
      ZylMathPoint position;
      if (mesh.GetVertexPosition(vertex, position) < 0 || mesh.AddVertex(position, own->second) < 0) return kPolyFailed;
    }
    after[corner / 3][corner % 3] = own->second;
  }

  for (std::size_t t = 0; t < after.size(); ++t) {
    // Triangles whose corners all kept their vertices are left alone, so a mesh with nothing to
    // split is not touched.
    if (after[t] == before->triangles[t]) continue;
    int added = 0;
    if (mesh.AddTriangle(after[t], added) < 0) return kPolyFailed;
    if (mesh.RemoveTriangle(before->indices[t], /*iWithVertices=*/false) < 0) return kPolyFailed;
  }
  return kPolyDone;
}

}  // namespace zyl
