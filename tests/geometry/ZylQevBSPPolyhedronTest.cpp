/*
 * Checks polyhedra as lists of shared polygons, each paired with an orientation that tells which
 * way its supporting plane faces. Boxes built from an oriented box supply the known shapes: their
 * faces, volume, neighbours and enclosing boxes are compared with computed values. The last test
 * follows ownership as polygons pass between polyhedra by reference.
 */
#include <memory>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "support/Oracles.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;

namespace {

const ZylMathOBB kUpright(ZylMathBox({-1, -2, -3}, {1, 2, 3}));
// The same half-lengths 1, 2 and 3 as the upright box, turned about z and moved away. Both volumes
// are therefore 2 * 4 * 6 = 48, and both tops lie on z = 3.
const ZylMathOBB kTurned({{{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}}}, {1, 2, 3}, {100, 50, 0});

Ref<ZylQevBSPPolyhedron> BoxOf(const ZylMathOBB& box, ZylQevBSPObjectFactory* factory = nullptr) {
  return MakeRef<ZylQevBSPPolyhedron>(box, factory);
}

TEST(ZylQevBSPPolyhedron, ABoxHasItsFacesInOrder) {
  const auto box = BoxOf(kUpright);
  // The faces come as bottom, top, y = 2, y = -2, x = -1 and x = 1, with the normals pointing out.
  const PlaneEquation expected[] = {{0, 0, -1, -3}, {0, 0, 1, -3},  {0, 1, 0, -2},
                                    {0, -1, 0, -2}, {-1, 0, 0, -1}, {1, 0, 0, -1}};
  const auto support = [&](int i) { return box->GetPolygon(i)->GetSupportingPlane(); };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(support(i)->GetCoords(), expected[i]);
  EXPECT_EQ(box->GetPolygon(0)->GetPoints()[0]->GetApproximatedPoint(), (ZylMathPoint{1, 2, -3}));

  const std::array bounding{support(4), support(5), support(1), support(0), support(2), support(3)};
  EXPECT_EQ(box->GetBoundingPlanes({1, 0, 0}, {0, 1, 0}), bounding);
  // A second direction parallel to the first spans no frame, yet the answer must be the same six
  // planes.
  EXPECT_EQ(box->GetBoundingPlanes({1, 0, 0}, {2, 0, 0}), bounding);
}

TEST(ZylQevBSPPolyhedron, ABoxIsSoundEvenOnOppositePlanes) {
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  bool reversed = false;
  // The factory already holds z = 3 facing down when the boxes are built. The top face must reuse
  // that plane and record itself as inward rather than get an upward plane of its own.
  const PlaneRef ceiling = Adopt(factory->GetPlane({0, 0, -1, 3}, reversed, kQuantize));
  for (const ZylMathOBB& shape : {kUpright, kTurned}) {
    const auto box = BoxOf(shape, factory.get());
    EXPECT_EQ(box->FindPolygonWithSuppportingPlane(ceiling.get()), box->GetBeginPolygonIterator() + 1);
    EXPECT_EQ(box->GetPolygonOrientation(1), kInward);
    EXPECT_TRUE(ArePolygonsSound(box));
    EXPECT_EQ(CountUnpairedEdges(box), 0U);
    EXPECT_NEAR(Volume(box), 48, 1e-6);
    // Points on the surface count as inside.
    EXPECT_TRUE(box->PointIsInside(box->GetPolygon(0)->GetPoints()[0]));
    EXPECT_TRUE(box->PointIsInside(shape.GetCenter()));
    EXPECT_FALSE(box->PointIsInside(shape.UVWtoXYZ({0, 0, 3.5})));
    box->ReversePolygonsOrientation();
    EXPECT_FALSE(box->PointIsInside(shape.GetCenter()));
  }
}

TEST(ZylQevBSPPolyhedron, ItsBoxesHoldIt) {
  const auto box = BoxOf(kTurned);
  // Clearing the vertices forces the bounding box to obtain them again from the planes.
  for (ZylQevBSPPolygon* polygon : box->GetPolygons()) polygon->DEBUG_ClearAllPoints();
  double error = 0;
  const ZylMathOBB fitted = box->GetOBB(&error);
  EXPECT_TRUE(error > 0 && error < 1e-10);
  EXPECT_TRUE(fitted.IsContaining(kTurned, 1e-13));
  EXPECT_NEAR(fitted.Volume(), 48, 1e-6);
  // The axis-aligned box is larger than the turned one: its half-lengths are 0.6 + 1.6 = 2.2, 0.8
  // + 1.2 = 2 and 3, a volume of 105.6 against 48.
  EXPECT_NEAR(box->GetEnclosure().Volume(), kTurned.GetBox().Volume(), 1e-6);
  EXPECT_EQ(MakeRef<ZylQevBSPPolyhedron>()->GetOBB(), ZylMathOBB());
}

TEST(ZylQevBSPPolyhedron, KnowsItsNeighbourhoods) {
  const auto box = BoxOf(kUpright);
  const ZylQevBSPPolygon* bottom = box->GetPolygon(0);
  std::size_t position = 0;
  // The edge belongs to the bottom as well, so the bottom is passed along and its neighbour on y =
  // -2 is the answer.
  EXPECT_EQ(*box->FindPolygonSharingEdge(bottom->GetAllPolygonEdges(false)[2], position, bottom), box->GetPolygon(3));
  EXPECT_EQ(position, 1U);
  // The six faces have 24 corners between them, and neighbouring faces must share vertex objects
  // for these to come down to 8.
  EXPECT_EQ(box->GetAllPoints().size(), 8U);
  EXPECT_EQ(box->GetDistinctVertices().size(), 8U);

  std::unordered_map<ZylQevBSPPoint*, std::vector<ZylQevBSPPolygon*>> rings;
  EXPECT_EQ(box->BuildOneRingOfVertices(rings), kSuccess);
  for (const auto& [vertex, ring] : rings) EXPECT_EQ(ring.size(), 3U);
  box->GetPolygon(5)->DEBUG_ClearAllPoints();
  // Building the rings does not recompute vertices: one cleared face is enough to be told that
  // some are missing.
  EXPECT_EQ(box->BuildOneRingOfVertices(rings), kMissingVertices);
}

TEST(ZylQevBSPPolyhedron, SharesAndReleasesPolygons) {
  using Pairs = std::vector<OrientedPolygon>;
  auto box = BoxOf(kUpright);
  ZylQevBSPPolygon* const a = box->GetPolygon(0);
  ZylQevBSPPolygon* const b = box->GetPolygon(1);
  // Joining the box with itself lists its six polygons twice, so index 7 is polygon 1 again,
  // shared and not copied.
  EXPECT_EQ(MakeRef<ZylQevBSPPolyhedron>(std::vector{box.get(), box.get()})->GetPolygon(7), b);

  const auto other = MakeRef<ZylQevBSPPolyhedron>();
  // The null entry is dropped along with its orientation. Reversing turns the order of the list
  // around and also flips each orientation.
  other->AddPolygons({a, nullptr, b}, {kOutward, kOutward, kInward}, /*iReverse=*/true);
  EXPECT_EQ(other->GetAllPolygonsAndOrientations(), (Pairs{{b, kOutward}, {a, kInward}}));
  *box = *other;
  box->RemovePolygon(b);
  EXPECT_EQ(box->GetAllPolygonsAndOrientations(), (Pairs{{a, kInward}}));

  box.reset();
  // By now the old list is the last owner of this polygon, so the new list must take its reference
  // before the old one lets go, or the polygon would be destroyed in between.
  other->ReplacePolygons(Pairs{{a, kOutward}});
  EXPECT_EQ(a->GetRefCount(), 0);
  EXPECT_EQ(a->GetNbEdges(), 4U);
}

}  // namespace
