/*
 * Measures a mesh's area, its area as projected along a coordinate axis, and the largest extent of
 * its edges. The two area functions differ only in what they hand to SumAreas: the length of a
 * triangle's normal, which is twice its area, or one component of it. They answer 0 for a null
 * mesh or one whose triangles cannot be listed.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>
#include <vector>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Parallel.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFromTriangles = 1024;

/// Half the sum of a measure of the triangles' normals, added in the mesh's order whatever the threads do.
template <class Measure>
double SumAreas(const ZylIPolyMesh* mesh, Measure measure) {
  const auto triangles = mesh ? ListTriangles(*mesh) : std::nullopt;
  if (!triangles) return 0;
  // Each index writes only to its own slot, so the threads need no lock, and a triangle that
  // cannot be read leaves its slot at 0.
  std::vector<double> doubledAreas(triangles->size());
  ForEachIndex(triangles->size(), kParallelFromTriangles, [&](std::size_t i) {
    if (const auto points = ReadTrianglePoints(*mesh, (*triangles)[i])) doubledAreas[i] = measure(NormalOf(*points));
  });
  return std::accumulate(doubledAreas.begin(), doubledAreas.end(), 0.0) / 2;
}

}  // namespace

double ZylQevMeshUtilities::ComputeMeshArea(const ZylIPolyMesh* iMesh) {
  return SumAreas(iMesh, [](const ZylMathVector& normal) { return normal.Norm(); });
}

double ZylQevMeshUtilities::ComputeMesh2DAreaFromCanonicalDirection(const ZylIPolyMesh* iMesh, int iDirection) {
  if (iDirection < 0 || iDirection > 2) return 0;
  // Without the sign, front and back both count: a closed unit cube gives 2, not 0 or 1.
  return SumAreas(iMesh, [iDirection](const ZylMathVector& normal) { return std::abs(normal[iDirection]); });
}

double ComputeMaxNormOnAllEdge(const ZylIPolyMesh& iMesh) {
  const auto triangles = ListTriangles(iMesh);
  if (!triangles) return FailPlainly(0.0, "ComputeMaxNormOnAllEdge : error in Triangle Iterator !!!");
  double largest = 0;
  for (const int triangle : *triangles) {
    // The vertices are not used here; reading them first only gives this failure its own message.
    // A failed read ends the walk with the largest value so far.
    if (!ReadTriangle(iMesh, triangle)) {
      return FailPlainly(largest, "ComputeMaxNormOnAllEdge : error in GetTriangle !!!");
    }
    const auto points = ReadTrianglePoints(iMesh, triangle);
    if (!points) return FailPlainly(largest, "ComputeMaxNormOnAllEdge : error in GetVertexPosition !!!");
    for (int k = 0; k < 3; ++k) largest = std::max(largest, MaxNorm((*points)[NextCorner(k)] - (*points)[k]));
  }
  return largest;
}
