/*
 * Extracts border loops from a plate with two holes that meet at a corner, from a closed cube and
 * from a plate with one reversed triangle. A small struct runs the query as it is constructed and
 * keeps the outputs for the checks.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Console.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

struct Loops {
  explicit Loops(const IndexedMesh& shape) : result(GetMeshLoops(NewMesh(shape).get(), furthest, flat, points, maxX)) {}

  int furthest = -1;
  std::vector<std::vector<ZylMathPoint2D>> flat;
  std::vector<std::vector<ZylMathPoint>> points;
  std::vector<int> maxX;
  // Must stay the last member: members are initialised in declaration order, and the call that
  // sets this one writes into the others.
  ZylQevErrorTypes result;
};

TEST(MeshLoops, FindsBordersEvenWhereTheyTouch) {
  IndexedMesh plate = PlateShape(4, 4);
  // The higher square goes first, since erasing shifts later triangles down.
  for (const int square : {10, 5})
    plate.triangles.erase(plate.triangles.begin() + 2 * square, plate.triangles.begin() + 2 * square + 2);
  const Loops loops(plate);
  ASSERT_EQ(loops.result, kSuccess);
  ASSERT_EQ(loops.points.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loops.flat[i].size(), i == loops.furthest ? 16u : 4u);
  EXPECT_EQ(loops.points[loops.furthest][loops.maxX[loops.furthest]].x, 4);

  EXPECT_TRUE(Loops(CubeShape()).points.empty());

  const CapturedConsole console;
  std::ranges::reverse(plate.triangles[0]);
  EXPECT_EQ(Loops(plate).result, kMeshFailure);
  EXPECT_TRUE(console.Contains("nbLoops : 2\n"));
}

}  // namespace
}  // namespace zyl::test
