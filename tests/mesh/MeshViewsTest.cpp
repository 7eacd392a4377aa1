/*
 * Checks what can be read or drawn from a mesh: areas, selection by rectangle and depth, a merged
 * plan view, border loops and text export. Expected values come from small shapes whose numbers
 * can be followed by hand. Most tests end with a bad argument or a damaged mesh and check the
 * error code.
 */
#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(MeshMeasures, AreasAndLongestEdge) {
  const auto box = NewMesh(BoxShape({0, 0, 0}, {1, 2, 3}));
  // Two faces of each size: 2 * (2 + 3 + 6) = 22.
  EXPECT_EQ(ComputeMeshArea(box.get()), 22);
  EXPECT_EQ(ComputeMeshArea(NewMesh(PlateShape(50, 40)).get()), 2000);
  EXPECT_EQ(ComputeMeshArea(nullptr), 0);
  // Both sides count: along x, 2 * (2 * 3) = 12, then 6 and 4. Direction 3 does not exist and
  // gives 0.
  for (int direction = 0; const double area : {12, 6, 4, 0}) {
    EXPECT_EQ(ComputeMesh2DAreaFromCanonicalDirection(box.get(), direction++), area);
  }
  // The longest edge runs from the largest index to the smallest.
  EXPECT_EQ(ComputeMaxNormOnAllEdge(*NewMesh({{{0, 0, 0}, {2, 1, 0}, {5, 0, 0}}, {{0, 1, 2}}})), 5);
}

TEST(MeshViews, SelectsByRectangleAndDepth) {
  const auto cube = NewMesh(CubeShape());
  const ZylMathBox2D middle({0.4, 0.4}, {0.6, 0.6});
  // The rectangle meets two opposite faces in each plane; a depth range ending below 0.5 leaves
  // the near one.
  const auto isLow = [](const std::array<double, 2>& range) { return range[1] < 0.5; };
  std::vector<int> found;
  for (int plane = 1; const std::vector<int>& expected : {std::vector{1, 3}, {6, 7}, {8, 9}}) {
    EXPECT_EQ(GetTrianglesInBox2D(cube.get(), middle, plane++, found, isLow), kSuccess);
    EXPECT_EQ(found, expected);
  }
  EXPECT_EQ(GetTrianglesInBox2D(cube.get(), middle, 4, found, isLow), kOutOfRange);
  // The list still held the last plane's triangles, so a refused call must empty it.
  EXPECT_TRUE(found.empty());
}

TEST(MeshViews, PlanViewMergesOnlyNearPoints) {
  // Two triangles give six bars, with the shared edge counted for both. At width 0.0005 the two
  // points of each row merge, so the two bars between them vanish and four remain.
  for (const auto& [width, nbVertices, nbBars] : {std::tuple{0.0005, 2u, 4u}, {0.002, 4u, 6u}}) {
    IndexedMesh strip = PlateShape(1, 1);
    // The shift puts the pair at -0.0002 and 0.0003, so merging must also work across zero.
    for (ZylMathPoint& point : strip.points) point.x = point.x * width - 0.0002;
    ZylPolyPolygon2D drawing;
    ZylPolyPolygon2D* polygon = &drawing;
    std::vector<ZylMathPoint2D> places;
    std::vector<ZylMathPoint> sources;
    ASSERT_EQ(MeshToPolygon2D(NewMesh(strip).get(), polygon, places, sources, nullptr), kSuccess);
    EXPECT_EQ(places, drawing.GetVertices());
    EXPECT_EQ(sources.size(), nbVertices);
    // The source keeps the coordinates of point 1 itself, not a rounded or averaged place.
    EXPECT_EQ(sources.front(), strip.points[1]);
    EXPECT_EQ(drawing.GetBars().size(), nbBars);

    // The strip has triangles 0 and 1 only.
    const std::vector missing{7};
    EXPECT_EQ(MeshToPolygon2D(NewMesh(strip).get(), polygon, &missing), kMeshFailure);
  }
}

struct Loops {
  explicit Loops(const IndexedMesh& shape) : result(GetMeshLoops(NewMesh(shape).get(), furthest, flat, points, maxX)) {}

  int furthest = -1;
  std::vector<std::vector<ZylMathPoint2D>> flat;
  std::vector<std::vector<ZylMathPoint>> points;
  std::vector<int> maxX;
  // Declared after the outputs because initialisation follows declaration order, and the query
  // fills them while this member is being set.
  ZylQevErrorTypes result;
};

TEST(MeshViews, FindsBordersEvenWhereTheyTouch) {
  IndexedMesh plate = PlateShape(4, 4);
  // Squares 5 and 10 are diagonal neighbours, in row 1, column 1 and row 2, column 2, so their
  // holes share one vertex. Square 10 is erased first to keep the position of square 5 valid.
  for (const int square : {10, 5})
    plate.triangles.erase(plate.triangles.begin() + 2 * square, plate.triangles.begin() + 2 * square + 2);
  const Loops loops(plate);
  ASSERT_EQ(loops.result, kSuccess);
  ASSERT_EQ(loops.points.size(), 3u);
  // The outline has 4 * 4 = 16 points and each hole four; following the wrong edge at the shared
  // vertex would join the holes into one loop.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loops.flat[i].size(), i == loops.furthest ? 16u : 4u);
  EXPECT_EQ(loops.points[loops.furthest][loops.maxX[loops.furthest]].x, 4);

  EXPECT_TRUE(Loops(CubeShape()).points.empty());

  const CapturedConsole console;
  std::ranges::reverse(plate.triangles[0]);
  EXPECT_EQ(Loops(plate).result, kMeshFailure);
  EXPECT_TRUE(console.Contains("nbLoops : 2\n"));
}

TEST(MeshViews, WritesChosenTrianglesAsObj) {
  const TemporaryFolder folder;
  const auto mesh = NewMesh(Moved(TetrahedronShape(), {0.1234567, 0, 0}));
  ASSERT_EQ(WriteMeshTrianglesInOBJ(*mesh, {2, 3}, folder / "part.obj"), kSuccess);
  const std::string rule = std::string(38, '#') + '\n';
  EXPECT_EQ(
      ReadFile(folder / "part.obj"),
      rule + "# Extraction of a part of a mesh\n" + rule +
          "\nv  1.12346  0  0\nv  0.123457  1  0\nv  0.123457  0  1\nv  0.123457  0  0\n\nf  1  2  3\nf  2  4  3\n\n");

  EXPECT_EQ(WriteMeshTrianglesInOBJ(*mesh, {0}, folder / "missing/part.obj"), kFailure);
  // A tetrahedron's triangles end at 3. A bad index or an unreadable position is a mesh failure,
  // unlike a path that cannot be opened.
  EXPECT_EQ(WriteMeshTrianglesInOBJ(*mesh, {4}, folder / "part.obj"), kMeshFailure);
  EXPECT_EQ(WriteMeshTrianglesInOBJ(FaultyMesh(FaultyMesh::kPositions, CubeShape()), {0}, folder / "part.obj"),
            kMeshFailure);
}

}  // namespace
}  // namespace zyl::test
