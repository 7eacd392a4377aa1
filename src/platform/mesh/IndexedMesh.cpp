/*
 * Moves meshes between the `ZylIPolyMesh` interface and plain arrays, and turns result codes with
 * output parameters into optionals and references. Reading and appending both pass through
 * `HasProperTriangles`, so an `IndexedMesh` from `ReadMesh` can be indexed without further checks.
 * Appending renumbers the triangles by the indices that the target gives out.
 */
#include "platform/mesh/IndexedMesh.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

namespace zyl {
namespace {

using IteratorGetter = ZylPolyResult (ZylIPolyMesh::*)(ZylIPolyIterator*&) const;

std::optional<std::vector<int>> ListIndices(const ZylIPolyMesh& mesh, IteratorGetter getIterator) {
  ZylIPolyIterator* handedOut = nullptr;
  const ZylPolyResult result = (mesh.*getIterator)(handedOut);
  // Adopted before the result is checked, so that an iterator handed out along with a failure
  // still has an owner.
  const Ref<ZylIPolyIterator> iterator = Adopt(handedOut);
  if (result < 0 || !iterator) return std::nullopt;
  std::vector<int> indices;
  for (iterator->Begin(); !iterator->End(); iterator->Next()) indices.push_back(iterator->Get());
  return indices;
}

// Asks for three different corners that all lie within the points. A mesh without triangles
// passes.
bool HasProperTriangles(const IndexedMesh& mesh) {
  return std::ranges::all_of(mesh.triangles, [&](const ZylPolyTriangle& triangle) {
    return !RepeatsAVertex(triangle) && std::ranges::min(triangle) >= 0 &&
           std::ranges::max(triangle) < std::ssize(mesh.points);
  });
}

}  // namespace

std::optional<IndexedMesh> ReadMesh(const ZylIPolyMesh& mesh) {
  std::vector<double> xyz;
  std::vector<int> indices;
  if (mesh.GetArrays(xyz, indices) < 0) return std::nullopt;

  IndexedMesh content;
  content.points.reserve(xyz.size() / 3);
  content.triangles.reserve(indices.size() / 3);
  // Adding 2 to the index, rather than subtracting it from the unsigned size, keeps an empty array
  // from wrapping around. An incomplete triple at the end is dropped.
  for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) content.points.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    content.triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
  }
  // One bad triangle or non-finite coordinate rejects the whole mesh.
  if (!HasProperTriangles(content) || !std::ranges::all_of(content.points, &ZylMathPoint::IsFinite)) {
    return std::nullopt;
  }
  return content;
}

ZylPolyResult AppendMesh(const IndexedMesh& source, ZylIPolyMesh& target) {
  // Checked before the first addition, so a bad index leaves the target untouched. A refusal later
  // on leaves in place what was added before it.
  if (!HasProperTriangles(source)) return kPolyFailed;
  // Maps source numbers to target indices. If the target numbers the new vertices 8, 9 and 10, the
  // triangle 0, 1, 2 is added as 8, 9, 10.
  std::vector<int> vertices(source.points.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (target.AddVertex(source.points[i], vertices[i]) < 0) return kPolyFailed;
  }
  for (const auto& [a, b, c] : source.triangles) {
    int triangle = 0;
    if (target.AddTriangle({vertices[a], vertices[b], vertices[c]}, triangle) < 0) return kPolyFailed;
  }
  return kPolyDone;
}

ZylPolyResult AppendMesh(const ZylIPolyMesh& source, ZylIPolyMesh& target) {
  // The source is copied in full before anything is added, so it may be the same mesh as the
  // target.
  const std::optional<IndexedMesh> content = ReadMesh(source);
  return content ? AppendMesh(*content, target) : kPolyFailed;
}

Ref<ZylIPolyMesh> NewMesh(const IndexedMesh& source) {
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  // On failure the partly filled mesh is dropped with its reference.
  return AppendMesh(source, *mesh) < 0 ? nullptr : mesh;
}

std::optional<std::vector<int>> ListVertices(const ZylIPolyMesh& mesh) {
  return ListIndices(mesh, &ZylIPolyMesh::GetVertexIterator);
}

std::optional<std::vector<int>> ListTriangles(const ZylIPolyMesh& mesh) {
  return ListIndices(mesh, &ZylIPolyMesh::GetTriangleIterator);
}

std::optional<ZylMathPoint> ReadPosition(const ZylIPolyMesh& mesh, int vertex) {
  ZylMathPoint position;
  // A failed query yields nothing, so callers never see a position that may not have been filled
  // in.
  if (mesh.GetVertexPosition(vertex, position) < 0) return std::nullopt;
  return position;
}

std::optional<ZylPolyTriangle> ReadTriangle(const ZylIPolyMesh& mesh, int triangle) {
  ZylPolyTriangle vertices{};
  if (mesh.GetTriangle(triangle, vertices) < 0) return std::nullopt;
  return vertices;
}

std::optional<TrianglePoints> ReadTrianglePoints(const ZylIPolyMesh& mesh, int triangle) {
  TrianglePoints points;
  if (mesh.GetTrianglePoints(triangle, points[0], points[1], points[2]) < 0) return std::nullopt;
  return points;
}

Ref<ZylIPolyNeighborhood> NeighborhoodOf(const ZylIPolyMesh& mesh) {
  ZylIPolyNeighborhood* handedOut = nullptr;
  const ZylPolyResult result = mesh.GetNeighborhood(handedOut);
  // Adopted ahead of the check for the same reason as in `ListIndices`.
  const Ref<ZylIPolyNeighborhood> neighborhood = Adopt(handedOut);
  return result < 0 ? nullptr : neighborhood;
}

}  // namespace zyl
