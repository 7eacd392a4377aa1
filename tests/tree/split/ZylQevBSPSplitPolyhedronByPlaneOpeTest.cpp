/*
 * Checks the split of a whole polyhedron by a plane, holding the results against the input,
 * against each other or against values worked out by hand. A test sets its options on a splitter,
 * PartsOf runs it and takes the parts into references, and helpers then measure area, volume and
 * unpaired edges. Random solids depend on the seed in the trace, so a failure can be repeated.
 * Small boxes and voxel solids pin the journal, the bounding box, the cap and the threaded run.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Solids.h"

using namespace zyl;
using namespace zyl::test;

namespace {

using Splitter = ZylQevBSPSplitPolyhedronByPlaneOpe;

struct Parts {
  int side;
  Ref<ZylQevBSPPolyhedron> behind;
  Ref<ZylQevBSPPolyhedron> inFront;
  Ref<ZylQevBSPPolygon> cut;
};

// This is what runs the splitter, so options go before it and the journal is read after it. The
// raw pointers become references on return, which lets the parts outlive the splitter. A failed
// run is reported without stopping the test, as ASSERT_EQ cannot be used in a function that
// returns a value.
Parts PartsOf(Splitter& splitter) {
  EXPECT_EQ(splitter.Run(), kSuccess);
  ZylQevBSPPolyhedron* behind = nullptr;
  ZylQevBSPPolyhedron* inFront = nullptr;
  const int side = splitter.GetResult(behind, inFront);
  return {side, behind, inFront, splitter.GetSplittingPolygon()};
}

void AskForCap(Splitter& splitter) {
  splitter.SetInputConvexity(true);
  splitter.SetClosure(true);
  splitter.SetComputeSplittingPolygons(true);
}

/// One digit for each polygon.
std::string KindsOf(const SplitJournal& journal) {
  // The strings expected below follow the contact: 0 for a face clear of the plane, 1 for one cut
  // in two, 2 for one in the plane, 3 for one touched along an edge and 4 for one touched at a
  // vertex.
  std::string kinds;
  for (const auto& entry : journal) kinds += std::to_string(static_cast<int>(entry.second.first));
  return kinds;
}

// Looks only for points on the opposite side, so points in the plane itself are accepted, and a
// part that does not exist passes.
bool StaysOn(ZylQevExtendedBool side, const Ref<ZylQevBSPPolyhedron>& part, const ZylQevBSPPlane& plane) {
  return !part || std::ranges::none_of(part->GetAllPoints(), [&](const ZylQevBSPPoint* point) {
    return ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, *point) == ExchangeBool(side);
  });
}

TEST(SplitPolyhedronTest, PartsAndCoplanarFacesMakeUpTheWhole) {
  for (unsigned seed = 0; seed < 600; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    // Every third seed runs without a factory. It is declared before the solid, the plane and the
    // splitter that use it, and so is destroyed after them.
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(seed % 3 ? ZylQevCreateObjectFactory(false) : nullptr);
    const SolidKind kind = kSolidKinds[seed % kSolidKinds.size()];
    const auto solid = RandomSolid(kind, random, factory.get());
    const auto plane = MakePlane(seed % 5 ? RandomGridPlane(random) : RandomPlane(random), factory.get());
    Splitter splitter(plane.get(), solid.get());
    splitter.SetObjectFactory(factory.get());
    splitter.SetInputConvexity(IsConvex(kind));
    splitter.SetBuildCoplanarPolyhedron();
    const Parts parts = PartsOf(splitter);

    // No cap is asked for, so a real cut leaves both parts open. Put together, the cut edges of
    // one pair up with those of the other, and the faces in the plane, which belong to neither
    // part, fill what is still missing.
    const auto whole = MakeRef<ZylQevBSPPolyhedron>();
    for (const auto* part : {parts.behind.get(), parts.inFront.get(), splitter.GetCoplanarPolyhedron()}) {
      if (part) whole->AddPolygons(part->GetAllPolygonsAndOrientations());
    }
    EXPECT_TRUE(StaysOn(kBehind, parts.behind, *plane) && StaysOn(kInFront, parts.inFront, *plane));
    EXPECT_EQ(parts.side, (parts.inFront != nullptr) - (parts.behind != nullptr));
    EXPECT_TRUE(ArePolygonsSound(whole));
    EXPECT_EQ(CountUnpairedEdges(whole), 0u);
    EXPECT_NEAR(Area(whole), Area(solid), 1e-10);
    EXPECT_NEAR(Volume(whole), Volume(solid), 1e-10);
  }
}

TEST(SplitPolyhedronTest, CappedPartsStayClosedThroughRepeatedCuts) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(seed % 3 ? ZylQevCreateObjectFactory(false) : nullptr);
    auto cell = RandomSolid(seed % 2 ? SolidKind::kGridConvex : SolidKind::kConvex, random, factory.get());
    for (int cut = 0; cut < 6; ++cut) {
      const auto plane = MakePlane(seed % 2 ? RandomGridPlane(random) : RandomPlane(random), factory.get());
      Splitter splitter(plane.get(), cell.get());
      splitter.SetObjectFactory(factory.get());
      AskForCap(splitter);
      const Parts parts = PartsOf(splitter);

      // With caps each part must be closed by itself, not just together with the other. A plane
      // that misses the cell leaves one of the two null, and the checks have to pass for that too.
      for (const auto& part : {parts.behind, parts.inFront}) {
        ASSERT_TRUE(ArePolygonsSound(part));
        ASSERT_EQ(CountUnpairedEdges(part), 0u);
      }
      ASSERT_TRUE(StaysOn(kBehind, parts.behind, *plane) && StaysOn(kInFront, parts.inFront, *plane));
      ASSERT_NEAR(Volume(parts.behind) + Volume(parts.inFront), Volume(cell), 1e-10);
      // The larger part goes on, so a cut leaves at least half the volume and six cuts at least
      // 1/64 of it, up to rounding. Later cuts can then run through the caps of earlier ones.
      cell = Volume(parts.behind) > Volume(parts.inFront) ? parts.behind : parts.inFront;
    }
  }
}

/// Whether two parts are made of the same polygons in the same order: the same planes, orientations and points, where
/// a new point of one is the meeting of the same three planes as that of the other.
::testing::AssertionResult AreSameParts(const ZylQevBSPPolyhedron* one, const ZylQevBSPPolyhedron* other) {
  if (!one || !other) return ::testing::AssertionResult(!one && !other) << "a part is missing";
  if (one->GetNbPolygons() != other->GetNbPolygons()) return ::testing::AssertionFailure() << "polygon count";
  const auto isSamePoint = [](const ZylQevBSPPoint* a, const ZylQevBSPPoint* b) {
    // Two points that are both not cached match as equal nulls; a point cached in only one of the
    // polygons does not match.
    return a == b ||
           (a && b && a->GetPlanes() == b->GetPlanes() && a->GetApproximatedPoint() == b->GetApproximatedPoint());
  };
  for (std::size_t i = 0; i < one->GetNbPolygons(); ++i) {
    const ZylQevBSPPolygon& a = *one->GetPolygon(i);
    const ZylQevBSPPolygon& b = *other->GetPolygon(i);
    // Supporting planes are compared as objects, so another plane with equal coefficients would
    // not do. The edge counts must agree before the loop below uses k on both polygons.
    bool same = one->GetPolygonOrientation(i) == other->GetPolygonOrientation(i) &&
                a.GetSupportingPlane() == b.GetSupportingPlane() && a.GetNbEdges() == b.GetNbEdges() &&
                a.GetAttribute() == b.GetAttribute();
    for (std::size_t k = 0; same && k < a.GetNbEdges(); ++k) {
      same = a.GetEdge(k) == b.GetEdge(k) && a.GetKnownEdgeOrientation(k) == b.GetKnownEdgeOrientation(k) &&
             isSamePoint(a.GetCachedPoint(k), b.GetCachedPoint(k));
    }
    if (!same) return ::testing::AssertionFailure() << "polygon " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

TEST(SplitPolyhedronTest, OnePartOrNoneIsThePartOfTheSplitIntoBoth) {
  const auto box = MakeBox({0, 0, 0}, {2, 2, 2});
  // The splitter goes before the parts are looked at, so that a cut that nothing else holds shows.
  const auto split = [](ZylQevBSPPolyhedron& cell, ZylQevBSPPlane& plane, ZylQevExtendedBool only,
                        ZylQevBSPObjectFactory* factory) {
    Splitter splitter(&plane, &cell);
    splitter.SetObjectFactory(factory);
    AskForCap(splitter);
    splitter.SetOnlyPart(only);
    return PartsOf(splitter);
  };
  const auto compare = [&](ZylQevBSPPolyhedron& cell, ZylQevBSPPlane& plane, ZylQevBSPObjectFactory* factory) {
    // The request kOnPlane builds both parts and kUndecided neither. For the box and x = 1 the
    // side is 0 each time; the request for kBehind leaves inFront null, and the last one leaves
    // both null but still yields the cut.
    const Parts both = split(cell, plane, kOnPlane, factory);
    const Parts behind = split(cell, plane, kBehind, factory);
    const Parts inFront = split(cell, plane, kInFront, factory);
    const Parts neither = split(cell, plane, kUndecided, factory);
    EXPECT_TRUE(behind.side == both.side && inFront.side == both.side && neither.side == both.side);
    EXPECT_TRUE(AreSameParts(behind.behind.get(), both.behind.get()));
    EXPECT_TRUE(AreSameParts(inFront.inFront.get(), both.inFront.get()));
    // Where the plane misses the cell, the cell itself is its part on any request.
    EXPECT_EQ(behind.inFront, both.side == kInFront ? both.inFront : nullptr);
    EXPECT_EQ(inFront.behind, both.side == kBehind ? both.behind : nullptr);
    EXPECT_EQ(neither.behind, both.side == kBehind ? both.behind : nullptr);
    EXPECT_EQ(neither.inFront, both.side == kInFront ? both.inFront : nullptr);
    // The cut alone is the cap of the split into both, or the same face of the cell.
    EXPECT_EQ(neither.cut == nullptr, both.cut == nullptr);
    if (!neither.cut || !both.cut) return;
    const auto asPart = [](const Ref<ZylQevBSPPolygon>& cut) {
      auto part = MakeRef<ZylQevBSPPolyhedron>();
      part->AddAPolygon(cut.get(), kOutward);
      return part;
    };
    EXPECT_TRUE(AreSameParts(asPart(neither.cut).get(), asPart(both.cut).get()));
  };

  // Across the middle, through three corners, through one corner and across, along an edge, by a face, and missing.
  for (const Coefficients& coefficients :
       {Coefficients{1, 0, 0, -1}, Coefficients{1, 1, 1, -2}, Coefficients{1, -1, -1, 0}, Coefficients{1, -1, 0, 0},
        Coefficients{1, 1, 0, 0}, Coefficients{1, 0, 0, -2}, Coefficients{1, 0, 0, -3}}) {
    SCOPED_TRACE(::testing::PrintToString(coefficients));
    // The temporary plane lives until compare returns, so all four splits work on the same plane
    // object, which the comparison by object needs.
    compare(*box, *MakePlane(coefficients), nullptr);
  }
  for (unsigned seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(seed % 2 ? ZylQevCreateObjectFactory(false) : nullptr);
    const auto cell = RandomSolid(seed % 4 ? SolidKind::kGridConvex : SolidKind::kConvex, random, factory.get());
    compare(*cell, *MakePlane(seed % 3 ? RandomGridPlane(random) : RandomPlane(random), factory.get()), factory.get());
  }
}

TEST(SplitPolyhedronTest, JournalTellsHowEachFaceMeetsThePlane) {
  struct Case {
    Coefficients plane;
    int side;
    const char* kinds;
    std::size_t newPoints;
  };
  const auto box = MakeBox({0, 0, 0}, {2, 2, 2});
  // The faces come in the order x = 0, x = 2, y = 0, y = 2, z = 0, z = 2. The plane x = 1 misses
  // the first two and cuts the other four, hence 001111, with one new point on each of the four
  // edges along x. The plane x = y splits the last two through existing vertices, so it adds no
  // point.
  for (const Case& c : {Case{{1, 0, 0, -1}, 0, "001111", 4}, Case{{1, 0, 0, -3}, -1, "000000", 0},
                        Case{{1, 0, 0, 0}, 1, "203333", 0}, Case{{1, 1, 0, 0}, 1, "303044", 0},
                        Case{{1, -1, 0, 0}, 0, "333311", 0}, Case{{1, 1, 1, -6}, -1, "040404", 0}}) {
    SCOPED_TRACE(c.kinds);
    const auto plane = MakePlane(c.plane);
    Splitter splitter(plane.get(), box.get());
    splitter.SetInputConvexity(true);
    const Parts parts = PartsOf(splitter);
    EXPECT_EQ(parts.side, c.side);
    EXPECT_EQ(parts.behind == box, c.side == kBehind);
    EXPECT_EQ(parts.inFront == box, c.side == kInFront);
    EXPECT_EQ(KindsOf(splitter.GetJournal()), c.kinds);
    EXPECT_EQ(splitter.GetIntersectionPoints().size(), c.newPoints);

    std::size_t position = 0;
    for (const auto& [polygon, fate] : splitter.GetJournal()) {
      const auto [behind, inFront] = fate.second;
      // A face in the plane goes to neither part, so it has no piece here. Any piece that the
      // journal does name must be found in the part of its side.
      EXPECT_EQ(behind || inFront, fate.first != ZylQevBSPJournalSplitInfo_t::kInPlane);
      EXPECT_TRUE(!behind || parts.behind->FindPolygonPosition(behind, position));
      EXPECT_TRUE(!inFront || parts.inFront->FindPolygonPosition(inFront, position));
    }
  }
}

TEST(SplitPolyhedronTest, TheJournalOutlivesTheInput) {
  const auto plane = MakePlane({1, 0, 0, -1});
  auto box = MakeBox({0, 0, 0}, {2, 2, 2});
  Splitter splitter(plane.get(), box.get());
  splitter.SetInputConvexity(true);
  const Parts parts = PartsOf(splitter);
  box = nullptr;
  // A new box may take over memory that the first one gave back, which makes a stale pointer in
  // the journal more likely to show.
  const auto other = MakeBox({5, 5, 5}, {6, 7, 8});
  EXPECT_EQ(KindsOf(splitter.GetJournal()), "001111");
  std::size_t position = 0;
  for (const auto& [polygon, fate] : splitter.GetJournal()) {
    const auto [behind, inFront] = fate.second;
    EXPECT_TRUE(behind || inFront);
    EXPECT_TRUE(!behind || parts.behind->FindPolygonPosition(behind, position));
    EXPECT_TRUE(!inFront || parts.inFront->FindPolygonPosition(inFront, position));
  }
}

TEST(SplitPolyhedronTest, FaceInThePlaneIsSetApartOnAnyPlaneObjectAndInAnyNumberOfPolygons) {
  const auto bar = MakeVoxels({{0, 0, 0}, {0, 1, 0}});
  const auto coincident = MakePlane({-2, 0, 0, 0});
  // The second plane, -2x = 0, is where polygon 0 lies but is a separate object. Its value is
  // negative inside the bar, where x > 0, so the bar is behind.
  for (ZylQevBSPPlane* plane : {bar->GetPolygon(0)->GetSupportingPlane(), coincident.get()}) {
    Splitter splitter(plane, bar.get());
    AskForCap(splitter);
    splitter.SetBuildCoplanarPolyhedron();
    splitter.SetFillJournal();
    const Parts parts = PartsOf(splitter);
    EXPECT_EQ(parts.side, kBehind);
    // The bar has ten polygons, five from each voxel. Its side x = 0 is made of polygons 0 and 5,
    // so eight stay in the part and two are set apart.
    EXPECT_EQ(parts.behind->GetNbPolygons(), 8u);
    EXPECT_EQ(splitter.GetCoplanarPolyhedron()->GetNbPolygons(), 2u);
    EXPECT_EQ(splitter.GetSplittingPolygon(), bar->GetPolygon(0));
    EXPECT_EQ(KindsOf(splitter.GetJournal()), "2033320333");
  }
}

TEST(SplitPolyhedronTest, BoxDecidesFromSevenPolygonsAndIsForgottenWithTheInput) {
  const auto plane = MakePlane({1, 0, 0, -0.5});
  const ZylMathOBB falseBox(ZylMathBox({5, 5, 5}, {6, 6, 6}));
  const auto cube = MakeVoxels({{0, 0, 0}});
  const auto bar = MakeVoxels({{0, 0, 0}, {0, 1, 0}});
  const auto distant = MakeVoxels({{-3, 0, 0}});

  Splitter splitter(plane.get(), cube.get());
  // The false box spans x from 5 to 6, in front of x = 0.5, while both the cube and the bar really
  // straddle the plane. For the six polygons of the cube it is ignored; for the ten of the bar it
  // decides, against the true position.
  splitter.SetPolyhedronOBB(&falseBox);
  EXPECT_EQ(PartsOf(splitter).side, kOnPlane);
  splitter.SetNewPolyhedronToSplit(bar.get());
  // Has to follow SetNewPolyhedronToSplit, which drops the box: the next run, on the same bar but
  // without this call, finds the real cut.
  splitter.SetPolyhedronOBB(&falseBox);
  EXPECT_EQ(PartsOf(splitter).inFront, bar);
  splitter.SetNewPolyhedronToSplit(bar.get());
  EXPECT_EQ(PartsOf(splitter).side, kOnPlane);
  splitter.SetNewPolyhedronToSplit(distant.get());
  const Parts parts = PartsOf(splitter);
  EXPECT_TRUE(parts.behind == distant && !parts.inFront);
}

TEST(SplitPolyhedronTest, CapNeedsOneClosedRim) {
  const auto plane = MakePlane({0, 0, 1, -0.5});
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const auto run = [&] {
    Splitter splitter(plane.get(), box.get());
    AskForCap(splitter);
    return splitter.Run();
  };
  box->GetPolygon(0)->DEBUG_ClearAllPoints();
  EXPECT_EQ(run(), kSuccess) << "a face with vertex objects of its own still belongs to the rim";

  const CapturedConsole console;
  // The plane z = 0.5 cuts the four upright faces, so the full rim has four segments. With polygon
  // 0 gone three are left, and their chain cannot close. The lambda refers to the box itself, so
  // removals add up from run to run.
  box->RemovePolygon(box->GetPolygon(0));
  EXPECT_EQ(run(), kInconsistentSplit);
  EXPECT_TRUE(console.Contains("chaining pb !"));
  box->RemovePolygon(box->GetPolygon(0));
  EXPECT_EQ(run(), kSuccess);
  EXPECT_TRUE(console.Contains("Coupe par un sommet ?"));
  EXPECT_EQ(Splitter(nullptr, box.get()).Run(), kFailure);
}

TEST(SplitPolyhedronTest, OtherThreadsChangeNothing) {
  std::vector<std::array<int, 3>> cells;
  cells.reserve(50 * 50);
  for (int i = 0; i < 50 * 50; ++i) cells.push_back({i % 50, i / 50, 0});
  const auto slab = MakeVoxels(cells);
  const auto plane = MakePlane({1, -2, 3, 0});
  Splitter serial(plane.get(), slab.get());
  Splitter parallel(plane.get(), slab.get());
  parallel.AllowMultithreading();
  // The areas are compared exactly, without a tolerance. A floating-point sum can depend on the
  // order of its terms, so even the same pieces in another order could show here.
  EXPECT_EQ(Area(PartsOf(parallel).behind), Area(PartsOf(serial).behind));
  EXPECT_EQ(KindsOf(parallel.GetJournal()), KindsOf(serial.GetJournal()));
}

}  // namespace
