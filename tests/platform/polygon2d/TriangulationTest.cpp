#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>

#include <gtest/gtest.h>

#include "platform/mesh/Orientation.h"
#include "platform/polygon2d/InteriorPoint.h"
#include "platform/polygon2d/Triangulation.h"

namespace zyl::test {
namespace {

using Outline = std::vector<ZylMathPoint2D>;

const Outline kSquare{{0, 0}, {8, 0}, {8, 8}, {0, 8}};

ZylPolyPolygon2D MakeFace(const std::vector<Outline>& outlines) {
  ZylPolyPolygon2D polygon;
  for (const Outline& outline : outlines) {
    ZylPolyPolygon2D::Loop loop;
    for (const ZylMathPoint2D& corner : outline) loop.push_back(polygon.AddVertex(corner).value());
    if (!polygon.AddInnerLoop(0, loop)) polygon.AddFace(loop);
  }
  return polygon;
}

double Area(const Outline& outline) {
  double doubled = 0;
  for (std::size_t i = 2; i < outline.size(); ++i)
    doubled += Cross(outline[i - 1] - outline[0], outline[i] - outline[0]);
  return doubled / 2;
}

bool Encloses(const Outline& outline, const ZylMathPoint2D& p) {
  bool inside = false;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const ZylMathPoint2D& a = outline[i];
    const ZylMathPoint2D& b = outline[(i + 1) % outline.size()];
    inside ^= (a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
  }
  return inside;
}

/// Whether the face can be triangulated; when it can, the triangles must cover it exactly.
bool TriangulatesSoundly(const std::vector<Outline>& outlines) {
  ZylPolyPolygon2D polygon = MakeFace(outlines);
  if (Triangulate(polygon) != TriangulationError::kNone) return false;
  std::vector<Outline> triangles;
  double area = 0;
  for (const ZylPolyPolygon2D::Face& face : polygon.GetFaces()) {
    Outline& triangle = triangles.emplace_back();
    for (const int vertex : face.loops.front()) triangle.push_back(polygon.GetVertices()[vertex]);
    EXPECT_GT(Area(triangle), 0);
    area += Area(triangle);
  }
  for (const Outline& outline : outlines) area += std::abs(Area(outline)) * (&outline == &outlines.front() ? -1 : 1);
  EXPECT_EQ(area, 0);
  for (double x = 0.1234; x < 8; x += 0.7) {
    for (double y = 0.0577; y < 8; y += 0.7) {
      const auto holds = [&](const Outline& outline) { return Encloses(outline, {x, y}); };
      EXPECT_EQ(std::ranges::count_if(triangles, holds), std::ranges::count_if(outlines, holds) % 2);
    }
  }
  return true;
}

TEST(Triangulation, CoversConcaveAndTouchingFaces) {
  const std::vector<Outline> faces[] = {
      {{{0, 0}, {0, 8}, {2, 8}, {2, 2}, {6, 2}, {6, 8}, {8, 8}, {8, 0}, {4, 0}, {4, 0}}},
      {kSquare, {{4, 5}, {6, 5}, {6, 7}}, {{3, 4}, {6, 4}, {2, 5}}},
      {kSquare, {{0, 4}, {4, 0}, {8, 4}, {4, 8}}},                         // The hole cuts the face in four.
      {kSquare, {{2, 0}, {6, 0}, {4, 4}}, {{4, 4}, {6, 6}, {2, 6}}},       // Along a side, and tip to tip.
      {{{0, 0}, {8, 0}, {8, 8}, {4, 8}, {6, 4}, {2, 4}, {4, 8}, {0, 8}}},  // The outline touches itself.
      {{{0, 0}, {4, 0}, {4, 4}, {8, 8}, {4, 4}, {0, 4}}},                  // A spike without width.
  };
  for (const auto& face : faces) EXPECT_TRUE(TriangulatesSoundly(face)) << &face - faces;
}

TEST(Triangulation, ChoosesTheSameTrianglesWhereProductsOverflowOrUnderflow) {
  const auto trianglesAt = [](int exponent) {
    std::vector<Outline> outlines{kSquare, {{4, 5}, {6, 5}, {6, 7}}, {{3, 4}, {6, 4}, {2, 5}}};
    for (ZylMathPoint2D& corner : outlines | std::views::join)
      corner = {std::ldexp(corner.x, exponent), std::ldexp(corner.y, exponent)};
    ZylPolyPolygon2D polygon = MakeFace(outlines);
    EXPECT_EQ(Triangulate(polygon), TriangulationError::kNone);
    std::vector<ZylPolyPolygon2D::Loop> triangles;
    for (const ZylPolyPolygon2D::Face& face : polygon.GetFaces()) triangles.push_back(face.loops.front());
    return triangles;
  };
  for (const int exponent : {-1000, -300, 300, 1000}) EXPECT_EQ(trianglesAt(exponent), trianglesAt(0)) << exponent;
}

TEST(Triangulation, FlipsQuadrilateralsWhoseCornersAlmostLieOnACircle) {
  // Each corner of the unit square in turn moves off its circle by a unit in the last place of 1, so that one
  // coordinate still takes two values twice: the filter cannot tell the corners from a rectangle's, whose diagonals
  // are both Delaunay, and only one diagonal of these is.
  constexpr double kOff = 0x1p-50;
  const struct {
    Outline corners;
    std::array<int, 2> diagonal;
  } quadrilaterals[] = {
      {{{-kOff, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 3}},
      {{{0, 0}, {1 + kOff, 0}, {1, 1}, {0, 1}}, {0, 2}},
      {{{0, 0}, {1, 0}, {1, 1 + kOff}, {0, 1}}, {1, 3}},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1 + kOff}}, {0, 2}},
  };
  const std::vector<ZylPolyPolygon2D::Bar> sides{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (std::size_t i = 0; i < std::size(quadrilaterals); ++i) {
    SCOPED_TRACE(i);
    const auto& [corners, diagonal] = quadrilaterals[i];
    const std::optional<std::vector<ZylPolyTriangle>> triangles = TriangulateSides(corners, sides);
    ASSERT_TRUE(triangles);
    ASSERT_EQ(triangles->size(), 2u);
    for (const ZylPolyTriangle& triangle : *triangles) {
      EXPECT_EQ(std::ranges::count(triangle, diagonal[0]) + std::ranges::count(triangle, diagonal[1]), 2);
    }
  }
}

TEST(Triangulation, RefusesWhatIsNoFace) {
  const std::vector<Outline> faces[] = {
      {{{0, 0}, {8, 8}, {8, 0}, {0, 7}}},
      {{{0, 0}, {4, 4}, {8, 8}}},
      {kSquare, {{9, 0}, {10, 0}, {9, 1}}},
      {kSquare, {{1, 1}, {7, 1}, {1, 7}}, {{2, 2}, {3, 2}, {2, 3}}},
  };
  for (const auto& face : faces) EXPECT_FALSE(TriangulatesSoundly(face)) << &face - faces;
}

TEST(Triangulation, TakesAnyHolesThatDoNotOverlap) {
  std::mt19937 random(1);
  const auto shutsOut = [](const Outline& a, const Outline& b) {
    return std::ranges::any_of(std::array{0, 1, 2}, [&](int k) {
      return std::ranges::all_of(b, [&](const auto& p) { return Area({a[k], a[(k + 1) % 3], p}) <= 0; });
    });
  };
  for (int trial = 0; trial < 500 && !HasFailure(); ++trial) {
    std::vector<Outline> face{kSquare};
    for (int attempt = 0; attempt < 40; ++attempt) {
      Outline hole(3);
      for (ZylMathPoint2D& corner : hole) corner = {1.0 * (random() % 9), 1.0 * (random() % 9)};
      if (Area(hole) <= 0) continue;
      const auto isApart = [&](const Outline& other) { return shutsOut(hole, other) || shutsOut(other, hole); };
      const bool fits = std::all_of(face.begin() + 1, face.end(), isApart);
      face.push_back(hole);
      ASSERT_EQ(TriangulatesSoundly(face), fits) << trial;
      if (!fits) face.pop_back();
    }
  }
}

TEST(Triangulation, GivesTheSameTrianglesAfterAFailureAndALongOutline) {
  // A thread keeps its working lists from one outline to the next: what a refused outline leaves in them, or a long
  // one that grew them, must not show in the next triangles.
  const auto sidesOf = [](std::size_t nbCorners) {
    std::vector<ZylPolyPolygon2D::Bar> sides(nbCorners);
    for (std::size_t i = 0; i < nbCorners; ++i) sides[i] = {int(i), int((i + 1) % nbCorners)};
    return sides;
  };
  const Outline notched{{0, 0}, {8, 0}, {8, 8}, {5, 3}, {3, 8}, {0, 8}};
  const Outline crossing{{0, 0}, {8, 8}, {8, 0}, {0, 7}};
  Outline circle(1500);
  for (std::size_t i = 0; i < circle.size(); ++i) {
    const double angle = 2 * std::numbers::pi * double(i) / double(circle.size());
    circle[i] = {std::cos(angle), std::sin(angle)};
  }
  const std::optional<std::vector<ZylPolyTriangle>> first = TriangulateSides(notched, sidesOf(notched.size()));
  ASSERT_TRUE(first);
  EXPECT_FALSE(TriangulateSides(crossing, sidesOf(crossing.size())));
  EXPECT_EQ(TriangulateSides(notched, sidesOf(notched.size())), first);
  const std::optional<std::vector<ZylPolyTriangle>> round = TriangulateSides(circle, sidesOf(circle.size()));
  ASSERT_TRUE(round);
  EXPECT_EQ(round->size(), circle.size() - 2);
  EXPECT_EQ(TriangulateSides(notched, sidesOf(notched.size())), first);

  // A caller's list, kept from one outline to the next, holds only the last outline's triangles, or none.
  std::vector<ZylPolyTriangle> kept = *round;
  ASSERT_TRUE(TriangulateSides(notched, sidesOf(notched.size()), kept));
  EXPECT_EQ(kept, *first);
  EXPECT_FALSE(TriangulateSides(crossing, sidesOf(crossing.size()), kept));
  EXPECT_TRUE(kept.empty());
}

TEST(Triangulation, DrawsThreeSidesAsTheSweepDoes) {
  // Three sides are drawn without the sweep, and two more that cancel make the sweep draw the same region: the triangle
  // must be the sweep's, corner for corner, and there must be one exactly where the corners turn counter-clockwise,
  // also where they lie within a few units in the last place of a line and the turn takes the exact arithmetic.
  std::vector<Outline> triangles{
      {{0, 0}, {4, 1}, {1, 3}}, {{0, 0}, {4, 0}, {4, 3}}, {{0, 0}, {3, 0}, {0, 3}},
      {{0, 0}, {2, 2}, {4, 4}}, {{1, 1}, {1, 1}, {5, 2}},
  };
  std::mt19937 random(3);
  for (int k = 0; k < 60; ++k) {
    const double x = 0.1 * (1 + random() % 97);
    const double t = 1 + 0x1p-52 * (static_cast<double>(random() % 7) - 3);
    triangles.push_back({{0.1, 0.3}, {x, 3 * x}, {x * t / 3, x * t}});
  }
  const std::vector<ZylPolyPolygon2D::Bar> orders[] = {{{0, 1}, {1, 2}, {2, 0}}, {{1, 2}, {2, 0}, {0, 1}},
                                                       {{2, 0}, {0, 1}, {1, 2}}, {{0, 2}, {2, 1}, {1, 0}},
                                                       {{2, 1}, {1, 0}, {0, 2}}, {{1, 0}, {0, 2}, {2, 1}}};
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    Outline corners = triangles[t];
    std::ranges::sort(corners, {}, [](const ZylMathPoint2D& p) { return std::pair(p.x, p.y); });
    do {
      for (const auto& sides : orders) {
        SCOPED_TRACE(testing::Message() << t << ": " << corners[0].x << " " << corners[1].x << " " << corners[2].x
                                        << ", " << sides[0][0] << " " << sides[0][1]);
        std::vector<ZylPolyPolygon2D::Bar> swept = sides;
        swept.insert(swept.end(), {{0, 1}, {1, 0}});
        const std::optional<std::vector<ZylPolyTriangle>> drawn = TriangulateSides(corners, sides);
        EXPECT_EQ(drawn, TriangulateSides(corners, swept));
        const bool turnsLeft = Orient(corners[sides[0][0]], corners[sides[0][1]], corners[sides[1][1]]) > 0;
        EXPECT_EQ(drawn && drawn->size() == 1, turnsLeft);
      }
    } while (
        std::ranges::next_permutation(corners, {}, [](const ZylMathPoint2D& p) { return std::pair(p.x, p.y); }).found);
  }
}

