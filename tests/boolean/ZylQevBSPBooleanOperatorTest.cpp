/*
 * Runs unions, subtractions, intersections and probes on a Workpiece and compares the tree with a
 * point-by-point model, and its visible boundary with volumes and areas worked out by hand. Pieces
 * go in one at a time through Apply, or many at once as the pieces of one element given to a
 * prepared operator. After a boolean of many pieces the boundary is not kept up to date, so tests
 * that need it run a ZylQevBSPVisuOperator first. Seeds are fixed, and the thread limit is varied
 * where results must not depend on it.
 */
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/tree/boundary/ZylQevBSPVisuOperator.h>
#include <zyl/tree/convert/ZylQevBSPPlaneSelector.h>

#include "boolean/Workpiece.h"
#include "support/Console.h"
#include "tree/Walk.h"

namespace zyl::test {
namespace {

constexpr double kTolerance = 1e-9;

// Puts the polyhedra into a single element, declared not convex and with a default box. A null
// entry is passed on as it is, which one test relies on.
ZylQevBSPBooleanOperator::Elements OneElementOf(const std::vector<Ref<ZylQevBSPPolyhedron>>& polyhedra) {
  ZylQevBSPBooleanOperator::Elements elements(1);
  for (const auto& polyhedron : polyhedra)
    elements[0].pieces.emplace_back(polyhedron.get(), kNotConvex, ZylMathOBB(), nullptr);
  return elements;
}

// Compares the tree with the model at 300 points, the same ones on each call because the seed is
// fixed. The assertion leaves only this helper at the first mismatch; the calling test goes on
// unless it looks at HasFailure.
template <class Expected>
void ExpectSolid(const ZylQevBSPTree& tree, Expected&& isInside) {
  Random random(7);
  for (int i = 0; i < 300; ++i) {
    const ZylMathPoint point = RandomPoint(random);
    ASSERT_EQ(Contains(tree, point), isInside(point)) << point.x << ' ' << point.y << ' ' << point.z;
  }
}

TEST(BooleanOperator, RefusesMissingOperandsAndAcceptsEmptyOnes) {
  const CapturedConsole console;
  ZylQevBSPBooleanOperator boolean;
  EXPECT_EQ(boolean.SetSecondOperand(nullptr, nullptr, true, nullptr), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (ipBRep)"));
  EXPECT_EQ(boolean.RunUnion(1, nullptr), kFailure);
  EXPECT_TRUE(console.Contains("Error Null Pointer : (m_BSP)"));

  Workpiece workpiece;
  workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {1, 1, 1}));
  boolean.SetFirstOperand(workpiece.tree.get(), nullptr, nullptr);
  // The refused null piece left no second operand. Subtracting nothing succeeds, as do a null
  // piece within an element and a polyhedron without polygons, and the unit cube keeps its volume
  // of 1.
  EXPECT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
  ASSERT_EQ(boolean.SetSecondOperand(OneElementOf({nullptr}), false), kSuccess);
  EXPECT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
  workpiece.Apply(kSubtract, MakeRef<ZylQevBSPPolyhedron>());
  EXPECT_NEAR(Volume(workpiece.Boundary()), 1, kTolerance);
  // The intersection with an empty piece is the opposite case: it succeeds too, but clears the
  // whole solid.
  workpiece.Apply(kIntersect, MakeRef<ZylQevBSPPolyhedron>());
  EXPECT_TRUE(workpiece.tree->IsEmpty());
}

TEST(BooleanOperator, AUnionWidensTheBoxOnlyForAPieceThatSticksOut) {
  const CapturedConsole console;
  Workpiece workpiece;
  // This piece ends exactly at 6, the limit of the tree's box, and touching it does not count as
  // sticking out.
  workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {6, 1, 1}));
  EXPECT_FALSE(console.Contains("Tree OBB does not contain"));

  workpiece.Apply(kUnite, MakeBox({5, 0, 0}, {9, 1, 1}));
  EXPECT_TRUE(console.Contains("RunBooleanOperation : Tree OBB does not contain second operand one !\n"));
  EXPECT_GE(workpiece.tree->GetAABoundingBox().GetHighLimit().x, 9 - kTolerance);
  // The two pieces overlap between 5 and 6 and merge into a bar of 9 by 1 by 1: two ends of 1 and
  // four sides of 9 make 38.
  EXPECT_NEAR(Area(workpiece.Boundary()), 38, kTolerance);
}

