/*
 * Checks polygons stored as a supporting plane plus a loop of edge planes, whose vertices and edge
 * orientations are worked out on demand and then kept. Small squares on the plane z = 0 are
 * queried, reversed, split and trimmed, and the resulting positions and orientations are compared
 * with lists written by hand. Vertex i is the meeting of edges i and i + 1, so edge i runs from
 * vertex i - 1 to vertex i; the index expectations rest on that rule.
 */
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPolygon.h>

#include "support/Console.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Positions = std::vector<ZylMathPoint>;

// Each edge is the line where its plane cuts the floor. The temporary planes go out of scope after
// each statement, so the polygon must hold its own references to them.
Ref<ZylQevBSPPolygon> PolygonOnFloor(const std::vector<PlaneEquation>& edges) {
  auto polygon = MakeRef<ZylQevBSPPolygon>(PlaneOf({0, 0, 1, 0}).get(), edges.size());
  for (const PlaneEquation& edge : edges) polygon->AddBoundaries({PlaneOf(edge).get()});
  return polygon;
}

/// The plane of its first edge faces inward.
Ref<ZylQevBSPPolygon> Square(double x = 0) {
  // The edges lie on x + 1, y = 1, x - 1 and y = -1 in that order. The first normal points towards
  // smaller x, into the square, and the other three point out of it.
  return PolygonOnFloor({{-1, 0, 0, x + 1}, {0, 1, 0, -1}, {-1, 0, 0, x - 1}, {0, -1, 0, -1}});
}

Positions PositionsOf(const ZylQevBSPPolygon& polygon) {
  Positions positions;
  for (const ZylQevBSPPoint* vertex : polygon.GetVertices()) positions.push_back(vertex->GetApproximatedPoint());
  return positions;
}

TEST(ZylQevBSPPolygon, ComputesWhatIsMissingWhenAsked) {
  // A fresh square is used for each question, so the orientation must be found without any earlier
  // request for vertices.
  EXPECT_EQ(Square()->GetEdgeOrientation(0), kInward);
  EXPECT_EQ(Square()->GetEdgeOrientation(3), kOutward);

  const auto square = Square();
  const PointRef given = PointAt({-1, 1, 0});
  square->SetCachedPoint(1, given.get());
  // A slot that is already filled keeps its point: this second one, at the origin, is ignored, and
  // UpdatePoints fills just the empty slots.
  square->SetCachedPoint(1, PointAt({}).get());
  EXPECT_EQ(square->UpdatePoints(), kSuccess);
  EXPECT_EQ(std::ranges::count(square->GetPoints(), nullptr), 0);
  EXPECT_EQ(square->GetPoints()[1], given);
  EXPECT_EQ(PositionsOf(*square), (Positions{{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}));
}

TEST(ZylQevBSPPolygon, ThreadsAgreeOnLazyVertices) {
  std::vector<PlaneEquation> edges;
  for (int i = 0; i < 20; ++i) edges.push_back({std::cos(i * Zyl2PI / 20), std::sin(i * Zyl2PI / 20), 0, -1});
  std::vector<Ref<ZylQevBSPPolygon>> polygons;
  for (int i = 0; i < 300; ++i) polygons.push_back(PolygonOnFloor(edges));

  // The outer vector gets its full size before the threads start, so each thread appends to its
  // own element and none of them moves.
  std::vector<std::vector<ZylQevBSPPoint*>> seen(8);
  std::vector<std::jthread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      for (const auto& polygon : polygons) {
        // Threads work in pairs on the same edge index, so orientations and vertices are first
        // requested concurrently on the same polygon.
        EXPECT_EQ(polygon->GetEdgeOrientation(i / 2), kOutward);
        const PointList& vertices = polygon->GetVertices();
        seen[i].insert(seen[i].end(), vertices.begin(), vertices.end());
      }
    });
  }
  // Destroying the threads joins them, which must happen before their lists are read.
  threads.clear();
  // The lists hold addresses, so equal positions are not enough: the eight threads must have
  // received the very same vertex objects.
  EXPECT_EQ(std::ranges::count(seen, seen.front()), 8);
}

