/*
 * Lists the loops around a mesh's holes, both in space and in plan view, and notes where each
 * reaches furthest in X and which loop reaches furthest of all. FindHoles gives the loops as
 * vertex numbers, and the positions are then read one by one. When it fails, FailHoles gathers the
 * area and the number of borders for the log alone.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/mesh/Topology.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

ZylQevErrorTypes FailHoles(const ZylIPolyMesh& mesh) {
  PrintError("ZylPolyGetHolesOper failed ?!  Area : ", ComputeMeshArea(&mesh));
  const std::optional<int> nbBorders = CountBorders(mesh);
  if (!nbBorders) return Fail(kMeshFailure, "rattrap ZylPolySurfaceBorderLoopsExtractor failed");
  PrintInfo("rattrap ZylPolySurfaceBorderLoopsExtractor, nbLoops : ", *nbBorders);
  return kMeshFailure;
}

}  // namespace

ZylQevErrorTypes GetMeshLoops(const ZylIPolyMesh* iMesh, int& oLoopOfMaxX,
                              std::vector<std::vector<ZylMathPoint2D>>& o2DLoops,
                              std::vector<std::vector<ZylMathPoint>>& o3DLoops, std::vector<int>& oMaxXIndices) try {
  if (!iMesh) return kFailure;
  const auto holes = FindHoles(*iMesh);
  if (!holes) return FailHoles(*iMesh);

  // Counts the holes of this call, while the vectors are appended to without being cleared, so it
  // matches their indices only if they come in empty. It stays 0 when there are no holes.
  oLoopOfMaxX = 0;
  double maxX = -ZylMathInfinite;
  for (int hole = 0; hole < std::ssize(*holes); ++hole) {
    std::vector<ZylMathPoint> points;
    std::vector<ZylMathPoint2D> places;
    for (const int vertex : (*holes)[hole]) {
      const auto position = ReadPosition(*iMesh, vertex);
      if (!position) {
        return FailPlainly(kMeshFailure, "ZylQevMeshUtilities::GetMeshLoops : Erreur dans GetVertexPosition ");
      }
      points.push_back(*position);
      places.push_back(PlanView(*position));
    }
    const auto furthest = std::ranges::max_element(points, {}, &ZylMathPoint::x);
    // On a tie the earlier loop stays: largest X values of 4, 9 and 9 give loop 1.
    if (furthest->x > maxX) oLoopOfMaxX = hole;
    maxX = std::max(maxX, furthest->x);
    // Must be worked out before the points are moved into the output below.
    oMaxXIndices.push_back(static_cast<int>(furthest - points.begin()));
    o2DLoops.push_back(std::move(places));
    o3DLoops.push_back(std::move(points));
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::GetMeshLoops");
}

}  // namespace ZylQevMeshUtilities
