/*
 * Builds small indexed shapes with known geometry and measures meshes independently of how they
 * were made. Boxes and L shapes come from one prism builder, while the torus and the plate number
 * their vertices on a grid. The transforms take a shape by value and return the altered copy, so
 * calls can be chained. The two measures first read a mesh back into indexed form and then work on
 * its triangles alone.
 */
#include "support/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

namespace zyl::test {
namespace {

// The corners go counter-clockwise as seen from the side that the quad faces. Both triangles keep
// that turn and share the diagonal from a to c.
void AddQuad(IndexedMesh& shape, int a, int b, int c, int d) {
  shape.triangles.push_back({a, b, c});
  shape.triangles.push_back({a, c, d});
}

/// A prism over a counter-clockwise outline, all of which its first corner sees.
IndexedMesh Prism(const std::vector<std::pair<double, double>>& outline, double bottom, double top) {
  IndexedMesh shape;
  // The bottom ring gets the indices 0 to n - 1 and the top ring n to 2n - 1, so corner i lies
  // right below corner n + i. Outward faces need bottom < top.
  for (const double z : {bottom, top}) {
    for (const auto& [x, y] : outline) shape.points.push_back({x, y, z});
  }
  const int n = static_cast<int>(outline.size());
  for (int i = 1; i + 1 < n; ++i) {
    // Both caps are fans from the first corner. The bottom one swaps its last two corners to face
    // down. A box has n = 4, which gives 2 triangles for each cap and 8 for the sides, 12 in all.
    shape.triangles.push_back({0, i + 1, i});
    shape.triangles.push_back({n, n + i, n + i + 1});
  }
  for (int i = 0; i < n; ++i) AddQuad(shape, i, (i + 1) % n, n + (i + 1) % n, n + i);
  return shape;
}

}  // namespace

IndexedMesh BoxShape(const ZylMathPoint& low, const ZylMathPoint& high) {
  return Prism({{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}}, low.z, high.z);
}

IndexedMesh TetrahedronShape() {
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}};
}

IndexedMesh LShape(double unit) {
  // The outline starts at (0, 0) because that corner sees past the notch at (unit, unit). A fan
  // from (2 * unit, 0) would leave the outline.
  return Prism({{0, 0}, {2 * unit, 0}, {2 * unit, unit}, {unit, unit}, {unit, 2 * unit}, {0, 2 * unit}}, 0, unit);
}

IndexedMesh TorusShape(double majorRadius, double minorRadius, int around, int across) {
  IndexedMesh shape;
  // The remainders close the ring both ways. With around = 4 and across = 3, vertex(3, 2) is 11,
  // the last point, and vertex(4, 3) is 0 again. Quads may name points that are added only in a
  // later step.
  const auto vertex = [&](int i, int j) { return i % around * across + j % across; };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      const double u = Zyl2PI * i / around;
      const double v = Zyl2PI * j / across;
      const double radius = majorRadius + minorRadius * std::cos(v);
      shape.points.push_back({radius * std::cos(u), radius * std::sin(u), minorRadius * std::sin(v)});
      AddQuad(shape, vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1));
    }
  }
  return shape;
}

double TorusShapeVolume(double majorRadius, double minorRadius, int around, int across) {
  // The area of the regular polygon that is the cross-section. Each segment between two sections
  // then adds section * majorRadius * sin(Zyl2PI / around). With radii 2 and 1 and 4 steps each
  // way, the section is 2 and the volume 16.
  const double section = across * minorRadius * minorRadius * std::sin(Zyl2PI / across) / 2;
  return section * majorRadius * around * std::sin(Zyl2PI / around);
}

IndexedMesh PlateShape(int columns, int rows) {
  IndexedMesh shape;
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= columns; ++x) {
      const int corner = static_cast<int>(shape.points.size());
      shape.points.push_back({static_cast<double>(x), static_cast<double>(y), 0});
      // A row holds columns + 1 points, so corner + columns + 1 lies right above corner. With 2
      // columns the first quad is 0, 1, 4, 3. The last point of a row and the whole last row start
      // no quad.
      if (x < columns && y < rows) AddQuad(shape, corner, corner + 1, corner + columns + 2, corner + columns + 1);
    }
  }
  return shape;
}

IndexedMesh Moved(IndexedMesh shape, const ZylMathVector& shift) {
  for (ZylMathPoint& point : shape.points) point += shift;
  return shape;
}

IndexedMesh Turned(IndexedMesh shape, const ZylMathVector& axis, double radians) {
  const ZylMathVector unit = axis.Normalized();
  for (ZylMathPoint& point : shape.points) {
    const ZylMathVector along = unit * Dot(unit, point.AsVector());
    const ZylMathVector across = point.AsVector() - along;
    // The part along the axis stays and the part across it turns. A quarter turn about z takes (1,
    // 0, 0) to (0, 1, 0). The axis must not have zero length.
    point = ZylMathPoint{} + along + across * std::cos(radians) + Cross(unit, across) * std::sin(radians);
  }
  return shape;
}

IndexedMesh InsideOut(IndexedMesh shape) {
  for (ZylPolyTriangle& triangle : shape.triangles) std::ranges::reverse(triangle);
  return shape;
}

IndexedMesh Joined(IndexedMesh first, const IndexedMesh& second) {
  const int offset = static_cast<int>(first.points.size());
  first.points.insert(first.points.end(), second.points.begin(), second.points.end());
  for (const auto& [a, b, c] : second.triangles) first.triangles.push_back({a + offset, b + offset, c + offset});
  return first;
}

double MeshVolume(const ZylIPolyMesh& mesh) {
  const IndexedMesh shape = ReadMesh(mesh).value();
  long double sum = 0;
  for (const ZylPolyTriangle& triangle : shape.triangles) {
    const TrianglePoints points = shape.PointsOf(triangle);
    // Each term is six times the signed volume of the cone from the first vertex to a triangle.
    // For a closed mesh the choice of that vertex does not matter. An empty mesh never reaches
    // front() and gives 0.
    sum += Dot(points[0] - shape.points.front(), NormalOf(points));
  }
  return static_cast<double>(sum / 6);
}

int CountOpenEdges(const ZylIPolyMesh& mesh) {
  const IndexedMesh shape = ReadMesh(mesh).value();
  boost::unordered_flat_map<std::uint64_t, int> balances;
  for (const ZylPolyTriangle& triangle : shape.triangles) {
    for (int k = 0; k < 3; ++k) {
      const int from = triangle[k];
      const int to = triangle[NextCorner(k)];
      // Both directions share one key, so two neighbours that agree in their turn cancel out. A
      // single plate square gives 4, its rim, as its diagonal balances.
      balances[BarKey(from, to)] += from < to ? 1 : -1;
    }
  }
  return static_cast<int>(std::ranges::count_if(balances, [](const auto& bar) { return bar.second != 0; }));
}

IndexedMesh CubeWithTrianglesOfNoArea() {
  IndexedMesh shape = CubeShape(2);
  // A copy, since the first triangle is overwritten below while its old corners are still needed.
  const auto [a, b, c] = shape.triangles[0];
  const int middle = static_cast<int>(shape.points.size());
  shape.points.push_back(Midpoint(shape.points[a], shape.points[b]));
  const int twin = middle + 1;
  shape.points.push_back(shape.points[a]);
  shape.triangles[0] = {twin, middle, c};
  shape.triangles.push_back({middle, b, c});
  shape.triangles.push_back({a, b, middle});
  shape.triangles.push_back({a, twin, c});
  shape.triangles.push_back({twin, a, middle});
  return shape;
}

}  // namespace zyl::test