TEST(ZylQevBSPPolygon, TakesItsEdgesInAnyOrderOrAllAtOnce) {
  const auto square = Square();
  const auto indexed = MakeRef<ZylQevBSPPolygon>(square->GetSupportingPlane(), 4);
  // Edges arrive out of order and index 2 arrives twice; the repeat must not lengthen the loop.
  // The unknown orientations are left for the polygon to find.
  for (const std::size_t i : {2U, 0U, 3U, 1U, 2U}) indexed->AddBoundary(square->GetEdge(i), i, kUnknownOrientation);
  EXPECT_EQ(PositionsOf(*indexed), PositionsOf(*square));

  std::vector edges(square->GetAllEdges().begin(), square->GetAllEdges().end());
  // The second polygon takes over the copied edge list but shares the vertices that the first one
  // has already computed.
  const auto listed = MakeRef<ZylQevBSPPolygon>(square->GetSupportingPlane(), std::move(edges), square->GetPoints());
  EXPECT_EQ(listed->GetCachedPoint(2), square->GetCachedPoint(2));
  EXPECT_EQ(listed->GetEdgeOrientation(0), kInward);
  EXPECT_THROW(MakeRef<ZylQevBSPPolygon>(nullptr, ~std::size_t{0}), std::length_error);
}

TEST(ZylQevBSPPolygon, ReversesItsLoopWithOrWithoutVertices) {
  for (const bool hasVertices : {false, true}) {
    const auto square = Square();
    if (hasVertices) square->GetEdgeOrientation(0);
    EXPECT_EQ(square->ReverseLoop(), kSuccess);
    // ReverseLoop keeps edge 0 in place and reverses the rest, so the edge order becomes 0, 3, 2,
    // 1 and the inward edge stays at index 0.
    EXPECT_EQ(PositionsOf(*square), (Positions{{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(square->GetEdgeOrientation(0), kInward);
    square->DEBUG_ClearAllPoints();
    // This variant reverses the whole edge list instead: 0, 3, 2, 1 becomes 1, 2, 3, 0, which
    // takes the inward edge to index 3.
    EXPECT_EQ(square->ReverseLoopWithoutPoint(), kSuccess);
    EXPECT_EQ(PositionsOf(*square), (Positions{{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}));
    EXPECT_EQ(square->GetEdgeOrientation(3), kInward);
  }
}

TEST(ZylQevBSPPolygon, FindsEdgesByTheirEnds) {
  const auto square = Square();
  const PointList& v = square->GetVertices();
  // Edge 0 closes the loop, from the last vertex to the first.
  EXPECT_EQ(square->GetAllPolygonEdges(true)[0], ZylQevBSPPolygonEdge(v[3], v[0], false));
  EXPECT_EQ(square->GetEdgePosition({v[0], v[1], false}), 1);
  // GetEdgePosition accepts the ends in either order and gives -1 for a diagonal, whereas
  // FindEdgePosition below also requires the direction to match.
  EXPECT_EQ(square->GetEdgePosition({v[1], v[0], false}), 1);
  EXPECT_EQ(square->GetEdgePosition({v[0], v[2], false}), -1);

  ZylQevBSPPolygonEdge edge = square->GetAllPolygonEdges(false)[2];
  std::size_t position = 0;
  EXPECT_TRUE(square->FindEdgePosition(edge, position));
  EXPECT_EQ(position, 2U);
  edge.SwapPoints();
  EXPECT_FALSE(square->FindEdgePosition(edge, position));
}

TEST(ZylQevBSPPolygon, InsertsReplacesAndRemovesVertices) {
  const auto square = Square();
  // The twin has the same position as the middle but is another object, which shows that replacing
  // and removing go by identity.
  const PointRef middle = PointAt({1, 0, 0}), twin = PointAt({1, 0, 0});
  EXPECT_EQ(square->InsertPointOnEdge(0, nullptr, square->GetEdge(0), kInward), kFailure);
  // Inserting at 0 splits the side from vertex 3 to vertex 0. Both halves lie on the same plane,
  // which is why Check then counts one problem.
  EXPECT_EQ(square->InsertPointOnEdge(0, middle.get(), square->GetEdge(0), kInward), kSuccess);
  EXPECT_EQ(PositionsOf(*square), (Positions{{1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}));

  const CapturedConsole console;
  EXPECT_EQ(square->Check(), 1);
  EXPECT_TRUE(console.Contains(". 0th Edge is a Colinear Edges ID="));

  square->ReplacePoint(middle.get(), twin.get());
  EXPECT_EQ(middle->GetRefCount(), 0);
  // The list may repeat a point or name one that the polygon no longer holds; neither makes the
  // removal fail.
  EXPECT_EQ(square->RemovePoints({twin.get(), middle.get(), twin.get()}), kSuccess);
  EXPECT_EQ(twin->GetRefCount(), 0);
  EXPECT_EQ(PositionsOf(*square), PositionsOf(*Square()));
  EXPECT_EQ(square->Check(), 0);
}

TEST(ZylQevBSPPolygon, KeepsEachEdgeWholeAsItsLoopOutgrowsItsRoom) {
  using Orientations = std::vector<char>;
  const auto orientationsOf = [](const ZylQevBSPPolygon& polygon) {
    return Orientations(polygon.GetAllEdgeOrientations().begin(), polygon.GetAllEdgeOrientations().end());
  };
  const auto square = Square();
  for (std::size_t i = 0; i < 4; ++i) square->GetEdgeOrientation(i);
  // A middle on each side, each on the plane of the side that it splits: the loop moves twice to larger blocks.
  for (const auto& [index, middle] : {std::pair{0U, ZylMathPoint{1, 0, 0}}, std::pair{2U, ZylMathPoint{0, 1, 0}},
                                      std::pair{4U, ZylMathPoint{-1, 0, 0}}, std::pair{6U, ZylMathPoint{0, -1, 0}}}) {
    EXPECT_EQ(square->InsertPointOnEdge(index, PointAt(middle).get(), square->GetEdge(index),
                                        square->GetEdgeOrientation(index)),
              kSuccess);
  }
  const Positions octagon{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}};
  EXPECT_EQ(PositionsOf(*square), octagon);
  EXPECT_EQ(orientationsOf(*square),
            (Orientations{kInward, kInward, kOutward, kOutward, kOutward, kOutward, kOutward, kOutward}));

  EXPECT_EQ(square->ReverseLoop(), kSuccess);
  EXPECT_EQ(PositionsOf(*square), Positions(octagon.rbegin(), octagon.rend()));
  // Edge 0 stays put and edge 1, the other half of the inward side, moves to the end.
  EXPECT_EQ(orientationsOf(*square),
            (Orientations{kInward, kOutward, kOutward, kOutward, kOutward, kOutward, kOutward, kInward}));
  // After the reversal the middles sit at the odd indices. The list is copied because RemovePoints
  // changes the polygon's own.
  const PointList middles = square->GetPoints();
  EXPECT_EQ(square->RemovePoints({middles[1], middles[3], middles[5], middles[7]}), kSuccess);
  EXPECT_EQ(PositionsOf(*square), (Positions{{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}));
  EXPECT_EQ(orientationsOf(*square), (Orientations{kInward, kOutward, kOutward, kOutward}));
}

TEST(ZylQevBSPPolygon, ItsOrientedBoxSpansTheOriginButItsEnclosureDoesNot) {
  ZylMathOBB box;
  EXPECT_EQ(MakeRef<ZylQevBSPPolygon>()->GetOBB(box), kFailure);
  EXPECT_EQ(Square(10)->GetOBB(box), kSuccess);
  // The square spans x from 9 to 11, but the box is centred at x = 10 with half-length 10.01, so
  // it reaches back to -0.01 and takes in the origin. The other half-lengths, 1.01 and 0.01, show
  // the same margin of 0.01 around half-widths of 1 and 0.
  EXPECT_EQ(box, ZylMathOBB(ZylMathOBB().GetAxes(), {10.01, 1.01, 0.01}, {10, 0, 0}));
  EXPECT_NEAR(Square(10)->GetEnclosure().GetLowLimit().x, 9, 1e-12);
}

}  // namespace