TEST(BooleanOperator, SeveralPiecesActAsTheirUnionAndNoRebuildUndoesThem) {
  Random random(3);
  for (const Operation operation : {kUnite, kSubtract, kIntersect}) {
    Workpiece workpiece(kUnitCells);
    workpiece.rebuildSteps = 1;
    const auto solid = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5});
    workpiece.Apply(kUnite, solid);
    // Taken after the union, which does notify. Neither the boolean of many pieces nor the one
    // that follows on the same operator may add to it.
    const std::size_t nbCalls = workpiece.replay.nbCalls;

    std::vector<Ref<ZylQevBSPPolyhedron>> pieces;
    pieces.reserve(std::size(kSolidKinds));
    for (const SolidKind kind : kSolidKinds) pieces.push_back(RandomSolid(kind, random));
    // The solid only fills the place of the second operand here; the element set next replaces it.
    ZylQevBSPBooleanOperator boolean = workpiece.Prepare(solid);
    ASSERT_EQ(boolean.SetSecondOperand(OneElementOf(pieces), false), kSuccess);
    ASSERT_EQ((boolean.*operation)(1, nullptr), kSuccess);
    ExpectSolid(*workpiece.tree, [&](const ZylMathPoint& point) {
      const bool inPiece = std::ranges::any_of(pieces, [&](const auto& piece) { return Contains(piece, point); });
      return Combine(operation, Contains(solid, point), inPiece);
    });

    // The visible boundary stays switched off.
    ASSERT_EQ(boolean.SetSecondOperand(solid.get(), nullptr, true, nullptr), kSuccess);
    // The operator is used again with a single piece, the form that does notify on a freshly
    // prepared operator.
    ASSERT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
    EXPECT_EQ(workpiece.replay.nbCalls, nbCalls);
  }
}

/// One boolean cuts the boundaries of many nodes and the cells of its piece along the same lines: each point where
/// three planes meet is then one record, which every polygon around it shares.
TEST(BooleanOperator, ABooleanMakesEachPointOfThreePlanesOnce) {
  Random random(5);
  for (const double cellRatio : {kNoPartition, kUnitCells}) {
    Workpiece workpiece(cellRatio);
    workpiece.Apply(kUnite, MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5}, workpiece.factory.get()));
    workpiece.Apply(kSubtract, RandomSolid(SolidKind::kConvex, random));

    ZylQevBSPTree::Polyhedra shown;
    ASSERT_EQ(workpiece.tree->CollectVisuPolygon(shown), kSuccess);
    // Keyed by the set of planes through a point, so their order does not matter. Two records made
    // for the same three planes would land under one key and give a count of 2.
    std::map<std::set<const ZylQevBSPPlane*>, std::set<const ZylQevBSPPoint*>> pointsByPlanes;
    for (const ZylQevBSPPolyhedron* polyhedron : shown) {
      for (const ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) {
        for (const ZylQevBSPPoint* point : polygon->GetVertices()) {
          pointsByPlanes[{point->GetPlanes().begin(), point->GetPlanes().end()}].insert(point);
        }
      }
    }
    // The box alone has eight corners, so a larger number shows that the subtraction did add
    // points to check.
    ASSERT_GT(pointsByPlanes.size(), 8u);
    for (const auto& [planes, points] : pointsByPlanes) EXPECT_EQ(points.size(), 1u);
  }
}

TEST(BooleanOperator, TheCallbackSetsTheSideOfEveryLeafThatAPieceGrows) {
  // Turns each new leaf to OUT, so that a union which would otherwise add the solid leaves no
  // matter at all. The counter is atomic because leaves may be created on several threads.
  struct Emptying : ZylQevBSPVisuCallback {
    void OnLeafCreated(ZylQevBSPPolygon*, char, signed char, MatterSide* side) override {
      ++count;
      *side = MatterSide::kOut;
    }
    std::atomic<int> count = 0;
  };
  // The piece reaches the one leaf of the tree, under which it grows whole.
  for (const bool updatesVisu : {true, false}) {
    Workpiece workpiece;
    const auto solid = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5});
    Emptying callback;
    ZylQevBSPBooleanOperator boolean = workpiece.Prepare(solid);
    // Takes the place of the replay that Prepare has set. The callback must be asked about leaves
    // whether or not the visible boundary is updated.
    boolean.SetVisuCallback(&callback);
    boolean.SetUpdateVisu(updatesVisu);
    ASSERT_EQ(boolean.RunUnion(1, nullptr), kSuccess);
    EXPECT_GT(callback.count, 0);
    ExpectSolid(*workpiece.tree, [](const ZylMathPoint&) { return false; });
  }
}

