/*
 * Gives the checkers sound shapes and shapes with one known defect, and compares the codes of all
 * checks at once, so that a check that complains wrongly fails a test just as one that misses its
 * defect. Codes are first put in the order of their kinds, which lets each expectation be a plain
 * list where 0 means passed. For polyhedra the console text is compared too, since different
 * defects can give the same codes.
 */
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPointNS.h>
#include <zyl/tree/check/ZylQevBSPEdgePseudoTopo.h>
#include <zyl/tree/check/ZylQevBSPPolygonChecker.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronChecker.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "support/Console.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

/// The codes in the order of the kinds.
template <class Results>
std::vector<int> CodesOf(const Results& results) {
  std::vector<int> codes;
  // Copying into a std::map sorts by kind, so a code's place in the list does not depend on the
  // order in which the results are stored.
  for (const auto& [kind, code] : std::map(results.begin(), results.end())) codes.push_back(code);
  return codes;
}

TEST(PolygonCheckerTest, EachCheckFindsItsDefect) {
  // Vertex 2 is the corner (2, 2, 0) of the square built below; the other three stay in place, so
  // each position given here bends the loop in its own way.
  const auto moveVertex = [](const ZylMathPoint& position) {
    return [=](ZylQevBSPPolygon& polygon) {
      polygon.ReplacePoint(polygon.GetCachedPoint(2), Adopt(ZylQevBSPPointNS::CreatePoint(position)).get());
    };
  };
  // One move can break several checks: (2, 0, 0) falls on vertex 1 and leaves an edge without
  // length, (2, 2, 1) only leaves the plane of the square, and (2, -1, 0) turns the edge from
  // vertex 1 around.
  const std::vector<std::pair<std::function<void(ZylQevBSPPolygon&)>, std::vector<int>>> cases{
      {[](ZylQevBSPPolygon&) {}, {0, 0, 0, 0, 0, 0}},
      {moveVertex({3, 2, 0}), {49, 0, 0, 0, 49, 0}},
      {moveVertex({2, 0, 0}), {0, 49, 0, 0, 49, 0}},
      {moveVertex({2, 2, 1}), {0, 0, 49, 0, 0, 0}},
      {moveVertex({2, -1, 0}), {49, 0, 0, 0, 49, 49}},
      {[](ZylQevBSPPolygon& polygon) { EXPECT_EQ(polygon.ReverseLoop(), kSuccess); }, {0, 0, 0, 0, 0, 49}},
      {[](ZylQevBSPPolygon& polygon) { polygon.DEBUG_ClearAllPoints(); }, {1, 1, 1, 0, 1, 1}}};
  for (const auto& [damage, codes] : cases) {
    const auto square = MakePolyhedron({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
    damage(*square->GetPolygon(0));
    // Asking for the value 6 alone must fail for every case, the undamaged square included, while
    // RunAllTests on the same checker still answers its six codes.
    ZylQevBSPPolygonChecker checker(*square->GetPolygon(0), {static_cast<PolygonCheck>(6)});
    EXPECT_EQ(AreAllTestsOK(checker.Run()), kCheckFailed);
    EXPECT_EQ(CodesOf(checker.RunAllTests()), codes);
  }
}

TEST(PolygonCheckerTest, SoundPolygonsPassWhicheverWayTheirEdgesFace) {
  // Cutting makes edges on planes that face either way.
  const auto box = MakeBox({0, 0, 0}, {2, 2, 2});
  const auto plane = MakePlane({1, 0, 0, -1});
  ZylQevBSPSplitPolyhedronByPlaneOpe splitter(plane.get(), box.get());
  splitter.SetInputConvexity(true);
  splitter.SetClosure(true);
  splitter.SetComputeSplittingPolygons(true);
  ASSERT_EQ(splitter.Run(), kSuccess);
  ZylQevBSPPolyhedron* halves[2] = {};
  splitter.GetResult(halves[0], halves[1]);
  for (const ZylQevBSPPolyhedron* half : halves) {
    // The plane x = 1 leaves each half one whole face, four cut ones and the closing polygon on
    // the plane, which makes six.
    ASSERT_EQ(half->GetNbPolygons(), 6u);
    for (const ZylQevBSPPolygon* polygon : half->GetPolygons()) {
      EXPECT_EQ(CodesOf(ZylQevBSPPolygonChecker(*polygon).RunAllTests()), (std::vector<int>(6, 0)));
    }
    EXPECT_EQ(CodesOf(ZylQevBSPPolyhedronChecker(*half).RunAllTests()), (std::vector<int>(4, 0)));
  }
}

TEST(PolyhedronCheckerTest, EachCheckFindsItsDefect) {
  const auto box = [] { return MakeBox({0, 0, 0}, {1, 1, 1}); };
  const auto flipped = box();
  flipped->GetPolygonsOrientations()[0] = kInward;
  const auto insideOut = box();
  insideOut->ReversePolygonsOrientation();
  const auto open = box();
  open->RemovePolygon(open->GetPolygon(0));
  const auto ring =
      MakeVoxels({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}});

  struct Case {
    Ref<ZylQevBSPPolyhedron> polyhedron;
    std::vector<int> codes;
    const char* line;
  };
  // A passing closure does not imply a passing last check: the L of three voxels is closed but not
  // convex, and the box turned inside out still pairs its edges. The open box keeps 12 edges,
  // while its five squares have 20 sides, which pair up to only 10. The ring of eight voxels
  // around a hole has characteristic 0 instead of a sphere's 2.
  for (const Case& c : {Case{box(), {0, 0, 0, 0}, ""},
                        Case{MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 0, 0, 1}, "point is not in pos part"},
                        Case{flipped, {1, 0, 0, 1}, "bad edge multiplicity = "},
                        Case{insideOut, {0, 0, 0, 1}, "point is not in pos part"},
                        Case{open, {1, 49, 0, 0}, "bad nb edges (some are duplicated ?) 12 vs 10"},
                        Case{ring, {1, 0, 0, 1}, "bad Euler-Poincare characteristic"}}) {
    const CapturedConsole console;
    EXPECT_EQ(CodesOf(ZylQevBSPPolyhedronChecker(*c.polyhedron).RunAllTests()), c.codes) << c.line;
    EXPECT_TRUE(console.Contains(c.line)) << console.Text();
  }
}

TEST(PolyhedronCheckerTest, PinchedVerticesFailEvenWhenTheCountsAddUp) {
  // Two shells that touch at two corners have the characteristic of one sphere.
  const auto pinched = MakeVoxels({{0, 0, 0}, {1, 1, 1}, {1, 1, 2}, {1, 0, 2}, {1, -1, 2}, {1, -1, 1}});
  const CapturedConsole console;
  EXPECT_EQ(ZylQevBSPPolyhedronChecker(*pinched).RunATest(PolyhedronCheck::kClosure), kFailure);
  EXPECT_TRUE(console.Contains("bad vertex ring !")) << console.Text();
}

TEST(EdgePseudoTopoTest, GathersThePolygonsOfSeveralPolyhedra) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  ZylQevBSPEdgePseudoTopo topology(std::vector<const ZylQevBSPPolyhedron*>{box.get(), nullptr, box.get()});
  // Listing the box twice adds no edges to its 12, but each edge's ring then holds its two faces
  // from both listings, hence 4. The null entry must be skipped.
  EXPECT_EQ(std::ranges::distance(topology), 12);
  EXPECT_EQ(topology.GetEdgeRing(box->GetPolygon(0)->GetAllPolygonEdges(false)[0]).size(), 4u);
}

}  // namespace