TEST(Triangulation, DrawsLoopsAsTheSweepDoes) {
  // An outline that is one loop through its corners, in any order of its sides, is drawn without the sweep's lists
  // where it runs forward in the sweep's order and back; two more sides that cancel make the sweep draw the same
  // region. The triangles must be the sweep's, in its order, for such loops and for others: turning either way,
  // crossing themselves, with corners on a side of the other run, in a row, one above another, or off a line by a few
  // units in the last place, as corners on a small grid often are.
  std::mt19937 random(7);
  const auto draw = [&](const Outline& corners, const std::vector<int>& loop) {
    std::vector<ZylPolyPolygon2D::Bar> sides(loop.size());
    for (std::size_t k = 0; k < loop.size(); ++k) sides[k] = {loop[k], loop[(k + 1) % loop.size()]};
    std::ranges::shuffle(sides, random);
    std::vector<ZylPolyPolygon2D::Bar> swept = sides;
    swept.insert(swept.end(), {{0, 1}, {1, 0}});
    const std::optional<std::vector<ZylPolyTriangle>> drawn = TriangulateSides(corners, sides);
    EXPECT_EQ(drawn, TriangulateSides(corners, swept));
    return drawn.has_value();
  };
  int nbDrawn = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::size_t nbCorners = 4 + random() % 7;
    Outline corners;
    while (corners.size() < nbCorners) {
      const ZylMathPoint2D corner{double(random() % 6), double(random() % 6)};
      if (std::ranges::find(corners, corner) == corners.end()) corners.push_back(corner);
    }
    if (trial % 4 == 3) {
      for (ZylMathPoint2D& corner : corners) corner = {corner.x * (1 + 0x1p-52 * double(random() % 5)), 3 * corner.x};
      corners.back().y += 1;
    }
    std::vector<int> loop(nbCorners);
    std::iota(loop.begin(), loop.end(), 0);
    if (trial % 2 == 0) {
      // Forward along the sweep's order through the lower corners, and back through the others.
      std::ranges::sort(loop, {}, [&](int k) { return std::pair(corners[k].x, corners[k].y); });
      const bool isAny = random() % 4 == 0;
      const auto isLower = [&](int k) {
        return isAny ? random() % 2 == 0 : Orient(corners[loop.front()], corners[loop.back()], corners[k]) <= 0;
      };
      const auto upper = std::stable_partition(loop.begin() + 1, loop.end() - 1, isLower);
      std::reverse(upper, loop.end() - 1);
      std::rotate(upper, loop.end() - 1, loop.end());
      if (random() % 8 == 0) std::ranges::reverse(loop);
    } else {
      std::ranges::shuffle(loop, random);
    }
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    nbDrawn += draw(corners, loop);
  }
  EXPECT_GT(nbDrawn, 1500);
}

TEST(InteriorPoint, LiesInsideAConcavePolygon) {
  const Outline hook{{0, 0}, {8, 0}, {8, 1}, {1, 1}, {1, 7}, {8, 7}, {8, 8}, {0, 8}};
  EXPECT_TRUE(Encloses(hook, FindInteriorPoint(hook).value()));
  EXPECT_FALSE(FindInteriorPoint(Outline{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_FALSE(FindInteriorPoint({}));
}

}  // namespace
}  // namespace zyl::test
