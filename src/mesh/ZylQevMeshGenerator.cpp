/*
 * Appends an oriented box to a mesh as twelve triangles that face outwards, taking the windings
 * from a fixed table and the positions from the box's corners.
 */
#include <zyl/mesh/ZylQevMeshGenerator.h>

#include <algorithm>
#include <array>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

/// Over the corners of a box with right-handed axes, these face outwards.
// clang-format off
constexpr std::array<ZylPolyTriangle, 12> kBoxTriangles{{
    {0, 1, 2}, {3, 2, 1}, {6, 5, 4}, {7, 5, 6},
    {0, 4, 1}, {5, 1, 4}, {2, 3, 6}, {7, 6, 3},
    {0, 2, 4}, {6, 4, 2}, {1, 5, 3}, {7, 3, 5}}};
// clang-format on

}  // namespace

ZylQevErrorTypes ZylQevMeshGenerator::CreateMeshFromOBB(const ZylMathOBB& iBox, ZylIPolyMesh* oMesh) try {
  if (IsNull(oMesh, "oMesh")) return kFailure;
  const std::array<ZylMathPoint, 8> corners = iBox.GetCorners();
  IndexedMesh surface{{corners.begin(), corners.end()}, {kBoxTriangles.begin(), kBoxTriangles.end()}};

  // A negative triple product means left-handed axes, for which the table's windings would face
  // inwards. Axes x, y and -z give -1, so every triangle is reversed.
  const auto& [first, second, third] = iBox.GetAxes();
  if (Dot(Cross(first, second), third) < 0) {
    for (ZylPolyTriangle& triangle : surface.triangles) std::ranges::reverse(triangle);
  }
  // The mesh is finished only if the append succeeded; a failure of either gives the same error.
  return AppendMesh(surface, *oMesh) < 0 || oMesh->Finish() < 0 ? kMeshFailure : kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshGenerator::CreateMeshFromOBB");
}
