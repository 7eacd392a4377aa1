/*
 * Decides from a program's plain data whether a point ends up as material, as a second answer to
 * hold against a simulated stock. The constructor turns each operation's tool into half-spaces;
 * IsMaterial starts from the blank and replays the operations in order, testing the point against
 * each moving tool. The program is held by reference and paired with the facets by index, so it
 * must outlive the oracle and keep its operations.
 */
#include "stock/ProgramOracle.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "support/Meshes.h"

namespace zyl::test {

int WindingNumber(const IndexedMesh& mesh, const ZylMathPoint& point) {
  int winding = 0;
  for (const ZylPolyTriangle& triangle : mesh.triangles) {
    const ZylMathVector a = mesh.points[triangle[0]] - point;
    const ZylMathVector b = mesh.points[triangle[1]] - point;
    const ZylMathVector c = mesh.points[triangle[2]] - point;
    // Weights of one sign mean that the vertical line through the point meets the triangle, and
    // the sign tells whether it faces up or down. Crossings above the point count: 1 - 1 = 0 below
    // a box, 1 inside it.
    const ZylMathVector weights{Cross(b, c).z, Cross(c, a).z, Cross(a, b).z};
    const auto [least, most] = std::minmax({weights.x, weights.y, weights.z});
    const double above = Dot(weights, {a.z, b.z, c.z});
    if (least > 0 && above > 0) ++winding;
    if (most < 0 && above < 0) --winding;
  }
  return winding;
}

ProgramOracle::ProgramOracle(const Program& program) : m_Program(program) {
  for (const Operation& operation : program.operations) m_Tools.push_back(FacetsOf(*operation.tool, program.faceting));
}

ProgramOracle::Facets ProgramOracle::FacetsOf(ZylQevAnalyticalTool& tool, const Faceting& faceting) {
  std::vector<ZylMathPoint2D> profile;
  EXPECT_EQ(FacetProfile(*tool.GetImpl(), faceting, profile), kSuccess);
  const double radius = std::ranges::max(profile, {}, &ZylMathPoint2D::x).x;
  // A chord over an angle t sags by about radius * t * t / 8. A tolerance of 0.05 on a radius of 5
  // gives 22.2, hence 23 meridians.
  const int nbMeridians = faceting.isChordal
                              ? std::max(3, static_cast<int>(Zyl2PI / std::sqrt(8 * faceting.tolerance / radius)) + 1)
                              : faceting.nbMeridians;
  // Flat sides lie nearer the axis than their corners: with 4 meridians, a radius of 2 puts the
  // wall at 1.41.
  const double apothem = std::cos(ZylPI / nbMeridians);

  Facets facets;
  for (std::size_t i = 1; i < profile.size(); ++i) {
    const ZylMathVector2D along = profile[i] - profile[i - 1];
    const ZylMathVector2D out = ZylMathVector2D{along.y, -along.x * apothem} / std::hypot(along.y, along.x * apothem);
    for (int k = 0; k < nbMeridians; ++k) {
      const double angle = Zyl2PI * (k + 0.5) / nbMeridians;
      facets.push_back({{out.x * std::cos(angle), out.x * std::sin(angle), out.y},
                        out.x * profile[i].x * apothem + out.y * profile[i].y});
    }
  }
  return facets;
}

bool ProgramOracle::IsSwept(const Operation& operation, const Facets& facets, const ZylMathPoint& point,
                            double growth) {
  for (std::size_t i = 0; i + 1 < operation.points.size(); ++i) {
    const ZylMathVector& axis = operation.AxisAt(i);
    const ZylMathVector side = Cross(axis, {1, 0, 0});
    // The choice of u sets where the first meridian lies. An axis along x leaves no side, so y
    // steps in.
    const ZylMathVector u = (side.SquareNorm() < 1e-8 ? Cross(axis, {0, 1, 0}) : side).Normalized();
    const ZylMathVector v = Cross(axis, u);
    const auto local = [&](const ZylMathVector& w) { return ZylMathVector{Dot(w, u), Dot(w, v), Dot(w, axis)}; };
    const ZylMathVector start = local(point - operation.points[i]);
    const ZylMathVector drift = local(operation.points[i] - operation.points[i + 1]);

    // The part of the move, from 0 to 1, during which the point is behind the facets seen so far.
    // For a wall at 2, a point starting at 5 and drifting by -10 enters at (2 - 5) / -10 = 0.3.
    double enters = 0;
    double leaves = 1;
    for (auto facet = facets.begin(); facet != facets.end() && enters <= leaves; ++facet) {
      const double room = facet->offset + growth - Dot(facet->normal, start);
      const double speed = Dot(facet->normal, drift);
      if (speed > 0) leaves = std::min(leaves, room / speed);
      if (speed < 0) enters = std::max(enters, room / speed);
      if (speed == 0 && room < 0) leaves = -1;
    }
    if (enters <= leaves) return true;
  }
  return false;
}

std::optional<bool> ProgramOracle::IsInBlank(const ZylMathPoint& point) const {
  if (m_Program.mesh) return WindingNumber(*m_Program.mesh, point) == 1;
  if (m_Program.startsEmpty) return false;
  const auto isInBlock = [&](double growth) {
    ZylMathBox block = m_Program.block;
    block.Inflate(growth);
    return block.IsIntersecting({point, point});
  };
  return isInBlock(kMargin) == isInBlock(-kMargin) ? std::optional(isInBlock(0)) : std::nullopt;
}

std::optional<bool> ProgramOracle::IsMaterial(const ZylMathPoint& point) const {
  std::optional<bool> isMaterial = IsInBlank(point);
  for (std::size_t i = 0; i < m_Tools.size(); ++i) {
    const Operation& operation = m_Program.operations[i];
    // An undecided point equals neither mode, so a later operation that clearly sweeps it settles
    // it again.
    if (isMaterial == operation.deposits || !IsSwept(operation, m_Tools[i], point, kMargin)) continue;
    isMaterial = IsSwept(operation, m_Tools[i], point, -kMargin) ? std::optional(operation.deposits) : std::nullopt;
  }
  return isMaterial;
}

}  // namespace zyl::test
