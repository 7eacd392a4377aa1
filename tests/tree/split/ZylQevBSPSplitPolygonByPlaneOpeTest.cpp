/*
 * Checks how one polygon is split by a plane, mostly on a square of area 4 that the fixture builds
 * anew for each test. A splitter gets the plane, the polygon and two stores; Run does the work,
 * and the getters then hand out the side, the pieces and the points of the cut. The stores belong
 * to the fixture, so a run sees what earlier runs of the same test left there.
 */
#include <list>
#include <thread>

#include <gtest/gtest.h>

#include <zyl/tree/split/ZylQevBSPSplitPolygonByPlaneOpe.h>
#include <zyl/tree/split/ZylQevBSPSplitPolygonByPlaneOpeTS.h>

#include "support/Oracles.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

Ref<ZylQevBSPPolyhedron> Alone(ZylQevBSPPolygon* polygon) {
  auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
  polyhedron->AddAPolygon(polygon, kOutward);
  return polyhedron;
}

class SplitPolygonTest : public testing::Test {
 protected:
  /// The square [0, 2] x [0, 2], with a fifth vertex in the middle of its side y = 0.
  Ref<ZylQevBSPPolygon> m_Square =
      MakePolyhedron({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3, 4}})->GetPolygon(0);
  ZylQevBSPSplitPolygonByPlaneOpe::PointSides m_Sides;
  ZylQevBSPSplitPolygonByPlaneOpe::EdgePoints m_EdgePoints;
  ZylQevBSPPolygon* m_Behind = nullptr;
  ZylQevBSPPolygon* m_InFront = nullptr;
  ZylQevBSPPolygon* m_Coplanar = nullptr;
};

TEST_F(SplitPolygonTest, EveryKindOfContact) {
  struct Case {
    const char* name;
    Coefficients plane;
    int side;
    double areaBehind, areaInFront;
    std::size_t newPoints, tangentEdges;
    bool throughPoint;
  };
  // With x = 0.5 the plane's value is negative for smaller x, so the strip of 0.5 * 2 = 1 lies
  // behind and the other 3 in front. Only crossings inside a side make new points, so the cut
  // through two vertices expects none.
  for (const Case& c :
       {Case{"two edges", {1, 0, 0, -0.5}, 0, 1, 3, 2, 0, false},
        Case{"a vertex and an edge", {2, -1, 0, 0}, 0, 1, 3, 1, 0, true},
        Case{"two vertices", {1, -1, 0, 0}, 0, 2, 2, 0, 0, true},
        Case{"the flat vertex", {-1, 0, 0, 1}, 0, 2, 2, 1, 0, true},
        Case{"touches a vertex", {1, 1, 0, 0}, 1, 0, 4, 0, 0, true},
        Case{"touches the closing edge", {-1, 0, 0, 0}, -1, 4, 0, 0, 1, true},
        Case{"touches two edges", {0, 1, 0, 0}, 1, 0, 4, 0, 2, true},
        Case{"misses", {0, 0, 1, -1}, -1, 4, 0, 0, 0, false}, Case{"coincides", {0, 0, -3, 0}, 0, 0, 0, 0, 0, true}}) {
    SCOPED_TRACE(c.name);
    // Points of the previous plane would still be counted below. The sides are kept, so the cases
    // also demand that a run does not rely on those of an earlier plane.
    m_EdgePoints.clear();
    const auto plane = MakePlane(c.plane);
    ZylQevBSPSplitPolygonByPlaneOpe splitter(plane.get(), m_Square.get(), m_Sides, m_EdgePoints);
    ASSERT_EQ(splitter.Run(), kSuccess);

    EXPECT_EQ(splitter.GetResult(m_Behind, m_InFront, m_Coplanar), c.side);
    EXPECT_DOUBLE_EQ(Area(Alone(m_Behind)), c.areaBehind);
    EXPECT_DOUBLE_EQ(Area(Alone(m_InFront)), c.areaInFront);
    EXPECT_TRUE(ArePolygonsSound(Alone(m_Behind)) && ArePolygonsSound(Alone(m_InFront)));
    EXPECT_EQ(m_Coplanar, m_Behind || m_InFront ? nullptr : m_Square.get());
    EXPECT_EQ(m_EdgePoints.size(), c.newPoints);
    EXPECT_EQ(splitter.GetTangentEdges().size(), c.tangentEdges);
    EXPECT_EQ(splitter.HasBeenSplitThroughPoint(), c.throughPoint);
  }
}

