#include <cstddef>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "boolean/CellStore.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

/// A solid of these polygons of another, in this order and with their orientations.
Ref<ZylQevBSPPolyhedron> WithFaces(const ZylQevBSPPolyhedron& solid, const std::vector<std::size_t>& faces) {
  auto copy = MakeRef<ZylQevBSPPolyhedron>();
  for (const std::size_t face : faces) copy->AddAPolygon(solid.GetPolygon(face), solid.GetPolygonOrientation(face));
  return copy;
}

TEST(CellStore, LoadsOnlyAClosedSolidThatIsStrictlyConvexAtEveryEdge) {
  const auto box = MakeBox({0, 0, 0}, {1, 2, 3});
  const struct {
    const char* name;
    Ref<ZylQevBSPPolyhedron> solid;
    bool loads;
  } cases[] = {
      {"a box", box, true},
      {"a box without its top", WithFaces(*box, {0, 1, 2, 3, 4}), false},
      {"a box with its top twice", WithFaces(*box, {0, 1, 2, 3, 4, 5, 5}), false},
      {"two cubes side by side, whose squares meet flat", MakeVoxels({{0, 0, 0}, {1, 0, 0}}), false},
      {"three cubes in an L", MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), false},
  };
  for (const auto& [name, solid, loads] : cases) {
    CellStore store;
    EXPECT_EQ(store.Load(*solid).has_value(), loads) << name;
  }
}

TEST(CellStore, GivesEachPointOfAConvexSolidOneCornerAndEachSharedSideOneEdge) {
  Random random(7);
  for (int trial = 0; trial < 40; ++trial) {
    const auto solid = RandomSolid(SolidKind::kConvex, random);
    std::set<const ZylQevBSPPoint*> points;
    std::size_t nbSides = 0;
    for (const ZylQevBSPPolygon* polygon : solid->GetPolygons()) {
      points.insert(polygon->GetVertices().begin(), polygon->GetVertices().end());
      nbSides += polygon->GetNbEdges();
    }

    CellStore store;
    const auto cell = store.Load(*solid);
    ASSERT_TRUE(cell) << "trial " << trial;
    EXPECT_EQ(cell->corners.size, points.size()) << "trial " << trial;
    EXPECT_EQ(cell->edges.size, nbSides / 2) << "trial " << trial;
  }
}

}  // namespace
}  // namespace zyl::test
