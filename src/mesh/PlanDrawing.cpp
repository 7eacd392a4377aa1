/*
 * Draws mesh triangles in plan view as vertices and bars of a 2D polygon, merging vertices that
 * fall within 0.001 of each other. A mesh vertex met before reuses its drawn vertex; otherwise a
 * grid of cells is searched for a near one, and a new vertex is added only where none is found.
 * The caller's two point lists each gain one entry with every vertex added, so the new entries
 * stay in step. Vertices that the polygon held beforehand take no part in the merging.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/container/static_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

ZylQevErrorTypes FailDrawing(std::string_view reason) {
  return FailPlainly(kMeshFailure, "ZylQevMeshUtilities::MeshToPolygon2D : ", reason);
}

/// Draws triangles into a polygon, with one vertex for the mesh vertices that fall together in plan view.
class PlanDrawing {
 public:
  // Only references are kept, so the mesh, the polygon and both lists must outlive the object.
  PlanDrawing(const ZylIPolyMesh& mesh, ZylPolyPolygon2D& polygon, std::vector<ZylMathPoint2D>& places,
              std::vector<ZylMathPoint>& sources)
      : m_Mesh(mesh), m_Polygon(polygon), m_Places(places), m_Sources(sources) {}

  ZylQevErrorTypes Draw(int triangle) {
    const auto vertices = ReadTriangle(m_Mesh, triangle);
    if (!vertices) return FailDrawing("error in getting triangle");
    boost::container::static_vector<int, 3> corners;
    for (const int k : {1, 2, 0}) {
      if (const auto error = Place((*vertices)[k])) return error;
      const int corner = m_Drawn[(*vertices)[k]];
      // Corners that merged count once: drawn vertices 4, 4, 7 leave the two corners 4 and 7.
      if (std::ranges::find(corners, corner) == corners.end()) corners.push_back(corner);
    }
    // Three corners give a closed ring of bars. Two give the same bar both ways, 4 to 7 and 7 to
    // 4, and a triangle that shrank to one point gives none.
    for (std::size_t k = 0; corners.size() > 1 && k < corners.size(); ++k) {
      m_Polygon.AddBar(corners[k], corners[(k + 1) % corners.size()]);
    }
    return kSuccess;
  }

 private:
  // The square of 0.001, which saves a square root for each comparison.
  static constexpr double kSquareMergeDistance = 1e-6;
  /// Above the merge distance, so that points that merge lie in cells that touch.
  static constexpr double kCellSize = 2e-3;

  using Cell = std::pair<double, double>;

  // Rounding down keeps the cells equally wide on both sides of zero: -0.001 falls in cell -1 and
  // 0.001 in cell 0, where truncation would put both in 0.
  static Cell CellOf(const ZylMathPoint2D& p) { return {std::floor(p.x / kCellSize), std::floor(p.y / kCellSize)}; }

  ZylQevErrorTypes Place(int vertex) {
    if (m_Drawn.contains(vertex)) return kSuccess;
    const auto position = ReadPosition(m_Mesh, vertex);
    if (!position) return FailDrawing("GetVertexPosition failed !!!");
    const ZylMathPoint2D place = PlanView(*position);
    std::optional<int> drawn = FindNear(place);
    if (!drawn) {
      drawn = m_Polygon.AddVertex(place);
      if (!drawn) return FailDrawing("AddVertex failed !!!");
      m_Cells[CellOf(place)].push_back(*drawn);
      m_Places.push_back(place);
      m_Sources.push_back(*position);
    }
    m_Drawn[vertex] = *drawn;
    return kSuccess;
  }

  // Looks in the point's own cell first, then in the eight around it, and takes the first vertex
  // near enough, not the nearest. Drawn vertices do not move, so merging does not creep: of points
  // at 0, 0.0008 and 0.0016 on a line, the second joins the first, and the third is too far from
  // it and gets its own vertex.
  std::optional<int> FindNear(const ZylMathPoint2D& place) const {
    const auto [column, row] = CellOf(place);
    for (const int right : {0, -1, 1}) {
      for (const int up : {0, -1, 1}) {
        const auto cell = m_Cells.find({column + right, row + up});
        if (cell == m_Cells.end()) continue;
        for (const int drawn : cell->second) {
          if ((m_Polygon.GetVertices()[drawn] - place).SquareNorm() <= kSquareMergeDistance) return drawn;
        }
      }
    }
    return std::nullopt;
  }

  const ZylIPolyMesh& m_Mesh;
  ZylPolyPolygon2D& m_Polygon;
  std::vector<ZylMathPoint2D>& m_Places;
  std::vector<ZylMathPoint>& m_Sources;
  // The polygon vertex of each mesh vertex placed so far; several mesh vertices may share one.
  boost::unordered_flat_map<int, int> m_Drawn;
  boost::unordered_flat_map<Cell, boost::container::small_vector<int, 2>> m_Cells;
};

}  // namespace

ZylQevErrorTypes MeshToPolygon2D(const ZylIPolyMesh* iMesh, ZylPolyPolygon2D*& ioPolygon,
                                 std::vector<ZylMathPoint2D>& oPoints2D, std::vector<ZylMathPoint>& oPoints3D,
                                 const std::vector<int>* iTriangles) try {
  if (!iMesh || !ioPolygon) return kFailure;
  // A null list stands for the whole mesh, while an empty one draws nothing.
  const auto triangles = iTriangles ? std::optional(*iTriangles) : ListTriangles(*iMesh);
  if (!triangles) return FailDrawing("error in getting triangle iterator");
  PlanDrawing drawing(*iMesh, *ioPolygon, oPoints2D, oPoints3D);
  for (const int triangle : *triangles) {
    // What was drawn before the error stays in the polygon and in the lists.
    if (const auto error = drawing.Draw(triangle)) return error;
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::MeshToPolygon2D");
}

ZylQevErrorTypes MeshToPolygon2D(const ZylIPolyMesh* iMesh, ZylPolyPolygon2D*& ioPolygon,
                                 const std::vector<int>* iTriangles) {
  std::vector<ZylMathPoint2D> places;
  std::vector<ZylMathPoint> sources;
  return MeshToPolygon2D(iMesh, ioPolygon, places, sources, iTriangles);
}

}  // namespace ZylQevMeshUtilities
