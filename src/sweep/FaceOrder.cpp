/*
 * Sorts the faces of a polyhedron in place by how much their normals advance along the move, then
 * by their height along the axis.
 */
#include "sweep/FaceOrder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

namespace zyl {
namespace {

/// Faces whose normals advance alike within this count as equals, whatever the rounding of their planes.
constexpr double kAdvanceStep = 1e-4;

}  // namespace

void PutLastingFacesFirst(ZylQevBSPPolyhedron& sweep, const ZylMathVector& move, const ZylMathVector& axis) {
  const ZylMathVector direction = move.Normalized();
  const std::vector<OrientedPolygon> faces = sweep.GetAllPolygonsAndOrientations();
  std::vector<std::tuple<double, double, std::size_t>> ranks;
  ranks.reserve(faces.size());
  for (const auto& [polygon, orientation] : faces) {
    const ZylMathVector normal = polygon->GetSupportingPlane()->GetNormalVector() * orientation;
    // Advances of 0.00004 and 0 both round to step 0, so height decides between them. The index
    // comes last and keeps equal faces in their former order.
    ranks.emplace_back(std::round(std::abs(Dot(normal, direction)) / kAdvanceStep), Dot(normal, axis), ranks.size());
  }
  std::ranges::sort(ranks);
  // `faces` is a separate list, so overwriting the polyhedron's entries loses none.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    std::tie(sweep.GetPolygons()[i], sweep.GetPolygonsOrientations()[i]) = faces[std::get<std::size_t>(ranks[i])];
  }
}

}  // namespace zyl
