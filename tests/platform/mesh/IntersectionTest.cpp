/*
 * Tests whether two solids share volume and whether a mesh intersects itself, first on random
 * tetrahedra and then on hand-picked contacts. For the random ones Separation supplies the
 * expected answer by searching for a separating plane, and small whole coordinates keep its
 * arithmetic exact. Mere contact does not make solids overlap, but within one mesh it counts as an
 * intersection unless the triangles meet properly in common corners or edges.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/mesh/Intersection.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

IndexedMesh RandomTetrahedron(std::mt19937& random) {
  IndexedMesh shape = TetrahedronShape();
  auto& p = shape.points;
  // Draws again until the four points span a volume. The sign is left open, so some tetrahedra are
  // inside out.
  do {
    for (ZylMathPoint& point : p) point = {1.0 * (random() % 3), 1.0 * (random() % 3), 1.0 * (random() % 3)};
  } while (Dot(Cross(p[1] - p[0], p[2] - p[0]), p[3] - p[0]) == 0);
  return shape;
}

/// The widest gap between two convex sets of small whole points, over all directions that can separate them: positive
/// when they are apart, 0 when they touch. Only its sign means anything.
double Separation(const std::vector<ZylMathPoint>& a, const std::vector<ZylMathPoint>& b) {
  std::vector<ZylMathVector> edges;
  for (const auto* points : {&a, &b}) {
    for (std::size_t i = 0; i < points->size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) edges.push_back((*points)[i] - (*points)[j]);
    }
  }
  // Gaps between whole points are whole numbers, so overlap along an axis gives -1 or less and
  // this start value hides nothing.
  double widest = -1;
  for (const ZylMathVector& u : edges) {
    for (const ZylMathVector& v : edges) {
      const ZylMathVector axis = Cross(u, v);
      // Parallel edges give a zero axis, on which everything projects to 0. Its gap of 0 would
      // pass for touching.
      if (axis == ZylMathVector{}) continue;
      const auto along = [&](const ZylMathPoint& point) { return Dot(axis, point.AsVector()); };
      // Only the gap with a above b is measured. The pair (v, u) yields the opposite axis and so
      // covers the other side.
      widest = std::max(widest, along(std::ranges::min(a, {}, along)) - along(std::ranges::max(b, {}, along)));
    }
  }
  return widest;
}

TEST(Intersection, AgreesWithSeparatingPlanesOnAGrid) {
  std::mt19937 random(1);
  int nbTouching = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const IndexedMesh a = RandomTetrahedron(random);
    const IndexedMesh b = Moved(RandomTetrahedron(random), {1.0 * (trial % 2), 0, 0});
    const double separation = Separation(a.points, b.points);
    nbTouching += separation == 0;
    ASSERT_EQ(SolidsOverlap(a, b), separation < 0) << trial;
    // Touching pairs are left out, because contact between triangles can itself be a
    // self-intersection.
    if (separation > 0) {
      ASSERT_FALSE(HasSelfIntersection(Joined(a, b))) << trial;
    }
  }
  EXPECT_GT(nbTouching, 200);
}

TEST(Intersection, SolidsOverlapOnlyWithVolume) {
  const double justBelowOne = std::nextafter(1.0, 0.0);
  // A cube with a cavity: the inner box faces the other way. The same box the right way round
  // fills the cavity, sharing its walls but no volume.
  const IndexedMesh hollow = Joined(CubeShape(3), InsideOut(BoxShape({1, 1, 1}, {2, 2, 2})));
  const struct {
    IndexedMesh first, second;
    bool overlap;
  } cases[] = {
      {CubeShape(), CubeShape(), true},
      {CubeShape(3), BoxShape({1, 1, 1}, {2, 2, 2}), true},
      {hollow, BoxShape({1, 1, 1}, {2, 2, 2}), false},
      {LShape(), BoxShape({1, 1, 0}, {2, 2, 1}), false},
      {LShape(), BoxShape({justBelowOne, 1, 0}, {2, 2, 1}), true},
      {TorusShape(3, 1, 48, 8), BoxShape({-9, -9, 1}, {9, 9, 2}), false},
      {TorusShape(3, 1, 12, 8), Moved(Turned(TorusShape(3, 1, 12, 8), {1, 0, 0}, ZylPIBY2), {3, 0, 0}), false},
      {CubeShape(), {}, false},
  };
  for (const auto& [first, second, overlap] : cases) {
    EXPECT_EQ(SolidsOverlap(first, second), overlap) << first.points.size() << " and " << second.points.size();
    // The answer must depend neither on the order of the solids nor on which way their triangles
    // face.
    EXPECT_EQ(SolidsOverlap(second, InsideOut(first)), overlap);
  }
}

TEST(Intersection, CommonCornersAndEdgesAreNoSelfIntersection) {
  EXPECT_FALSE(HasSelfIntersection(LShape()));
  EXPECT_FALSE(HasSelfIntersection(Turned(TorusShape(3, 1, 60, 30), {1, 2, 3}, 1)));

  const struct {
    TrianglePoints other;
    bool intersects;
  } cases[] = {
      {{{{0, 0, 0}, {4, 0, 0}, {1, -1, 0}}}, false},  // Unfolded along an edge.
      {{{{0, 0, 0}, {4, 0, 0}, {9, 9, 0}}}, true},    // Folded flat.
      {{{{0, 0, 0}, {1, 1, 1}, {1, 1, -1}}}, true},   // From a corner through the inside.
      {{{{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}}, false},
      {{{{0, 0, 0}, {2, 0, 0}, {0, -1, 0}}}, true},  // Along half an edge.
      {{{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}}, true},
      {{{{1, 1, 0}, {2, 1, 1}, {1, 2, 1}}}, true},  // Standing on its tip.
      {{{{1, 1, 1e-300}, {2, 1, 1}, {1, 2, 1}}}, false},
      {{{{0, 4, 0}, {4, 0, 0}, {0, 0, 0}}}, true},
  };
  for (const auto& [other, intersects] : cases) {
    // The triangles have separate point indices even where coordinates agree, so common corners
    // must be recognised by position. The tip at 1e-300 shows that no tolerance is applied:
    // hovering that little above the face is not contact.
    const IndexedMesh pair{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, other[0], other[1], other[2]}, {{0, 1, 2}, {3, 4, 5}}};
    EXPECT_EQ(HasSelfIntersection(pair), intersects) << other[1].x << ' ' << other[2].y;
  }
}

}  // namespace
}  // namespace zyl::test
