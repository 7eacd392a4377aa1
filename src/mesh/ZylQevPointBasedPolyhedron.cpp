/*
 * Collects BSP polygons, boxes and triangle meshes in one list of points and one list of polygons
 * that refer to the points by index. Each insertion appends to both lists, so indices handed out
 * earlier stay valid. FillOutput passes the lists to an exporter without changing them, so several
 * exporters can be fed from the same content.
 */
#include <zyl/mesh/ZylQevPointBasedPolyhedron.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPPointBuilder.h>

#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr double kQuickEvalThreshold = 0.01;
/// A random component stays below this.
constexpr int kComponentLimit = 255;

/// The box's corners in the order in which they are added, and its faces as positions in that order.
constexpr std::array kCubeCorners{0, 2, 1, 3, 4, 6, 5, 7};
// Positions pass through kCubeCorners: the first face, {0, 2, 3, 1}, joins box corners 0, 1, 3 and
// 2.
constexpr std::array<std::array<std::uint64_t, 4>, 6> kCubeFaces{
    {{0, 2, 3, 1}, {0, 4, 6, 2}, {0, 1, 5, 4}, {7, 6, 4, 5}, {7, 3, 2, 6}, {7, 5, 1, 3}}};

ZylMathPoint Evaluate(const ZylQevBSPPoint& point) {
  ZylQevBSPPointBuilder builder(point);
  builder.SetMaxErrorThresholdForQuickEval(kQuickEvalThreshold);
  bool failed = false;
  bool wasQuick = false;
  builder.Run(failed, wasQuick);
  ZylMathPoint position;
  builder.GetResult(position);
  return position;
}

void PrintMeshFailure(const char* reason) { PrintLine("ZylQevPointBasedPolyhedron::InsertPolyMesh : ", reason); }

}  // namespace

// The seed is the time in seconds and belongs to the whole process, so objects built within one
// second start the same sequence of colours.
ZylQevPointBasedPolyhedron::ZylQevPointBasedPolyhedron() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

void ZylQevPointBasedPolyhedron::InsertBSPPolygon(ZylQevBSPPolygon* iPolygon, bool iReverse,
                                                  Attributes* /*iAttributes*/) {
  if (!iPolygon) ZylFatalErrorSimple("iPolygon != NULL");
  // Polygons with the same supporting plane share one colour, which is drawn when the plane is
  // first met.
  const auto [planeColor, isNew] = m_PlaneColors.try_emplace(Share(iPolygon->GetSupportingPlane()));
  if (isNew) planeColor->second = GenerateNewColor();

  PolygonIndices_t polygon{{}, planeColor->second, iPolygon->GetAttribute().index};
  // Points are not shared here: a vertex where two polygons meet is stored once for each. Null
  // vertices are skipped.
  for (const ZylQevBSPPoint* vertex : iPolygon->GetVertices()) {
    if (vertex) polygon.indices.push_back(AddPoint(Evaluate(*vertex)));
  }
  // Reversing the order of the corners turns the polygon to face the other way.
  if (iReverse) std::ranges::reverse(polygon.indices);
  m_Polygons.push_back(std::move(polygon));
}

void ZylQevPointBasedPolyhedron::InsertBSPPolyhedron(ZylQevBSPPolyhedron* iPolyhedron, Attributes* iAttributes) {
  if (!iPolyhedron) ZylFatalErrorSimple("iPolyhedron != NULL");
  for (const auto& [polygon, orientation] : iPolyhedron->GetAllPolygonsAndOrientations()) {
    // Polygons of unknown orientation are left out. Those that do not face outwards are reversed,
    // so the whole boundary ends up facing one way.
    if (orientation != kUnknownOrientation) InsertBSPPolygon(polygon, orientation != kOutward, iAttributes);
  }
}

void ZylQevPointBasedPolyhedron::InsertCube(const ZylMathOBB& iBox) {
  // Must be read before the corners are added, as it shifts the face table to their place in the
  // list. With 10 points present, the face {7, 6, 4, 5} becomes {17, 16, 14, 15}.
  const std::uint64_t first = m_Points.size();
  const auto corners = iBox.GetCorners();
  for (const int corner : kCubeCorners) AddPoint(corners[corner]);
  for (const auto& [a, b, c, d] : kCubeFaces) m_Polygons.push_back({{first + a, first + b, first + c, first + d}});
}

void ZylQevPointBasedPolyhedron::InsertPolyMesh(const ZylIPolyMesh* iMesh) {
  if (!iMesh) return PrintMeshFailure("no iMesh !!!");
  const auto triangles = ListTriangles(*iMesh);
  if (!triangles) return PrintMeshFailure("unable to get triangle iterator !!!");

  // Maps the mesh's vertex numbers to point indices, so a vertex used by several triangles is
  // stored once. The map lasts for one call, so inserting the same mesh again stores its points
  // again.
  boost::unordered_flat_map<int, std::uint64_t> indices;
  for (const int triangle : *triangles) {
    const auto vertices = ReadTriangle(*iMesh, triangle);
    // Triangles read before a failure stay in the lists.
    if (!vertices) return PrintMeshFailure("error in GetTriangle!!!");
    PolygonIndices_t polygon;
    for (const int vertex : *vertices) {
      if (!indices.contains(vertex)) {
        const auto position = ReadPosition(*iMesh, vertex);
        if (!position) return PrintMeshFailure("error in GetVertexPosition !!!");
        indices[vertex] = AddPoint(*position);
      }
      polygon.indices.push_back(indices[vertex]);
    }
    m_Polygons.push_back(std::move(polygon));
  }
}

void ZylQevPointBasedPolyhedron::FillOutput(ZylQevPointBasedPolyhedronExporter* iExporter) const {
  if (iExporter) iExporter->Run(m_Points, m_Polygons);
}

ZylQevTypes::Color ZylQevPointBasedPolyhedron::GenerateNewColor() {
  const auto draw = [] { return static_cast<std::uint8_t>(std::rand() % kComponentLimit); };
  return {draw(), draw(), draw(), ZylQevTypes::Color::kOpaque};
}

std::uint64_t ZylQevPointBasedPolyhedron::AddPoint(const ZylMathPoint& point) {
  m_Points.push_back(point);
  return m_Points.size() - 1;
}