TEST(BooleanOperator, ARebuildNeverUndoesABooleanThatLeftTheBoundaryStale) {
  Workpiece workpiece(kUnitCells);
  workpiece.isReplayed = false;
  const auto solid = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5});
  workpiece.Apply(kUnite, solid);
  // The pocket is open at the top, 3 against the solid's 2.5. Subtracted without an update, it is
  // in the tree but not in the visible boundary, so a cell rebuilt from that boundary would be
  // filled again.
  const auto pocket = MakeBox({1.25, 1.25, 1.25}, {2.75, 2.75, 3});
  ZylQevBSPBooleanOperator unseen = workpiece.Prepare(pocket);
  unseen.SetUpdateVisu(false);
  ASSERT_EQ(unseen.RunSubstract(1, nullptr), kSuccess);

  // Each of these reaches the cells of the pocket often enough to have them rebuilt.
  workpiece.rebuildSteps = 1;
  const auto slot = MakeBox({0.75, 0.75, 2}, {3.25, 3.25, 2.25});
  // The second and third passes remove nothing more; they only bring the cells to another step of
  // the rebuild count.
  for (int i = 0; i < 3; ++i) workpiece.Apply(kSubtract, slot);
  ExpectSolid(*workpiece.tree, [&](const ZylMathPoint& point) {
    return Contains(solid, point) && !Contains(pocket, point) && !Contains(slot, point);
  });
}

TEST(BooleanOperator, AStaleBoundaryNeverSpoilsTheSolid) {
  Random random(4);
  // ExpectSolid cannot end this test by itself, so the loop stops at the first chain that fails.
  for (int chain = 0; chain < 200 && !HasFailure(); ++chain) {
    Workpiece workpiece;
    workpiece.isReplayed = false;
    std::vector<std::pair<Operation, Ref<ZylQevBSPPolyhedron>>> steps;
    while (steps.size() < 20) {
      // The references point into the vector and hold only until the next emplace_back, which is
      // why they are bound anew on each turn.
      const auto& [operation, piece] =
          steps.emplace_back(random() % 2 == 0 ? kUnite : kSubtract, RandomGridBox(random));
      ZylQevBSPBooleanOperator boolean = workpiece.Prepare(piece);
      // About one boolean in three leaves the boundary as it was, so later ones work on a tree
      // whose visible polygons are partly out of date. Grid boxes make coinciding faces frequent.
      boolean.SetUpdateVisu(random() % 3 != 0);
      ASSERT_EQ((boolean.*operation)(1, nullptr), kSuccess);
    }
    ExpectSolid(*workpiece.tree, [&](const ZylMathPoint& point) {
      bool isInside = false;
      // The steps are replayed in order, since a later union can fill what an earlier subtraction
      // removed.
      for (const auto& [operation, box] : steps) isInside = Combine(operation, isInside, box->PointIsInside(point));
      return isInside;
    });
  }
}

TEST(BooleanOperator, APieceActsOnlyInTheCellOfItsStartNode) {
  for (const bool isConvex : {true, false}) {
    Workpiece workpiece(kUnitCells);
    ZylQevBSPTreeNode* lowX = workpiece.tree->GetRootNode();
    // Six steps pass the sides of the box and the seventh takes the lower half of the first cut,
    // at x = 2, the middle of -2 and 6.
    for (int level = 0; level < 7; ++level) lowX = lowX->GetLeftChild();

    const auto piece = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 3.5});
    ZylQevBSPBooleanOperator boolean;
    boolean.SetFirstOperand(workpiece.tree.get(), lowX, nullptr);
    ASSERT_EQ(boolean.SetSecondOperand(piece.get(), nullptr, isConvex, nullptr), kSuccess);
    ASSERT_EQ(boolean.RunUnion(1, nullptr), kSuccess);
    ExpectSolid(*workpiece.tree, [&](const ZylMathPoint& point) { return point.x < 2 && Contains(piece, point); });
    // The matter spans 0.5 to 2 in x and 3 in the other directions. The end at 0.5 counts 9 and
    // each of the four sides 1.5 * 3 = 4.5; the end at x = 2 shows no face, because the piece was
    // only cut off there by the cell.
    EXPECT_NEAR(Area(workpiece.Boundary()), 9 + 4 * 4.5, kTolerance);
  }
}

