/*
 * Compares the planar predicates with exact answers. Overlap of triangles is tested on random
 * pairs against a slow clipping done in rational numbers, plus a rule for corners that touch a
 * side. Points, segments and mesh queries use fixed cases, in which 1, 0 and -1 stand for inside
 * or crossing, touching, and apart.
 */
#include <algorithm>
#include <random>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;
using Triangle = std::array<ZylMathPoint2D, 3>;

/// Whether something with area is left of one counter-clockwise triangle after clipping it by the other, in rationals.
bool ClippingLeavesArea(const Triangle& subject, const Triangle& window) {
  using Point = std::array<mpq_class, 2>;
  std::vector<Point> kept;
  for (const auto& [x, y] : subject) kept.push_back({x, y});
  for (int k = 0; k < 3; ++k) {
    const ZylMathVector2D edge = window[NextCorner(k)] - window[k];
    // Positive to the left of the edge, which is inside for a counter-clockwise window.
    const auto side = [&](const Point& p) -> mpq_class {
      return edge.x * (p[1] - window[k].y) - edge.y * (p[0] - window[k].x);
    };
    // With no point strictly inside, at most a segment or a point could remain. Otherwise the
    // convex piece keeps some area after this cut, which is why reaching the end means true.
    if (std::ranges::none_of(kept, [&](const Point& p) { return side(p) > 0; })) return false;
    const std::vector<Point> loop = std::exchange(kept, {});
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Point& p = loop[i];
      const Point& q = loop[(i + 1) % loop.size()];
      if (side(p) >= 0) kept.push_back(p);
      // Cuts only where the signs are strictly opposite; a point on the line was already kept and
      // must not be added twice.
      if (side(p) * side(q) >= 0) continue;
      // Side values of 1 and -3 give t = 1 / 4, a quarter of the way from p to q.
      const mpq_class t = side(p) / (side(p) - side(q));
      kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
    }
  }
  return true;
}

bool HasVertexWithinASide(const Triangle& owner, const Triangle& other) {
  for (const ZylMathPoint2D& vertex : owner) {
    for (int k = 0; k < 3; ++k) {
      const ZylMathVector2D from = other[k] - vertex;
      const ZylMathVector2D to = other[NextCorner(k)] - vertex;
      // Zero cross product puts the vertex on the side's line, and a negative dot product strictly
      // between its ends. A shared corner gives a dot product of 0 and does not count.
      if (Cross(from, to) == 0 && Dot(from, to) < 0) return true;
    }
  }
  return false;
}

TEST(PlanarPredicates, OverlapAgreesWithExactClipping) {
  EXPECT_TRUE(IsOverlapTriangleTriangle({{{0, 0}, {1, 0}, {3, 1}}}, {{{0, 1}, {1, 0}, {4, 4}}}));
  std::mt19937 random(1);
  const auto draw = [&] {
    Triangle t;
    // Redraws flat and clockwise triangles, since the clipping needs counter-clockwise ones. The 5
    // by 5 grid makes shared corners and touching sides frequent.
    while (Cross(t[1] - t[0], t[2] - t[0]) <= 0) {
      for (ZylMathPoint2D& corner : t) corner = {1.0 * (random() % 5), 1.0 * (random() % 5)};
    }
    return t;
  };
  for (int trial = 0; trial < 10000; ++trial) {
    const Triangle a = draw();
    const Triangle b = draw();
    // A corner strictly within the other's side counts as overlap even when no area is shared.
    const bool expected = ClippingLeavesArea(a, b) || HasVertexWithinASide(a, b) || HasVertexWithinASide(b, a);
    ASSERT_EQ(IsOverlapTriangleTriangle(a, b), expected) << trial;
  }
}

TEST(PlanarPredicates, PointsAndSegments) {
  const Triangle triangle{{{0, 0}, {3, 0}, {0, 3}}};
  EXPECT_EQ(IsPointInTriangle({1, 1}, triangle), 1);
  EXPECT_EQ(IsPointInTriangle({3, 0}, triangle), 0);
  // The distance is far below any usual tolerance, so the sign must be decided exactly.
  EXPECT_EQ(IsPointInTriangle({1, -1e-300}, triangle), -1);
  // A flat triangle has no inside or border, even for a point lying on it.
  EXPECT_EQ(IsPointInTriangle({1, 0}, {{{0, 0}, {2, 0}, {3, 0}}}), -1);

  EXPECT_EQ(IsIntersectionSegmentSegment({0, 0}, {2, 2}, {0, 2}, {2, 0}), 1);
  EXPECT_EQ(IsIntersectionSegmentSegment({0, 0}, {2, 2}, {1, 1}, {2, 0}), 0);
  EXPECT_EQ(IsIntersectionSegmentSegment({0, 0}, {2, 0}, {1, 0}, {3, 0}), 0);
  EXPECT_EQ(IsIntersectionSegmentSegment({0, 0}, {2, 0}, {1, 1}, {1, 3}), -1);
}

TEST(PlanarPredicates, OnMeshes) {
  const auto cube = NewMesh(CubeShape());
  // Of 12 triangles, two face up, two down and eight are vertical: mode 1 counts the ten not
  // facing up, mode 0 the four not vertical.
  EXPECT_EQ(CheckMeshNormalZOrientations(cube.get(), 1), 10);
  EXPECT_EQ(CheckMeshNormalZOrientations(cube.get(), 0), 4);

  const Triangle probe{{{0.6, 0.1}, {0.9, 0.1}, {0.9, 0.4}}};
  // Since 2 and 3 both miss, the hit comes from triangle 0, so the search must go on past the
  // first entry.
  EXPECT_TRUE(IsOverlapTriangleMesh(probe, *cube, {3, 0}));
  EXPECT_FALSE(IsOverlapTriangleMesh(probe, *cube, {2, 3}));
  EXPECT_FALSE(IsOverlapTriangleMesh(probe, *cube, {99, 1}));

  // The triangle leans 0.05 over a height of 1, within a tolerance of 0.1 but not of 0.
  const TrianglePoints steep{{{0, 0, 0}, {1, 0, 0}, {0, 0.05, 1}}};
  EXPECT_TRUE(IsTriangleVertical(steep, 0.1));
  EXPECT_FALSE(IsTriangleVertical(steep, 0));
}

}  // namespace
}  // namespace zyl::test