TEST_F(SplitPolygonTest, DescribesTheCut) {
  const auto plane = MakePlane({2, -1, 0, 0});
  ZylQevBSPExtraAttribute attribute;
  attribute.index = 7;
  m_Square->SetAttribute(attribute);
  ZylQevBSPSplitPolygonByPlaneOpe splitter(plane.get(), m_Square.get(), m_Sides, m_EdgePoints);
  splitter.SetAutoCompletePointEvaluationMode(true);
  ASSERT_EQ(splitter.Run(), kSuccess);

  splitter.GetResult(m_Behind, m_InFront, m_Coplanar);
  for (const ZylQevBSPPolygon* piece : {m_Behind, m_InFront}) {
    EXPECT_EQ(piece->GetEdge(0), plane);
    EXPECT_EQ(piece->GetAttribute().index, 7);
  }
  const PointList& vertices = m_Square->GetPoints();
  // The values of 2x - y at the five vertices are 0, 2, 4, 2 and -2. The cut passes through vertex
  // 0, given as an edge from that vertex to itself, and crosses the side from vertex 3 to vertex 4
  // at (1, 2).
  EXPECT_EQ(splitter.GetSplittedEdges()[0], ZylQevBSPPolygonEdge(vertices[0], vertices[0], true));
  EXPECT_EQ(splitter.GetSplittedEdges()[1], ZylQevBSPPolygonEdge(vertices[3], vertices[4], true));
  ZylQevBSPPoint* leaving = nullptr;
  ZylQevBSPPoint* entering = nullptr;
  splitter.GetResultIntersectionPoints(leaving, entering);
  EXPECT_EQ(leaving->GetApproximatedPoint(), (ZylMathPoint{1, 2, 0}));
  EXPECT_EQ(entering, vertices[0]);
  EXPECT_EQ(m_Sides.at(vertices[4]), kBehind);
}

TEST_F(SplitPolygonTest, VerticesOutsideTheGivenRangeCountAsBehind) {
  const auto plane = MakePlane({-1, 0, 0, 0.5});
  // The value 0.5 - x is positive only at vertices 0 and 4. The range from 1 to 4 is expected to
  // leave them out, so the whole square counts as behind; the range from 4 to 1 wraps round the
  // end and yields a split.
  for (const auto& [first, last, side] : {std::tuple(1u, 4u, kBehind), std::tuple(4u, 1u, kOnPlane)}) {
    ZylQevBSPSplitPolygonByPlaneOpe splitter(plane.get(), m_Square.get(), m_Sides, m_EdgePoints);
    ASSERT_EQ(splitter.Run(m_Square->GetEdge(first), m_Square->GetEdge(last)), kSuccess);
    EXPECT_EQ(splitter.GetResult(m_Behind, m_InFront, m_Coplanar), side);
  }
  EXPECT_EQ(ZylQevBSPSplitPolygonByPlaneOpe(plane.get(), nullptr, m_Sides, m_EdgePoints).Run(), kFailure);
}

TEST_F(SplitPolygonTest, ConcurrentSplittersShareThePointOfAnEdge) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const auto plane = MakePlane({1, 1, 1, -1.5});
  std::mutex mutex;
  // A list, because each thread keeps a reference to its splitter while more are added, and a list
  // does not move its elements.
  std::list<ZylQevBSPSplitPolygonByPlaneOpeTS> splitters;
  {
    // The threads are joined when this vector goes out of scope, so no result is read before its
    // run has ended.
    std::vector<std::jthread> threads;
    for (ZylQevBSPPolygon* face : box->GetPolygons()) {
      auto& splitter = splitters.emplace_back(plane.get(), face, m_Sides, m_EdgePoints, &mutex);
      threads.emplace_back([&splitter] { EXPECT_EQ(splitter.Run(), kSuccess); });
    }
  }
  const auto pieces = MakeRef<ZylQevBSPPolyhedron>();
  for (const auto& splitter : splitters) {
    splitter.GetResult(m_Behind, m_InFront, m_Coplanar);
    for (ZylQevBSPPolygon* piece : {m_Behind, m_InFront}) pieces->AddAPolygon(piece, kOutward);
  }
  // The plane x + y + z = 1.5 crosses six edges of the unit box, each shared by two faces. Twelve
  // points would mean that neighbours had made their own.
  EXPECT_EQ(m_EdgePoints.size(), 6u);
  EXPECT_EQ(CountUnpairedEdges(pieces), 0u);
}

}  // namespace