TEST(BooleanOperator, TakesComplementsAndPiecesWronglyCalledConvex) {
  Workpiece workpiece(kUnitCells);
  workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {4, 4, 4}));
  const auto complement = MakeBox({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
  // With its polygons reversed, the box stands for all space except the unit cube, so the
  // intersection takes just 1 away from 64.
  complement->ReversePolygonsOrientation();
  workpiece.Apply(kIntersect, complement, /*isConvex=*/false);
  EXPECT_NEAR(Volume(workpiece.Boundary()), 63, kTolerance);

  // Three unit voxels in an L, which is not convex. Taking the flag at its word could carve the
  // wrong volume; the result must lose exactly 3.
  workpiece.Apply(kSubtract, MakeVoxels({{2, 2, 2}, {3, 2, 2}, {2, 3, 2}}), /*isConvex=*/true);
  EXPECT_NEAR(Volume(workpiece.Boundary()), 60, kTolerance);
}

TEST(BooleanOperator, NewFacesCarryThePiecesAttribute) {
  Workpiece workpiece(kUnitCells);
  workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {4, 4, 4}));
  const auto piece = MakeBox({1, 1.5, 2}, {2.5, 3, 5});
  for (ZylQevBSPPolygon* polygon : piece->GetPolygons()) polygon->SetAttribute({{1, 2, 3, 4}, 42});
  workpiece.Apply(kSubtract, piece);

  const auto boundary = workpiece.Boundary();
  const auto cut = MakeRef<ZylQevBSPPolyhedron>();
  for (const auto& [polygon, orientation] : boundary->GetAllPolygonsAndOrientations()) {
    // Only faces that the subtraction created carry the attribute; those of the block keep their
    // own.
    if (polygon->GetAttribute() == piece->GetPolygon(0)->GetAttribute()) cut->AddAPolygon(polygon, orientation);
  }
  // The piece reaches z = 5 but the block ends at 4, so the pocket is 2 deep: a floor of 1.5 * 1.5
  // and four walls of 1.5 * 2, with no face from the piece's top.
  EXPECT_NEAR(Area(cut), 1.5 * 1.5 + 4 * 1.5 * 2, kTolerance);
}

TEST(BooleanOperator, ProbesAccumulateTheirPolygonsAndSpatialLeaves) {
  Workpiece workpiece(kUnitCells);
  workpiece.Apply(kUnite, MakeBox({0.25, 0.25, 0.25}, {3.75, 3.75, 3.75}));
  // This piece starts at x = 4.5, beyond the solid's end at 3.75. It finds no polygons and no
  // leaves, yet the nodes it passed through are still recorded.
  ZylQevBSPBooleanOperator boolean = workpiece.Prepare(MakeBox({4.5, 0, 0}, {5.5, 1, 1}));
  ASSERT_EQ(boolean.RunIntersectionNoModification(1, nullptr), kSuccess);
  EXPECT_TRUE(boolean.GetResultIntersection().empty());
  EXPECT_TRUE(boolean.GetImpactedSpatialLeaves().empty());
  EXPECT_FALSE(boolean.GetImpactedSpatialNodes().empty());

  for (const double x : {0.5, 2.5}) {
    // The box is a temporary that is gone before the run on the next statement, so the operator
    // must not depend on the caller to keep it.
    ASSERT_EQ(boolean.SetSecondOperand(MakeBox({x, 0.5, 0}, {x + 0.25, 0.75, 0.5}).get(), nullptr, true, nullptr),
              kSuccess);
    ASSERT_EQ(boolean.RunIntersectionNoModification(1, nullptr), kSuccess);
  }
  // The copy has to keep its results after the original is reset.
  const ZylQevBSPBooleanOperator copy = boolean;
  boolean = {};
  const auto found = MakeRef<ZylQevBSPPolyhedron>();
  found->AddPolygons(copy.GetResultIntersection());
  // Each probe enters the solid from z = 0.25 to 0.5 and finds a cube of side 0.25, or 1 / 64. The
  // two lie in different unit cells, hence two leaves.
  EXPECT_NEAR(Volume(found), 2. / 64, kTolerance);
  EXPECT_EQ(copy.GetImpactedSpatialLeaves().size(), 2u);
}

TEST(BooleanOperator, TellsWhichChildrenThePiecePassesBy) {
  struct Recorder : ZylQevBSPBooleanOperator::ClassificationCallBack {
    void OnChildClassified(ZylQevBSPTreeNode*, ZylQevBSPPolyhedron* piece, MatterSide side) override {
      EXPECT_GT(piece->GetNbPolygons(), 0u);
      ++(side == MatterSide::kIn ? nbInside : nbOutside);
    }
    int nbInside = 0;
    int nbOutside = 0;
  } recorder;

  Workpiece workpiece;
  workpiece.Apply(kUnite, MakeBox({1, 1, 1}, {2, 2, 2}));
  ZylQevBSPBooleanOperator boolean = workpiece.Prepare(MakeBox({0, 0, 0}, {3, 3, 3}));
  boolean.SetClassificationCallback(&recorder);
  ASSERT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
  // The piece surrounds the unit cube, whose cell is the one child wholly inside it. The six
  // children outside are those beyond the sides of the workpiece's box, which the piece does not
  // reach.
  EXPECT_EQ(recorder.nbInside, 1);
  EXPECT_EQ(recorder.nbOutside, 6);
}

