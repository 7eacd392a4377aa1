/*
 * Converts a triangle mesh into a polyhedron described by planes, with one polygon for each
 * triangle that has an area. A polygon lies on its triangle's plane and is bounded by three edge
 * planes, and each vertex is the point where the support and two edge planes meet. `Run` first
 * drops triangles of no area, then computes the triangle planes, and then builds the polygons, in
 * that order, because the edge planes are tilted by the triangles' normals. Triangles that meet at
 * a bar or a vertex share its plane or point through `m_Bars` and `m_VertexPoints`.
 */
#include "mesh/ZylQevCoplanarTriangleMerger.h"

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/Boundary.h"
#include "geometry/Interning.h"
#include "mesh/TrianglesOfNoArea.h"
#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace {

/// The operation by which hosts know the converter's error lines.
constexpr std::string_view kRun = "ZylQevMeshToBSPConverter::Run";

/// Two triangles whose unit normals add up to no more than this are folded back upon each other.
constexpr double kFoldedNormalSum = 1e-4;

}  // namespace

ZylQevMeshToBSPConverter* ZylCreateInstanceOfBrepToBSPConverter(const ZylIPolyMesh* iMesh,
                                                                ZylQevBSPObjectFactory* /*iFactory*/) {
  try {
    return new ZylQevCoplanarTriangleMerger(iMesh);
  } catch (...) {
    return FailPlainly(nullptr, "ZylCreateInstanceOfBrepToBSPConverter : @@@@@ Exception caught");
  }
}

// A null mesh leaves the converter with an empty one. A failed copy throws, which the creating
// function above turns into a null answer.
ZylQevCoplanarTriangleMerger::ZylQevCoplanarTriangleMerger(const ZylIPolyMesh* iMesh) {
  if (!iMesh) return;
  std::optional<IndexedMesh> copy = ReadMesh(*iMesh);
  if (!copy) throw std::runtime_error("error in mesh copier !!!");
  m_Mesh = std::move(*copy);
}

ZylQevErrorTypes ZylQevCoplanarTriangleMerger::Run(ZylQevBSPPolyhedron*& oPolyhedron) try {
  // Tessellated parts often hold triangles of no area, which have no plane to convert.
  const std::optional<std::size_t> nbLeftOut = LeaveOutTrianglesOfNoArea(m_Mesh);
  if (!nbLeftOut) {
    return Fail(kInvalidArgument, "The mesh holds triangles of no area that cannot be left out of a closed solid");
  }
  if (*nbLeftOut) PrintInfo("ZylQevCoplanarTriangleMerger::Run : ", *nbLeftOut, " triangles of no area left out");
  Stopwatch watch;
  // Planes are keyed by a triangle's index, so no triangle may be removed or moved after this.
  ComputeAllTrianglePlanes();
  PrintInfo("ZylQevCoplanarTriangleMerger::ComputeAllTrianglePlanes took ", watch.Lap(), " seconds");

  // Set before the outcome is known: if a triangle proves degenerate, the caller still receives
  // the polygons added before it.
  oPolyhedron = new ZylQevBSPPolyhedron;
  const ZylQevErrorTypes result = RunOnlyTriangles(*oPolyhedron);
  PrintInfo("ZylQevCoplanarTriangleMerger::RunOnlyTriangles took ", watch.Lap(), " seconds");
  return result;
} catch (...) {
  return AnswerCurrentException(kFailure, InFunction(kRun, kRun));
}

void ZylQevCoplanarTriangleMerger::ComputeAllTrianglePlanes() {
  m_TrianglePlanes.reserve(m_Mesh.triangles.size());
  for (int triangle = 0; triangle < std::ssize(m_Mesh.triangles); ++triangle) {
    const auto [a, b, c] = m_Mesh.PointsOf(m_Mesh.triangles[triangle]);
    m_TrianglePlanes[triangle] = PlaneOfPoints(a, b, c);
  }
}

ZylQevErrorTypes ZylQevCoplanarTriangleMerger::RunOnlyTriangles(ZylQevBSPPolyhedron& polyhedron) {
  m_VertexPoints.assign(m_Mesh.points.size(), nullptr);
  m_Bars.clear();
  // Every bar must know all its triangles before the first polygon is made. GetEdgePlane fixes the
  // shared plane at its first use, and GetTilt would otherwise see one triangle where there are
  // two.
  for (int triangle = 0; triangle < std::ssize(m_Mesh.triangles); ++triangle) {
    const ZylPolyTriangle& vertices = m_Mesh.triangles[triangle];
    for (int k = 0; k < 3; ++k) m_Bars[BarKey(vertices[k], vertices[NextCorner(k)])].triangles.push_back(triangle);
  }

  polyhedron.Reserve(m_Mesh.triangles.size());
  for (int triangle = 0; triangle < std::ssize(m_Mesh.triangles); ++triangle) {
    Ref<ZylQevBSPPolygon> polygon = MakePolygon(triangle);
    if (!polygon) return Fail(kFailure, "triangle ", triangle, " is degenerate");
    polyhedron.AddAPolygon(std::move(polygon), kOutward);
  }
  return kSuccess;
}

