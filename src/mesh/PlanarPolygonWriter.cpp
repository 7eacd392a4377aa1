/*
 * Turns planar polygons, given as loops of points, into mesh triangles. A single loop of three
 * points passes straight through; other polygons are projected into their plane, triangulated in
 * 2D and led back to their original points by vertex number, so no corner is recomputed from flat
 * coordinates. All triangles are gathered before the first one is written to the mesh. A failing
 * polygon or triangle does not stop the rest, and the last error is returned. Loops of plain
 * coordinates take the same path, once points and a plane have been made for them.
 */
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/Boundary.h"
#include "mesh/TriangleWriter.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

using Loops = std::deque<std::deque<ZylQevBSPPoint*>>;

constexpr const char* kWriteMeshLine = "[i] ZylQevPlaneBasedPolyhedronExporter::WriteMesh ";

struct Triangle {
  // Borrowed from the polygons, whose points must stay alive until the triangles are written.
  std::array<const ZylQevBSPPoint*, 3> corners;
  bool reversed;
};

bool IsTriangle(const Loops& loops) { return loops.size() == 1 && loops.front().size() == 3; }

bool HasNullPoint(const Loops& loops) {
  return std::ranges::any_of(loops, [](const auto& loop) { return std::ranges::count(loop, nullptr) > 0; });
}

ZylQevErrorTypes FailLoop(const char* reason) {
  PrintError(reason);
  return Fail(kLoopRefused, "ZylQevPlaneBasedPolyhedronExporter LoopAdder Failed ", static_cast<int>(kLoopRefused));
}

/// Draws the loops as one face in the frame of their plane; `sources` gets the point behind each vertex.
ZylQevErrorTypes DrawFace(const Loops& loops, const ZylMathPlane& frame, ZylPolyPolygon2D& polygon,
                          std::vector<const ZylQevBSPPoint*>& sources) {
  for (const auto& points : loops) {
    ZylPolyPolygon2D::Loop loop;
    for (const ZylQevBSPPoint* point : points) {
      const std::optional<int> vertex = polygon.AddVertex(frame.Project(point->GetApproximatedPoint()));
      if (!vertex) return Fail(kMeshFailure, "AddVertex failed to build Polygon2DToTriangulate");
      loop.push_back(*vertex);
      // Grows in step with the polygon's vertices, so that a vertex number serves as an index
      // here. This needs a polygon that starts empty.
      sources.push_back(point);
    }
    // The first loop makes face 0 and every later one is a hole in it, so the outer loop must come
    // first.
    const bool added = polygon.GetFaces().empty() ? polygon.AddFace(std::move(loop)).has_value()
                                                  : polygon.AddInnerLoop(0, std::move(loop));
    if (!added) return FailLoop("error in ZylPolyPolygonTools2D::AddLoop");
  }
  return kSuccess;
}

ZylQevErrorTypes AppendTriangles(const PlanarPolygon& polygon, std::vector<Triangle>& triangles) {
  const auto& [loops, plane, orientation] = polygon;
  // Must come first, since the steps below read the points without testing them.
  if (HasNullPoint(loops)) return Fail(kMeshFailure, "itBSPPts3D not found in EvaluatedPoint3D");
  // Three points need no projection, so a triangle is taken even where the polygon has no plane.
  if (IsTriangle(loops)) {
    triangles.push_back({{loops[0][0], loops[0][1], loops[0][2]}, orientation < 0});
    return kSuccess;
  }
  // Without a plane or a first point there is nothing to project; this counts as success and adds
  // no triangle.
  if (!plane || loops.empty() || loops.front().empty()) return kSuccess;

  ZylPolyPolygon2D flat;
  std::vector<const ZylQevBSPPoint*> sources;
  // The frame sits at the polygon's first point, and only the normal is taken from the plane.
  const ZylMathPlane frame(loops[0][0]->GetApproximatedPoint(), plane->GetNormalVector());
  if (const auto error = DrawFace(loops, frame, flat, sources)) return error;
  // Works in place: from here on each face of `flat` is read as one triangle.
  if (const auto error = TriangulationPolyPolyg2D({}, &flat)) return error;
  for (const ZylPolyPolygon2D::Face& face : flat.GetFaces()) {
    const ZylPolyPolygon2D::Loop& loop = face.loops.front();
    triangles.push_back({{sources[loop[0]], sources[loop[1]], sources[loop[2]]}, orientation < 0});
  }
  return kSuccess;
}

}  // namespace