TEST(BooleanOperator, SimplifyingRemovesThePlanesOfFacesThatHaveGone) {
  for (const bool simplify : {false, true}) {
    Workpiece workpiece;
    workpiece.simplify = simplify;
    workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {4, 4, 4}));
    std::vector<std::size_t> nbNodes;
    // Each box reaches 0.125 higher than the last and overlaps it, so the hole keeps its shape and
    // only its top face moves. The planes of the earlier top faces then bound nothing.
    for (double z = 0.5; z < 3; z += 0.125) {
      workpiece.Apply(kSubtract, MakeBox({1, 1, z - 1.5}, {2, 2, z}));
      nbNodes.push_back(workpiece.tree->GetNbNodes());
    }
    // With simplification the last tree is as large as the first; without it the counts must
    // differ, which shows that the planes really do pile up otherwise.
    EXPECT_EQ(nbNodes.back() == nbNodes.front(), simplify);
  }
}

TEST(BooleanOperator, AFloorOfManyPolygonsIsEditedUnseenByItsHolders) {
  Workpiece workpiece;
  workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {4, 4, 1}));
  const auto cell = [](int i, double margin) {
    // 7 and 16 have no common factor, so i * 7 % 16 visits each of the 16 columns once per row,
    // and not from one side to the other.
    const double x = i * 7 % 16 / 4.;
    const int row = i / 16;
    const double y = row / 4.;
    return MakeBox({x + margin, y + margin, 0.5}, {x + 0.25 - margin, y + 0.25 - margin, 1});
  };
  for (int i = 0; i < 256; ++i) workpiece.Apply(kSubtract, cell(i, 1. / 16));

  ZylQevBSPTree::Polyhedra shown;
  ASSERT_EQ(workpiece.tree->CollectVisuPolygon(shown), kSuccess);
  // The test shares the polyhedron with the most polygons, the top of the floor, and holds it
  // while the tree goes on being cut.
  const auto top = Share(*std::ranges::max_element(shown, {}, &ZylQevBSPPolyhedron::GetNbPolygons));
  ASSERT_GT(top->GetNbPolygons(), 256u);
  for (int i = 0; i < 256; ++i) {
    workpiece.Apply(kSubtract, cell(i * 5 % 256, 0));
    // A small pocket is 1/8 square and 1/2 deep, or 1/128; widened to the full cell it is 1/32, or
    // 4/128. After step i there are i + 1 wide ones and 255 - i small ones. Since 5 is odd, i * 5
    // % 256 reaches each cell once.
    ASSERT_NEAR(Volume(workpiece.Boundary()), 16 - (255 - i + 4 * (i + 1)) / 128., kTolerance);
  }
  // Still the area from before the second loop, 16 less 256 openings of 1/64, so the tree edited
  // its own copy and not the one held here.
  EXPECT_NEAR(Area(top), 12, kTolerance);
  EXPECT_EQ(workpiece.replay.shown, workpiece.ShownPolygons());
}

