/*
 * Looks up the cube's triangles that a small rectangle meets in each coordinate plane, with a
 * predicate on their depth range.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(TrianglesInBox, SelectsByRectangleAndDepth) {
  const auto cube = NewMesh(CubeShape());
  const ZylMathBox2D middle({0.4, 0.4}, {0.6, 0.6});
  const auto isLow = [](const std::array<double, 2>& range) { return range[1] < 0.5; };
  std::vector<int> found;
  for (int plane = 1; const std::vector<int>& expected : {std::vector{1, 3}, {6, 7}, {8, 9}}) {
    EXPECT_EQ(GetTrianglesInBox2D(cube.get(), middle, plane++, found, isLow), kSuccess);
    EXPECT_EQ(found, expected);
  }
  // Plane 4 does not exist; the refusal must also empty the list, which still holds 8 and 9 from
  // plane 3.
  EXPECT_EQ(GetTrianglesInBox2D(cube.get(), middle, 4, found, isLow), kOutOfRange);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace zyl::test
