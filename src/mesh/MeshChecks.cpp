/*
 * Answers whether a mesh is closed, has no volume, is oriented correctly or is an axis-aligned
 * box. The closed check compares the directions in which triangles run along each edge. The volume
 * and orientation checks settle the simple cases themselves and then leave the shells to
 * FindShellFault, which expects closed ones: the volume check makes sure of that first, while the
 * orientation check leaves it to its caller.
 */
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "mesh/MeshShells.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

constexpr double kNullDiagonal = 1e-10;
constexpr int kBoxVertices = 8;
constexpr int kBoxTriangles = 12;

using FloatPoint = std::array<float, 3>;

/// How much more often the triangles run along the edge than against it.
int EdgeBalance(const ZylIPolyMesh& mesh, int from, int to, const ZylRawCollint& triangles) {
  int balance = 0;
  for (const int triangle : triangles) {
    const auto vertices = ReadTriangle(mesh, triangle);
    // A triangle that cannot be read adds nothing to the balance.
    if (vertices) balance += RunsAlong(*vertices, from, to) - RunsAlong(*vertices, to, from);
  }
  return balance;
}

bool HasTwoValuesOnEachAxis(const std::map<int, FloatPoint>& corners) {
  return std::ranges::all_of(std::array{0, 1, 2}, [&](int axis) {
    std::set<float> values;
    for (const auto& [vertex, corner] : corners) values.insert(corner[axis]);
    return values.size() == 2;
  });
}

// Once each axis is known to have just two values, three corners that share a coordinate lie in
// one face of the box, while a triangle cutting through the inside shares none.
bool LiesInAFace(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) {
  return std::ranges::any_of(std::array{0, 1, 2}, [&](int axis) { return a[axis] == b[axis] && a[axis] == c[axis]; });
}

}  // namespace

bool CheckIsMeshClosed(const ZylIPolyMesh* iMesh, ZylRawCollint* oTriangles) {
  if (!iMesh) return false;
  const auto triangles = ListTriangles(*iMesh);
  if (!triangles) return FailPlainly(false, "GetTriangleIterator failed !!!");

  bool isClosed = true;
  ZylRawCollint around;
  for (const int triangle : *triangles) {
    const auto vertices = ReadTriangle(*iMesh, triangle);
    if (!vertices) return false;
    for (int k = 0; k < 3; ++k) {
      const int from = (*vertices)[k];
      const int to = (*vertices)[NextCorner(k)];
      if (iMesh->GetTriangleNeighborsOfBar(from, to, around) < 0) return false;
      const int balance = EdgeBalance(*iMesh, from, to, around);
      // Two neighbours that agree run the edge in opposite directions, 1 - 1 = 0, and four
      // triangles around one edge may balance too, 2 - 2 = 0. A border edge leaves 1, and two
      // neighbours that disagree leave 2 or -2.
      if (balance == 0) continue;
      // Without a list to fill, the first unbalanced edge settles the answer. With one, the walk
      // goes on to gather the triangles around every such edge.
      if (!oTriangles) return false;
      isClosed = false;
      // A border edge is met once and appends its triangle twice. An edge between two neighbours
      // that disagree is met from both, and appends the pair once each time. Either way each
      // triangle is listed twice for that edge, so callers must expect repeats.
      for (int times = balance % 2 == 0 ? 1 : 2; times > 0; --times) {
        for (const int offender : around) oTriangles->Append(offender);
      }
    }
  }
  return isClosed;
}

bool CheckIsMeshHasANullVolume(const ZylIPolyMesh* iOperand) {
  // A missing mesh counts as having no volume, as does one whose box or triangles cannot be read
  // below. An open mesh does not.
  if (!iOperand) return FailPlainly(true, "CheckIsMeshHasANullVolume : no iOperand!!!");
  ZylMathBox box;
  if (iOperand->GetBoundingBox(box) < 0) {
    return FailPlainly(true, "CheckIsMeshHasANullVolume : error in GetBoundingBox!!!");
  }
  if (box.IsEmpty() || box.GetDiagonal().Norm() < kNullDiagonal) return true;
  // A wide solid may still be flat, such as two triangles back to back. An open surface encloses nothing to measure.
  if (!CheckIsMeshClosed(iOperand, nullptr)) return false;
  const auto mesh = ReadMesh(*iOperand);
  return !mesh || FindShellFault(*mesh) == ShellFault::kFlat;
}

bool CheckIfMeshHasCorrectOrientation(const ZylIPolyMesh* iMesh) {
  if (!iMesh) return false;
  const auto triangles = ListTriangles(*iMesh);
  if (!triangles) return FailPlainly(false, "CheckIfMeshHasCorrectOrientation : error in GetTriangleIterator!!!");

  double volume = 0;
  for (const int triangle : *triangles) {
    const auto points = ReadTrianglePoints(*iMesh, triangle);
    if (!points) return FailPlainly(false, "CheckIfMeshHasCorrectOrientation : error in GetTrianglePoints!!!");
    // The triple product of the corners, in the form that keeps its digits far from the origin.
    volume += Dot(points->front().AsVector(), NormalOf(*points));
  }
  // Written as a negation so that a NaN sum is rejected too. A sum of exactly 0 goes on to the
  // shells.
  if (!(volume >= 0)) return false;
  // The sum hides a cavity turned outwards, an inverted shell beside another, and shells that overlap or nest.
  const auto mesh = ReadMesh(*iMesh);
  // A flat shell passes here, since only kMisplaced counts as wrong orientation. A mesh that
  // cannot be read does not pass.
  return mesh && FindShellFault(*mesh) != ShellFault::kMisplaced;
}

bool IsMeshAnAlignedBox(const ZylIPolyMesh& iMesh) {
  if (iMesh.GetNbTriangles() != kBoxTriangles || iMesh.GetNbVertices() != kBoxVertices) return false;
  const auto vertices = ListVertices(iMesh);
  if (!vertices) return FailPlainly(false, "ZylQevMeshUtilities::IsMeshAnAlignedBox() : no VIterator !!!");

  std::map<int, FloatPoint> corners;
  for (const int vertex : *vertices) {
    const auto p = ReadPosition(iMesh, vertex);
    if (!p) return FailPlainly(false, "GetVertexPosition failed !!!");
    // As floats, coordinates that differ only in the last digits of a double usually become equal,
    // which the exact comparisons of the two helpers depend on.
    corners[vertex] = {static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z)};
  }
  const auto liesInAFace = [&](int triangle) {
    const auto v = ReadTriangle(iMesh, triangle);
    return v && LiesInAFace(corners[(*v)[0]], corners[(*v)[1]], corners[(*v)[2]]);
  };
  const auto triangles = ListTriangles(iMesh);
  return triangles && HasTwoValuesOnEachAxis(corners) && std::ranges::all_of(*triangles, liesInAFace);
}

}  // namespace ZylQevMeshUtilities