/// Many pieces at once, most of them convex, some of them in more than one cell, all overlapping one another, and one
/// called convex whose solid does not close up convexly.
TEST(BooleanOperator, ManyPiecesAtOnceMakeTheTreeOfOneAfterTheOtherOnAnyNumberOfThreads) {
  for (const Operation operation : {kUnite, kSubtract}) {
    Random random(operation == kUnite ? 11 : 12);
    std::vector<std::pair<Ref<ZylQevBSPPolyhedron>, bool>> pieces;
    for (int i = 0; i < 40; ++i) {
      const SolidKind kind = i % 16 == 0  ? SolidKind::kStar
                             : i % 8 == 0 ? SolidKind::kVoxels
                             : i % 2      ? SolidKind::kGridConvex
                                          : SolidKind::kConvex;
      // The kind is chosen before a box may replace the solid, so the flag must ask about both: at
      // i = 0 the kind is kStar, but the piece is a box and therefore convex.
      pieces.emplace_back(i % 3 == 0 ? RandomGridBox(random) : RandomSolid(kind, random), IsConvex(kind) || i % 3 == 0);
    }
    pieces.emplace_back(MakeVoxels({{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}), /*isConvex=*/true);
    const auto solid = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5});

    const auto merge = [&](bool atOnce, int nbThreads) {
      // The limit lasts as long as this object, so it covers the whole merge, including the
      // recomputed boundary.
      const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, nbThreads);
      auto workpiece = std::make_unique<Workpiece>(kUnitCells);
      workpiece->isReplayed = false;
      workpiece->Apply(kUnite, solid);
      if (!atOnce) {
        for (const auto& [piece, isConvex] : pieces) workpiece->Apply(operation, piece, isConvex);
        return workpiece;
      }
      ZylQevBSPBooleanOperator::Elements elements(1);
      for (const auto& [piece, isConvex] : pieces) {
        elements[0].pieces.emplace_back(piece.get(), isConvex ? kConvex : kNotConvex, piece->GetOBB(), nullptr);
      }
      ZylQevBSPBooleanOperator boolean = workpiece->Prepare(solid);
      EXPECT_EQ(boolean.SetSecondOperand(std::move(elements), false), kSuccess);
      EXPECT_EQ((boolean.*operation)(1, nullptr), kSuccess);
      // The boolean of many pieces leaves the visible boundary behind, so it is computed afresh
      // before the volumes are compared.
      ZylQevBSPVisuOperator boundary(*workpiece->tree, nullptr);
      boundary.SetRemoveExistingVisu();
      EXPECT_EQ(boundary.Run(), kSuccess);
      return workpiece;
    };
    const auto oneByOne = merge(false, 8);
    const auto atOnce = merge(true, 8);
    const auto onOneThread = merge(true, 1);

    ExpectSolid(*atOnce->tree, [&](const ZylMathPoint& point) {
      const bool inPiece = std::ranges::any_of(pieces, [&](const auto& piece) { return Contains(piece.first, point); });
      return Combine(operation, Contains(solid, point), inPiece);
    });
    EXPECT_EQ(atOnce->tree->GetNbNodes(), oneByOne->tree->GetNbNodes());
    EXPECT_EQ(atOnce->tree->GetNbNodes(), onOneThread->tree->GetNbNodes());
    const Ref<ZylQevBSPPolyhedron> boundary = atOnce->Boundary();
    EXPECT_NEAR(Volume(boundary), Volume(oneByOne->Boundary()), kTolerance);
    // Compared exactly, since the number of threads must not even change the order of the sums.
    // One boolean after the other may cut the faces differently, so that volume only has to agree
    // within the tolerance.
    EXPECT_EQ(Volume(boundary), Volume(onOneThread->Boundary()));
  }
}

/// What each node shows, in the order of a walk: its number of polygons and their area.
std::vector<std::pair<std::size_t, double>> ShownByNode(const ZylQevBSPTree& tree) {
  std::vector<std::pair<std::size_t, double>> shown;
  ForEachNode(tree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) {
    const Ref<ZylQevBSPPolyhedron> visu = Share(node.GetVisuPolyhedron());
    // A node without a polyhedron and one with an empty polyhedron give the same entry.
    shown.emplace_back(visu ? visu->GetNbPolygons() : 0, visu ? Area(visu) : 0);
  });
  return shown;
}

/// A recomputation of the whole boundary takes the booleans' word that a node which they have kept current without a
/// visu polyhedron has no boundary. Each node then shows what it shows when nothing is taken on trust, after booleans
/// one by one and after one of many pieces at once.
TEST(BooleanOperator, ARecomputedBoundaryTrustsOnlyTheNodesThatTheBooleansKeptBare) {
  Random random(13);
  std::vector<Ref<ZylQevBSPPolyhedron>> pieces;
  for (int i = 0; i < 30; ++i)
    pieces.push_back(i % 2 ? RandomGridBox(random) : RandomSolid(SolidKind::kConvex, random));
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    Workpiece workpiece(kUnitCells);
    workpiece.isReplayed = false;
    const auto solid = MakeBox({0.5, 0.5, 0.5}, {3.5, 3.5, 2.5});
    workpiece.Apply(kUnite, solid);
    if (atOnce) {
      ZylQevBSPBooleanOperator::Elements elements(1);
      for (const auto& piece : pieces) elements[0].pieces.emplace_back(piece.get(), kConvex, piece->GetOBB(), nullptr);
      ZylQevBSPBooleanOperator boolean = workpiece.Prepare(solid);
      ASSERT_EQ(boolean.SetSecondOperand(std::move(elements), false), kSuccess);
      ASSERT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
    } else {
      for (const auto& piece : pieces) workpiece.Apply(kSubtract, piece);
    }
    int bare = 0;
    ForEachNode(workpiece.tree->GetRootNode(), [&](const ZylQevBSPTreeNode& node) {
      // Counts the inner nodes that a recomputation may skip on trust. If there were none, the two
      // boundaries below would agree without testing anything.
      bare += !node.IsALeaf() && node.IsVisuTracked() && !node.GetVisuPolyhedron();
    });
    EXPECT_GT(bare, 0);

    const auto recompute = [&] {
      ZylQevBSPVisuOperator boundary(*workpiece.tree, nullptr);
      boundary.SetObjectFactory(workpiece.factory.get());
      boundary.SetRemoveExistingVisu();
      EXPECT_EQ(boundary.Run(), kSuccess);
      return ShownByNode(*workpiece.tree);
    };
    const auto trusting = recompute();
    // With the flag cleared on each node, the second run has to work out the whole boundary, and
    // must give the same counts and exactly the same areas.
    ForEachNode(workpiece.tree->GetRootNode(), [](ZylQevBSPTreeNode& node) { node.SetVisuIsTracked(false); });
    EXPECT_EQ(trusting, recompute());
  }
}

