/*
 * Turns planes, vertex loops or grid cells into polyhedra, and draws random ones. `MakeConvex`
 * finds the corners where three planes meet and sorts them into loops, while voxels and stars
 * reach `MakePolyhedron` with their vertices and faces already numbered. Both routes end in
 * `AddFace` and take their planes from `MakeBoundary`, which pairs a plane with its outward side
 * because a factory may answer the opposite plane. The random makers advance the caller's
 * generator, so the number and order of draws decide which solids a seed gives.
 */
#include "support/Solids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>

namespace zyl::test {
namespace {

using Cell = std::array<int, 3>;
using ZylQevBSPPredicates::IsPointInFrontOfPlane;

constexpr double kMiddle = kSolidSize / 2.0;
constexpr ZylMathPoint kCentre{kMiddle, kMiddle, kMiddle};

/// The corners of each side of a box, corner i + 2 j + 4 k being high on the axes where i, j and k are 1.
const std::vector<std::vector<int>> kBoxFaces{{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

// Both bounds are included, unlike the upper bound of `RandomReal`.
int RandomInt(Random& random, int low, int high) { return std::uniform_int_distribution(low, high)(random); }
double RandomReal(Random& random, double low, double high) { return std::uniform_real_distribution(low, high)(random); }

ZylMathVector RandomDirection(Random& random) {
  // Three independent normal draws favour no direction once scaled to unit length. The braces fix
  // the order of the draws, so a seed repeats its directions.
  std::normal_distribution<double> normal;
  return ZylMathVector{normal(random), normal(random), normal(random)}.Normalized();
}

/// A plane that bounds a solid, and whether its normal points out.
struct Boundary {
  Ref<ZylQevBSPPlane> plane;
  char orientation = kOutward;
};

Boundary MakeBoundary(const Coefficients& outward, ZylQevBSPObjectFactory* factory) {
  // Without a factory the plane is new and its normal points out. With one, an opposite plane may
  // be reused; `reversed` then becomes the orientation, which has to travel with the plane.
  if (!factory) return {MakePlane(outward)};
  bool reversed = false;
  Ref<ZylQevBSPPlane> plane = Adopt(factory->GetPlane(outward, reversed, kReuseOpposite));
  return {plane, reversed ? kInward : kOutward};
}

/// Scales a normal along an axis to unit length, so that the solids of the grid agree on their equations.
Boundary MakeBoundary(const ZylMathPoint& point, ZylMathVector normal, ZylQevBSPObjectFactory* factory) {
  // Exactly one component is non-zero: (0, 0, 6) becomes (0, 0, 1), as in `PlanesOfBox`. Oblique
  // normals keep their length, since scaling them would round the coefficients.
  if ((normal.x != 0) + (normal.y != 0) + (normal.z != 0) == 1) normal.Normalize();
  return MakeBoundary(ZylQevBSPPlaneNS::CreatePlaneEquation(point, normal), factory);
}

/// The loop is counter-clockwise from outside; `edges[i]` ends at `vertices[i]`.
void AddFace(ZylQevBSPPolyhedron& solid, const Boundary& support, const std::vector<Ref<ZylQevBSPPlane>>& edges,
             const std::vector<Ref<ZylQevBSPPoint>>& vertices) {
  auto polygon = MakeRef<ZylQevBSPPolygon>(support.plane.get(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i)
    polygon->AddEdge(edges[i].get(), kUnknownOrientation, vertices[i].get());
  // Loops turn counter-clockwise around the plane's own normal, so this one is turned round when
  // that normal points into the solid.
  if (support.orientation == kInward) std::ignore = polygon->ReverseLoop();
  solid.AddAPolygon(polygon, support.orientation);
}

/// The unit axis along which the vector is longest, in the vector's direction.
ZylMathVector MainAxis(const ZylMathVector& vector) {
  // On a tie the lowest axis wins. The vector (1, -3, 2) gives (0, -1, 0).
  const std::size_t axis = std::ranges::max({0u, 1u, 2u}, {}, [&](std::size_t i) { return std::abs(vector[i]); });
  ZylMathVector unit;
  unit[axis] = std::copysign(1, vector[axis]);
  return unit;
}

/// Every distinct point where three of the planes meet that is outside none of them.
std::vector<Ref<ZylQevBSPPoint>> FindCorners(const std::vector<Boundary>& faces) {
  std::vector<Ref<ZylQevBSPPoint>> corners;
  const auto consider = [&](const Boundary& a, const Boundary& b, const Boundary& c) {
    // Planes with a zero determinant, such as two parallel ones, have no single common point, so
    // they must be left out before a point is made from them.
    if (ZylQevBSPPredicates::SignOf3PlanesDeterminant(*a.plane, *b.plane, *c.plane) == 0) return;
    bool meet = false;
    const auto point = Adopt(ZylQevBSPPointNS::CreatePoint(a.plane.get(), b.plane.get(), c.plane.get(), meet));
    const auto excludes = [&](const Boundary& face) {
      // Outside is in front of an outward plane and behind an inward one. A point on the plane
      // matches neither orientation and is kept.
      return IsPointInFrontOfPlane(*face.plane, *point) == face.orientation;
    };
    // Where four or more planes meet, several triples give the same corner. A second copy would
    // put a repeated vertex into the loops.
    const auto repeats = [&](const auto& known) {
      return ZylQevBSPPredicates::ArePointsEqual(*known, *point) == kTrue;
    };
    if (std::ranges::none_of(faces, excludes) && std::ranges::none_of(corners, repeats)) corners.push_back(point);
  };
  // With i > j > k each set of three planes is tried once. The six planes of a box make 20 sets, 8
  // of which give a corner.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      for (std::size_t k = 0; k < j; ++k) consider(faces[i], faces[j], faces[k]);
    }
  }
  return corners;
}

bool IsOn(const Boundary& face, const Ref<ZylQevBSPPoint>& point) {
  return IsPointInFrontOfPlane(*face.plane, *point) == kOnPlane;
}

/// The corners on a face, counter-clockwise from outside.
std::vector<Ref<ZylQevBSPPoint>> LoopOf(const Boundary& face, std::vector<Ref<ZylQevBSPPoint>> corners) {
  std::erase_if(corners, [&](const auto& corner) { return !IsOn(face, corner); });
  // A plane that misses the solid, or touches it only at a vertex or along an edge, has no loop.
  if (corners.size() < 3) return {};
  // Seen from one corner of a convex loop, the others lie within less than half a turn, so the
  // sign of the turn from a to b is a consistent order. Comparing it with the orientation keeps
  // the loop counter-clockwise from outside, even when the normal points in.
  std::sort(corners.begin() + 1, corners.end(), [&, pivot = corners.front()](const auto& a, const auto& b) {
    return ZylQevBSPPredicates::SignOfTripleProduct(*face.plane, *pivot, *a, *b) == face.orientation;
  });
  return corners;
}

std::vector<Coefficients> PlanesOfBox(const ZylMathPoint& low, const ZylMathPoint& high) {
  // The equations are positive outside the box: with low.x = 1 the first is -x + 1, which is 1 at
  // x = 0 and -1 at x = 2. The order is that of the sides in `kBoxFaces`.
  return {{-1, 0, 0, low.x},  {1, 0, 0, -high.x}, {0, -1, 0, low.y},
          {0, 1, 0, -high.y}, {0, 0, -1, low.z},  {0, 0, 1, -high.z}};
}

Ref<ZylQevBSPPolyhedron> RandomConvex(Random& random, ZylQevBSPObjectFactory* factory) {
  // One length from 1.4 to 2 serves all three axes, so the box surrounds the centre and stays
  // within the cube.
  const auto offset = [&] { return ZylMathVector{1, 1, 1} * RandomReal(random, 0.7 * kMiddle, kMiddle); };
  const ZylMathPoint low = kCentre - offset();
  std::vector<Coefficients> planes = PlanesOfBox(low, kCentre + offset());
  for (int count = RandomInt(random, 4, 12); count > 0; --count) {
    const ZylMathVector normal = RandomDirection(random);
    // The cuts pass 0.6 to 1.8 from the centre with normals that point away from it. The centre
    // therefore stays inside, and the planes always leave a volume.
    const ZylMathPoint point = kCentre + normal * RandomReal(random, 0.3 * kMiddle, 0.9 * kMiddle);
    planes.push_back(ZylQevBSPPlaneNS::CreatePlaneEquation(point, normal));
  }
  return MakeConvex(planes, factory);
}

Ref<ZylQevBSPPolyhedron> RandomGridConvex(Random& random, ZylQevBSPObjectFactory* factory) {
  ZylMathPoint low;
  ZylMathPoint high;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const int start = RandomInt(random, 0, kSolidSize / 2);
    low[axis] = start;
    // The box is at least one unit wide on each axis: a start of 0 allows ends from 2 to 4, a
    // start of 2 only 3 or 4.
    high[axis] = RandomInt(random, std::max(start + 1, kSolidSize / 2), kSolidSize);
  }
  std::vector<Coefficients> planes = PlanesOfBox(low, high);
  // These cuts can remove the whole box. The result is then null, and `RandomSolid` draws again.
  for (int count = RandomInt(random, 0, 3); count > 0; --count) planes.push_back(RandomGridPlane(random));
  return MakeConvex(planes, factory);
}

/// The sides of a cube, each as four triangles around its middle, with every vertex at a random distance.
Ref<ZylQevBSPPolyhedron> RandomStar(Random& random, ZylQevBSPObjectFactory* factory) {
  std::vector<ZylMathPoint> vertices;
  const auto addVertex = [&](const ZylMathVector& direction) {
    constexpr double kSteps = 1024;
    // The tilt is at most about 6 degrees, little beside the angles between neighbouring
    // directions, so the triangles keep their arrangement around the centre.
    const ZylMathVector ray = (direction.Normalized() + RandomDirection(random) * 0.1).Normalized();
    const ZylMathPoint point = kCentre + ray * RandomReal(random, 0.3 * kMiddle, 0.99 * kMiddle);
    // Multiples of 1/1024 are what `MakePolyhedron` needs for exact plane equations.
    vertices.push_back({std::round(point.x * kSteps) / kSteps, std::round(point.y * kSteps) / kSteps,
                        std::round(point.z * kSteps) / kSteps});
    return static_cast<int>(vertices.size()) - 1;
  };
  const auto towards = [](int corner) {
    return ZylMathVector{corner % 2 - 0.5, corner / 2 % 2 - 0.5, corner / 4 - 0.5};
  };
  for (int corner = 0; corner < 8; ++corner) addVertex(towards(corner));

  std::vector<std::vector<int>> triangles;
  for (const std::vector<int>& side : kBoxFaces) {
    // Opposite corners of a side add up to its outward axis: corners 0 and 6 give (-1, 0, 0).
    const int middle = addVertex(towards(side[0]) + towards(side[2]));
    for (std::size_t i = 0; i < side.size(); ++i) triangles.push_back({middle, side[i], side[(i + 1) % side.size()]});
  }
  return MakePolyhedron(vertices, triangles, factory);
}

Ref<ZylQevBSPPolyhedron> RandomVoxels(Random& random, ZylQevBSPObjectFactory* factory) {
  // The same cell may be drawn twice; `MakeVoxels` merges repeats.
  std::vector<Cell> cells(static_cast<std::size_t>(RandomInt(random, 4, 40)));
  for (Cell& cell : cells) std::ranges::generate(cell, [&] { return RandomInt(random, 0, kSolidSize - 1); });
  return MakeVoxels(cells, factory);
}

}  // namespace

ZylMathOBB WorldBox() { return ZylMathOBB(ZylMathBox({-1, -1, -1}, {kSolidSize + 1, kSolidSize + 1, kSolidSize + 1})); }

Ref<ZylQevBSPPlane> MakePlane(const Coefficients& coefficients, ZylQevBSPObjectFactory* factory) {
  // The exact plane is requested because no orientation is returned beside it, so a caller could
  // not learn of a reversal.
  bool reversed = false;
  return Adopt(factory ? factory->GetPlane(coefficients, reversed, kExactPlane)
                       : ZylQevBSPPlaneNS::CreateCartesianPlane(coefficients));
}

Ref<ZylQevBSPPolyhedron> MakePolyhedron(const std::vector<ZylMathPoint>& vertices,
                                        const std::vector<std::vector<int>>& faces, ZylQevBSPObjectFactory* factory) {
  std::vector<Ref<ZylQevBSPPoint>> points;
  // One point is made per vertex, before the faces, so that faces with a common vertex share the
  // object.
  for (const ZylMathPoint& vertex : vertices) points.push_back(Adopt(ZylQevBSPPointNS::CreatePoint(vertex)));

  auto solid = MakeRef<ZylQevBSPPolyhedron>();
  for (const std::vector<int>& face : faces) {
    const auto at = [&](std::size_t i) { return vertices[face[i % face.size()]]; };
    ZylMathVector normal;
    // The fan of triangles sums to a normal of twice the face's area, which also works when the
    // first three vertices are in line. A unit square at z = 1 gives (0, 0, 2).
    for (std::size_t i = 1; i + 1 < face.size(); ++i) normal += Cross(at(i) - at(0), at(i + 1) - at(0));

    std::vector<Ref<ZylQevBSPPlane>> edges;
    std::vector<Ref<ZylQevBSPPoint>> loop;
    for (std::size_t i = 0; i < face.size(); ++i) {
      // The edge plane holds the edge that ends at vertex i and faces out of the loop: from (0, 0,
      // 1) to (1, 0, 1) under a main axis of +z, its normal is (0, -1, 0). Crossing with a unit
      // axis only moves and negates coordinates, so nothing is rounded. Adding the size before
      // subtracting 1 keeps the unsigned index from wrapping at i = 0.
      edges.push_back(MakeBoundary(at(i), Cross(at(i) - at(i + face.size() - 1), MainAxis(normal)), factory).plane);
      loop.push_back(points[face[i]]);
    }
    AddFace(*solid, MakeBoundary(at(0), normal, factory), edges, loop);
  }
  return solid;
}

Ref<ZylQevBSPPolyhedron> MakeConvex(const std::vector<Coefficients>& planes, ZylQevBSPObjectFactory* factory) {
  std::vector<Boundary> faces;
  for (const Coefficients& plane : planes) faces.push_back(MakeBoundary(plane, factory));
  const std::vector<Ref<ZylQevBSPPoint>> corners = FindCorners(faces);

  std::vector<Boundary> real;
  for (const Boundary& face : faces) {
    const std::size_t size = LoopOf(face, corners).size();
    // All corners on one face mean a flat intersection. No corners at all also end here, as 0
    // equals 0.
    if (size == corners.size()) return nullptr;
    const auto repeats = [&](const Boundary& known) {
      return ZylQevBSPPredicates::ArePlanesCoincident(*known.plane, *face.plane) == kTrue;
    };
    // Only planes with a real loop stay, and only the first of coincident ones. The search for
    // edge planes below relies on both.
    if (size > 0 && std::ranges::none_of(real, repeats)) real.push_back(face);
  }
  // Reached when the planes meet in just a point or a segment, or when none were given.
  if (real.empty()) return nullptr;

  auto solid = MakeRef<ZylQevBSPPolyhedron>();
  for (const Boundary& face : real) {
    const std::vector<Ref<ZylQevBSPPoint>> loop = LoopOf(face, corners);
    std::vector<Ref<ZylQevBSPPlane>> edges;
    // `from` starts at the last corner, so edge 0 closes the loop and edge i ends at corner i, as
    // `AddFace` expects.
    for (std::size_t from = loop.size() - 1, to = 0; to < loop.size(); from = to++) {
      // Neighbouring corners lie on one other real face, whose plane serves as the edge. A plane
      // that merely touched the solid along this edge could be picked instead had it not been
      // dropped above.
      edges.push_back(std::ranges::find_if(real, [&](const Boundary& other) {
                        return &other != &face && IsOn(other, loop[from]) && IsOn(other, loop[to]);
                      })->plane);
    }
    AddFace(*solid, face, edges, loop);
  }
  return solid;
}

Ref<ZylQevBSPPolyhedron> MakeBox(const ZylMathPoint& low, const ZylMathPoint& high, ZylQevBSPObjectFactory* factory) {
  return MakeConvex(PlanesOfBox(low, high), factory);
}

Ref<ZylQevBSPPolyhedron> MakeVoxels(const std::vector<Cell>& cells, ZylQevBSPObjectFactory* factory) {
  const std::set<Cell> filled(cells.begin(), cells.end());
  std::vector<ZylMathPoint> vertices;
  std::map<Cell, int> numbers;
  const auto numberOf = [&](const Cell& cell, int corner) {
    const Cell at{cell[0] + corner % 2, cell[1] + corner / 2 % 2, cell[2] + corner / 4};
    // The current vertex count is the number a new grid point would get; a known point keeps its
    // old one. Corner 5 of cell (1, 0, 2) is the point (2, 0, 3).
    const auto [entry, isNew] = numbers.emplace(at, static_cast<int>(vertices.size()));
    if (isNew) vertices.push_back({double(at[0]), double(at[1]), double(at[2])});
    return entry->second;
  };

  std::vector<std::vector<int>> faces;
  for (const Cell& cell : filled) {
    for (std::size_t side = 0; side < kBoxFaces.size(); ++side) {
      Cell neighbour = cell;
      // Sides come in pairs per axis, low before high: side 3 looks one step up in y. A side
      // between two filled cells is skipped from both, so two adjacent cells leave 10 squares.
      neighbour[side / 2] += side % 2 == 0 ? -1 : 1;
      if (filled.contains(neighbour)) continue;
      faces.emplace_back();
      for (const int corner : kBoxFaces[side]) faces.back().push_back(numberOf(cell, corner));
    }
  }
  return MakePolyhedron(vertices, faces, factory);
}

ZylMathPoint RandomPoint(Random& random) {
  const auto coordinate = [&] { return RandomReal(random, -0.25, kSolidSize + 0.25); };
  return {coordinate(), coordinate(), coordinate()};
}

Coefficients RandomPlane(Random& random) {
  // Shrinking towards the centre keeps the point between 0.425 and 3.575 on each axis, so the
  // plane always cuts the cube.
  const ZylMathPoint point = kCentre + (RandomPoint(random) - kCentre) * 0.7;
  return ZylQevBSPPlaneNS::CreatePlaneEquation(point, RandomDirection(random));
}

Coefficients RandomGridPlane(Random& random) {
  const auto draw = [&](int low, int high) { return static_cast<double>(RandomInt(random, low, high)); };
  // Starts at zero, which is no direction, so the loop draws at least once and repeats until some
  // component is non-zero.
  ZylMathVector normal;
  while (normal == ZylMathVector{}) normal = {draw(-1, 1), draw(-1, 1), draw(-1, 1)};
  const ZylMathPoint point{draw(1, kSolidSize - 1), draw(1, kSolidSize - 1), draw(1, kSolidSize - 1)};
  return ZylQevBSPPlaneNS::CreatePlaneEquation(point, normal);
}

Ref<ZylQevBSPPolyhedron> RandomSolid(SolidKind kind, Random& random, ZylQevBSPObjectFactory* factory) {
  // Indexed by the value of `SolidKind`, so the makers must stay in the order of its enumerators.
  constexpr std::array kMakers{RandomConvex, RandomGridConvex, RandomStar, RandomVoxels};
  Ref<ZylQevBSPPolyhedron> solid;
  while (!solid) solid = kMakers[static_cast<std::size_t>(kind)](random, factory);
  return solid;
}

}  // namespace zyl::test
