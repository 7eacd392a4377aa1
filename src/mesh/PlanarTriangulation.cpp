/*
 * Cuts flat polygons into triangles and writes the result out as a 3D mesh. One entry point
 * triangulates a polygon in place, one lays an already triangulated polygon at height zero, and
 * one spans a strip between two wires by unrolling both into a plane, triangulating there and
 * putting the triangles back on the wires' own points. The last two share `WriteFaces`, which
 * numbers vertices through a `TriangleWriter`. A mesh made here is handed to the caller once it is
 * fully written, so on failure the caller's pointer stays as it was.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <vector>

#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/Boundary.h"
#include "mesh/TriangleWriter.h"
#include "platform/mesh/Orientation.h"
#include "platform/polygon2d/Triangulation.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

/// Adds the faces of a triangulated polygon to the mesh, each vertex at the position that `locate` gives for it.
ZylQevErrorTypes WriteFaces(const ZylPolyPolygon2D& polygon, const TriangleWriter<int>::Locator& locate,
                            ZylIPolyMesh& mesh) {
  TriangleWriter<int> writer(mesh, locate);
  for (const ZylPolyPolygon2D::Face& face : polygon.GetFaces()) {
    // Only the first three vertices of the first loop are read, so each face must already be a
    // triangle without holes.
    const ZylPolyPolygon2D::Loop& loop = face.loops.front();
    const WriteOutcome outcome = writer.Write({loop[0], loop[1], loop[2]});
    if (outcome == WriteOutcome::kVertexRefused) return Fail(kMeshFailure, "AddVertex failed !!! ");
    if (outcome != WriteOutcome::kWritten) return Fail(kMeshFailure, "AddTriangle failed !!!");
  }
  return kSuccess;
}

/// Adds the wire unrolled into a vertical plane: each point at its height and its distance along the plan view.
bool AddDeveloped(const std::vector<ZylMathPoint>& wire, ZylPolyPolygon2D& polygon) {
  double length = 0;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    // Points (0, 0, 5) and (3, 4, 6) land at (0, 5) and (5, 6). A vertical stretch adds no length,
    // so its points differ in height alone.
    if (i > 0) length += PlanView(wire[i]).DistanceTo(PlanView(wire[i - 1]));
    if (!polygon.AddVertex({length, wire[i].z})) return Fail(false, "AddVertex failed");
  }
  return true;
}

}  // namespace

ZylQevErrorTypes TriangulationPolyPolyg2D(const ZylPolyExactArithmetic& /*iArithmetic*/,
                                          ZylPolyPolygon2D* iPolygon2DToTriangulate) try {
  if (IsNull(iPolygon2DToTriangulate, "iPolygon2DToTriangulate")) return kFailure;
  // The polygon itself is changed: callers read the triangles from its faces afterwards.
  const TriangulationError error = Triangulate(*iPolygon2DToTriangulate);
  if (error == TriangulationError::kNone) return kSuccess;
  return Fail(kMeshFailure, "Triangulator Failed :-( Error Code=", static_cast<int>(error));
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::TriangulationPolyPolyg2D");
}

ZylQevErrorTypes Compute3DMeshFromTriangulatedPolyg2D(const ZylPolyPolygon2D* iTriangulatedPolygon,
                                                      ZylIPolyMesh*& ioMesh) try {
  if (!iTriangulatedPolygon) return Fail(kFailure, "Compute3DMeshFromPolyg2D iTriangulatedPolygon is NULL");
  if (!iTriangulatedPolygon->IsTriangular()) {
    return Fail(kUnresolved, "Compute3DMeshFromPolyg2D iTriangulatedPolygon has not been triangulated");
  }
  const std::vector<ZylMathPoint2D>& places = iTriangulatedPolygon->GetVertices();
  const auto locate = [&](int vertex) { return ZylMathPoint{places[vertex].x, places[vertex].y, 0}; };
  // Triangles are added to the mesh given, and those written before a failure stay in it.
  if (ioMesh) return WriteFaces(*iTriangulatedPolygon, locate, *ioMesh);

  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  if (const auto error = WriteFaces(*iTriangulatedPolygon, locate, *mesh)) return error;
  ioMesh = mesh.detach();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::Compute3DMeshFromTriangulatedPolyg2D");
}

ZylQevErrorTypes CreateMeshFrom2Wires(const std::array<std::vector<ZylMathPoint>, 2>& iWires,
                                      ZylIPolyMesh*& oMesh) try {
  const auto& [first, second] = iWires;
  if (first.empty() || second.empty()) return Fail(kToleranceTooTight, "Input Polyline is Empty!!!");

  ZylPolyPolygon2D strip;
  ZylPolyPolygon2D::Loop outline(first.size() + second.size());
  std::iota(outline.begin(), outline.end(), 0);
  // The outline runs forth along the first wire and back along the second: with 3 and 2 points, 0
  // 1 2 3 4 becomes 0 1 2 4 3.
  std::reverse(outline.begin() + std::ssize(first), outline.end());
  // The first wire must go in before the second, since `outline` and `points` both number the
  // vertices in that order.
  if (!AddDeveloped(first, strip) || !AddDeveloped(second, strip) || !strip.AddFace(outline)) {
    return Fail(kFaceFailure, "Polygon AddFace Failed");
  }
  if (const auto error = TriangulationPolyPolyg2D({}, &strip)) return error;

  std::vector<ZylMathPoint> points = first;
  points.insert(points.end(), second.begin(), second.end());
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  // The triangles are found in the unrolled plane, but each vertex number picks its original point
  // from `points`.
  if (const auto error = WriteFaces(strip, [&](int vertex) { return points[vertex]; }, *mesh)) return error;
  oMesh = mesh.detach();
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::CreateMeshFrom2Wires");
}

}  // namespace ZylQevMeshUtilities