const ZylMathBox kChippedBlock{{0, 0, 0}, {4, 4, 4}};

/// Chips near the corner of the block at (4, 4, 4), or with `nbCorners` at 2 every other one near the corner across
/// from it at x = 0.
std::vector<ZylMathBox> ChipsInCorners(std::size_t nbChipsPerCorner, std::size_t nbCorners, Random& random) {
  std::uniform_real_distribution<double> offset(0, 0.8);
  std::uniform_real_distribution<double> size(0.05, 0.3);
  std::vector<ZylMathBox> chips(nbChipsPerCorner * nbCorners);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    ZylMathPoint low;
    ZylMathPoint high;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // The low corner lies between 3 and 3.8 and a side is at most 0.3 long, so some chips stick
      // out of the block, which ends at 4.
      low[axis] = 3 + offset(random);
      high[axis] = low[axis] + size(random);
    }
    // Mirrors x about the middle of the block and swaps the ends, so 3.5 to 3.7 becomes 0.3 to
    // 0.5. The pair is computed before either end is overwritten. With one corner the remainder is
    // 0 throughout and no chip is mirrored.
    if (i % nbCorners == 1) std::tie(low.x, high.x) = std::pair(4 - high.x, 4 - low.x);
    chips[i] = {low, high};
  }
  return chips;
}

/// The block less the chips, by so many chips to a boolean, on so many threads.
std::unique_ptr<Workpiece> Chip(std::span<const ZylMathBox> chips, std::size_t chipsPerBoolean, int nbThreads) {
  const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, nbThreads);
  auto workpiece = std::make_unique<Workpiece>(kUnitCells);
  workpiece->isReplayed = false;
  const auto solid = MakeBox(kChippedBlock.GetLowLimit(), kChippedBlock.GetHighLimit(), workpiece->factory.get());
  workpiece->Apply(kUnite, solid);
  // The step must be at least 1 for the loop to advance. The last group takes whatever is left and
  // may be smaller.
  for (std::size_t first = 0; first < chips.size(); first += chipsPerBoolean) {
    ZylQevBSPBooleanOperator::Elements elements(1);
    for (const ZylMathBox& chip : chips.subspan(first, std::min(chipsPerBoolean, chips.size() - first))) {
      const auto box = MakeBox(chip.GetLowLimit(), chip.GetHighLimit(), workpiece->factory.get());
      if (chipsPerBoolean == 1) {
        workpiece->Apply(kSubtract, box);
      } else {
        elements[0].pieces.emplace_back(box.get(), kConvex, box->GetOBB(), nullptr);
      }
    }
    if (chipsPerBoolean == 1) continue;
    ZylQevBSPBooleanOperator boolean = workpiece->Prepare(solid);
    EXPECT_EQ(boolean.SetSecondOperand(std::move(elements), false), kSuccess);
    EXPECT_EQ(boolean.RunSubstract(1, nullptr), kSuccess);
  }
  // Done for each way of grouping, so that the boundaries compared later come from the same
  // computation.
  ZylQevBSPVisuOperator boundary(*workpiece->tree, nullptr);
  boundary.SetRemoveExistingVisu();
  EXPECT_EQ(boundary.Run(), kSuccess);
  return workpiece;
}

// Halving a cell adds a flagged node, which makes this count a measure of how many halvings took
// place.
int CountSpatialNodes(const ZylQevBSPTree& tree) {
  int count = 0;
  ForEachNode(tree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) { count += node.IsSpartialPartitionNode(); });
  return count;
}