ZylQevErrorTypes WriteMeshGeneric(ZylIPolyMesh* ioMesh, const std::deque<PlanarPolygon>& iPolygons) try {
  if (IsNull(ioMesh, "ioMesh")) return kFailure;
  Stopwatch phase;
  std::vector<const PlanarPolygon*> ordered;
  ordered.reserve(iPolygons.size());
  for (const PlanarPolygon& polygon : iPolygons) ordered.push_back(&polygon);
  // Ready triangles go ahead of the polygons that need triangulating, and each group keeps its
  // input order. Only pointers move, so no polygon is copied.
  std::ranges::stable_partition(ordered,
                                [](const PlanarPolygon* polygon) { return IsTriangle(std::get<Loops>(*polygon)); });
  const float buildPointSeconds = phase.Lap();

  ZylQevErrorTypes result = kSuccess;
  std::vector<Triangle> triangles;
  for (const PlanarPolygon* polygon : ordered) {
    // The loop goes on after an error, so the other polygons still reach the mesh.
    if (const auto error = AppendTriangles(*polygon, triangles)) result = error;
  }
  const float triangulationSeconds = phase.Lap();

  TriangleWriter<const ZylQevBSPPoint*> writer(*ioMesh, [](auto* point) { return point->GetApproximatedPoint(); });
  for (const auto& [corners, reversed] : triangles) {
    // Any outcome but a written triangle counts as a failure, and replaces an error kept from the
    // triangulation.
    if (writer.Write(corners, reversed) != WriteOutcome::kWritten) result = kMeshFailure;
  }

  PrintLine(kWriteMeshLine, "Nb Polygons counted : ", iPolygons.size());
  PrintLine(kWriteMeshLine, "Export time TimerBuildPoint = ", buildPointSeconds);
  PrintLine(kWriteMeshLine, "Export time TimerTriangulation = ", triangulationSeconds);
  PrintLine(kWriteMeshLine, "Export time TimerComputeMesh = ", phase.Seconds());
  return result;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::WriteMeshGeneric");
}

ZylQevErrorTypes CreateMeshFromLoops(ZylIPolyMesh*& oMesh, const std::deque<std::deque<ZylMathPoint>>& iLoops,
                                     const ZylMathPlane& iPlane) try {
  // Owns the points, while `loops` holds bare pointers to them, so it must last until the mesh is
  // written. Growing this vector moves the references but not the points.
  std::vector<Ref<ZylQevBSPPoint>> points;
  Loops loops;
  for (const auto& positions : iLoops) {
    loops.emplace_back();
    for (const ZylMathPoint& position : positions) {
      // One coordinate that is infinite or not a number ends the call before a mesh is made, and
      // `oMesh` keeps its value.
      if (!position.IsFinite()) {
        return Fail(kFailure, "ZylQevMeshUtilities::CreateMeshFromLoops : Error in ZylQevBSPPointNS::CreatePoint ");
      }
      points.push_back(Adopt(ZylQevBSPPointNS::CreatePoint(position)));
      loops.back().push_back(points.back().get());
    }
  }

  const ZylMathVector normal = iPlane.GetNormal();
  // The plane goes through the origin, whatever the position of `iPlane`. That is enough, as
  // AppendTriangles reads only its normal.
  const Ref<ZylQevBSPPlane> plane = Adopt(ZylQevBSPPlaneNS::CreateCartesianPlane(normal.x, normal.y, normal.z, 0));
  if (!plane) {
    return Fail(kFailure,
                "ZylQevMeshUtilities::CreateMeshFromLoops : Error in ZylQevBSPPlaneNS::CreateCartesianPlane ");
  }
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  // The orientation 1 is not negative, so no triangle is marked as reversed.
  const ZylQevErrorTypes result = WriteMeshGeneric(mesh.get(), {{std::move(loops), plane.get(), 1}});
  // The mesh is handed over even when the result is an error, with whatever triangles could be
  // written.
  oMesh = mesh.detach();
  return result;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::CreateMeshFromLoops");
}

}  // namespace ZylQevMeshUtilities