/// Null when the planes of the triangle do not define its vertices.
Ref<ZylQevBSPPolygon> ZylQevCoplanarTriangleMerger::MakePolygon(int triangle) {
  const std::array edges{GetEdgePlane(triangle, 0), GetEdgePlane(triangle, 1), GetEdgePlane(triangle, 2)};
  if (!edges[0] || !edges[1] || !edges[2]) return nullptr;

  ZylQevBSPPlane* const support = m_TrianglePlanes[triangle].get();
  Ref<ZylQevBSPPolygon> polygon = MakeRef<ZylQevBSPPolygon>(support, edges.size());
  for (int k = 0; k < 3; ++k) {
    const int next = NextCorner(k);
    // Edge k ends where the next edge starts: edges 0 and 1 meet at corner 1. The first triangle
    // to reach a mesh vertex creates its point, and later ones reuse that object without
    // intersecting their own planes.
    Ref<ZylQevBSPPoint>& end = m_VertexPoints[m_Mesh.triangles[triangle][next]];
    bool planesMeet = true;
    if (!end) end = Adopt(ZylQevBSPPointNS::CreatePoint(support, edges[k].get(), edges[next].get(), planesMeet));
    if (!planesMeet) return nullptr;
    // A shared edge plane was built from the corner order of whichever triangle asked first, so no
    // orientation is claimed here.
    polygon->AddEdge(edges[k].get(), kUnknownOrientation, end.get());
  }
  return polygon;
}

/// A plane that cuts the triangle's own along the edge from a corner to the next: the one that the edge's triangles
/// share, where that serves. Null when there is none, as for a triangle without area.
Ref<ZylQevBSPPlane> ZylQevCoplanarTriangleMerger::GetEdgePlane(int triangle, int corner) {
  const ZylPolyTriangle& vertices = m_Mesh.triangles[triangle];
  const int from = vertices[corner];
  const int to = vertices[NextCorner(corner)];
  // An apex on the triangle's own plane would make the edge plane coincide with it, leaving no
  // line of intersection.
  const auto cutsSupport = [&, points = m_Mesh.PointsOf(vertices)](const EdgePlane& edge) {
    return edge.apex.IsFinite() && Orient(points[0], points[1], points[2], edge.apex) != 0;
  };

  Bar& bar = m_Bars[BarKey(from, to)];
  if (!bar.shared.plane) bar.shared = ComputeEdgePlane(from, to, GetTilt(bar));
  if (cutsSupport(bar.shared)) return bar.shared.plane;
  // This fallback is not stored in the bar, so the other triangles there still try the shared
  // plane.
  const EdgePlane own = ComputeEdgePlane(from, to, GetUnitNormal(triangle));
  return cutsSupport(own) ? own.plane : nullptr;
}

ZylQevCoplanarTriangleMerger::EdgePlane ZylQevCoplanarTriangleMerger::ComputeEdgePlane(
    int from, int to, const ZylMathVector& tilt) const {
  const ZylMathPoint& a = m_Mesh.points[from];
  const ZylMathPoint& b = m_Mesh.points[to];
  // Run catches this and answers kFailure.
  if (a == b) {
    PrintLine("ZylQevCoplanarTriangleMerger::RunOnlyTriangles : error in computing edge plane !!!");
    throw std::runtime_error(" error in computing edge plane ");
  }
  // Scaling by half the length keeps the apex in proportion to the edge. From (0,0,0) to (4,0,0)
  // with tilt (0,0,1), it is (2,0,2), and the plane is y = 0.
  const ZylMathPoint apex = Midpoint(a, b) + tilt * (a.DistanceTo(b) / 2);
  return {PlaneOfPoints(a, b, apex), apex};
}

/// The direction away from the solid at a bar.
ZylMathVector ZylQevCoplanarTriangleMerger::GetTilt(const Bar& bar) const {
  const ZylMathVector first = GetUnitNormal(bar.triangles.front());
  // A border bar, or one with three or more triangles, takes the normal of the first triangle
  // registered.
  if (bar.triangles.size() != 2) return first;
  const ZylMathVector sum = first + GetUnitNormal(bar.triangles.back());
  // Normals (0,0,1) and (1,0,0) give (1,0,1), halfway between them. Opposite normals cancel out
  // and leave no direction, so the first serves alone.
  return sum.Norm() > kFoldedNormalSum ? sum : first;
}

ZylMathVector ZylQevCoplanarTriangleMerger::GetUnitNormal(int triangle) const {
  return m_TrianglePlanes.at(triangle)->GetNormalVector().Normalized();
}
