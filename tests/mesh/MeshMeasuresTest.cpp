#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(MeshMeasures, AreasAndLongestEdge) {
  const auto box = NewMesh(BoxShape({0, 0, 0}, {1, 2, 3}));
  EXPECT_EQ(ComputeMeshArea(box.get()), 22);
  EXPECT_EQ(ComputeMeshArea(NewMesh(PlateShape(50, 40)).get()), 2000);
  EXPECT_EQ(ComputeMeshArea(nullptr), 0);
  for (int direction = 0; const double area : {12, 6, 4, 0}) {
    EXPECT_EQ(ComputeMesh2DAreaFromCanonicalDirection(box.get(), direction++), area);
  }
  // The longest edge runs from the largest index to the smallest.
  EXPECT_EQ(ComputeMaxNormOnAllEdge(*NewMesh({{{0, 0, 0}, {2, 1, 0}, {5, 0, 0}}, {{0, 1, 2}}})), 5);
}

}  // namespace
}  // namespace zyl::test