/// Chips cut again and again from the corners of a block fill its cells with planes until they are halved. Merged at
/// once, each cell halves as after one boolean per chip, so the tree depends neither on the threads nor on how the
/// chips are grouped into booleans.
void ExpectHalvingsAsOneAfterTheOther(std::size_t nbChipsPerCorner, std::size_t nbCorners) {
  Random random(7);
  const std::vector<ZylMathBox> chips = ChipsInCorners(nbChipsPerCorner, nbCorners, random);
  // The model works from the boxes alone: in the block and in none of the chips. The bounds are
  // strict, so a point on a face counts as outside that box.
  const auto isInModel = [&](const ZylMathPoint& point) {
    const auto holds = [&](const ZylMathBox& box) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(box.GetLowLimit()[axis] < point[axis] && point[axis] < box.GetHighLimit()[axis])) return false;
      }
      return true;
    };
    return holds(kChippedBlock) && std::ranges::none_of(chips, holds);
  };
  // The count for an untouched partition. The merged tree must exceed it, or no cell was halved
  // and the comparisons below would show nothing.
  const int spatialNodesAtStart = CountSpatialNodes(*Workpiece(kUnitCells).tree);
  const auto atOnce = Chip(chips, chips.size(), 8);
  // With 480 chips this makes three booleans of 160, against a single boolean on eight threads.
  const auto inThreeOnOneThread = Chip(chips, chips.size() / 3, 1);
  const auto oneByOne = Chip(chips, 1, 8);

  EXPECT_GT(CountSpatialNodes(*atOnce->tree), spatialNodesAtStart);
  EXPECT_EQ(CountSpatialNodes(*atOnce->tree), CountSpatialNodes(*oneByOne->tree));
  EXPECT_EQ(atOnce->tree->GetNbNodes(), inThreeOnOneThread->tree->GetNbNodes());
  const Ref<ZylQevBSPPolyhedron> boundary = atOnce->Boundary();
  EXPECT_EQ(Volume(boundary), Volume(inThreeOnOneThread->Boundary()));
  EXPECT_NEAR(Volume(boundary), Volume(oneByOne->Boundary()), kTolerance);
  // The range reaches a little past the chips on both sides, so the points fall in the chips, in
  // the solid between them and outside the block.
  std::uniform_real_distribution<double> near(2.8, 4.4);
  for (std::size_t i = 0; i < 300; ++i) {
    // Braces fix the order of the three draws from left to right, which parentheses would not.
    ZylMathPoint point{near(random), near(random), near(random)};
    if (i % nbCorners == 1) point.x = 4 - point.x;
    EXPECT_EQ(Contains(*atOnce->tree, point), isInModel(point)) << point.x << ' ' << point.y << ' ' << point.z;
    EXPECT_EQ(Contains(boundary, point), isInModel(point)) << point.x << ' ' << point.y << ' ' << point.z;
  }
}

TEST(BooleanOperator, ManyPiecesAtOnceHalveBusyCellsAsOneAfterTheOther) { ExpectHalvingsAsOneAfterTheOther(480, 1); }

/// Cells far apart are halved by different threads at the same time.
TEST(BooleanOperator, CellsFarApartHalveAtTheSameTimeAsOneAfterTheOther) { ExpectHalvingsAsOneAfterTheOther(480, 2); }

TEST(BooleanOperator, FailuresAreReturnedAndLeaveAValidTree) {
  struct BrokenSelector : ZylQevBSPPlaneSelector {
    int SelectNextPolygonIndexByPlane(const ZylQevBSPPolyhedron&) override { return 0; }
    // Gives the invalid index -1 once three or fewer polygons are left, so the growth of the piece
    // breaks off partway.
    int SelectNextPolygonIndexByPlane(const OrientedPolygons& left) override { return left.size() > 3 ? 0 : -1; }
  } selector;

  const CapturedConsole console;
  Workpiece workpiece;
  const auto piece = MakeBox({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(workpiece.Prepare(piece).RunUnion(1, &selector), kOutOfRange);
  EXPECT_TRUE(console.Contains("RunBooleanOperation (Blossoming)"));
  // The six sides of the box make six inner nodes and seven leaves, 13 in all: the half-grown
  // branch was not attached.
  EXPECT_EQ(workpiece.tree->GetNbNodes(), 13u);
  EXPECT_TRUE(workpiece.tree->IsEmpty() && workpiece.replay.shown.empty());

  // An inner node without a plane cannot sort the piece to either side, so the boolean has to
  // report a failure.
  workpiece.tree->GetRootNode()->GetLeftChild()->SetPlane(nullptr);
  EXPECT_EQ(workpiece.Prepare(piece).RunUnion(1, nullptr), kFailure);
}

}  // namespace
}  // namespace zyl::test
