/*
 * Exercises the yes-or-no checks on meshes, the cached bounding box of a solid and the generator
 * that turns a box into a mesh. Shapes are built as plain indexed data, altered where a defect is
 * wanted, and then turned into meshes. Several cases sit near a limit, such as tiny sizes, great
 * distances or flat boxes.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshGenerator.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/mesh/ZylQevSolid.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(MeshChecks, ClosureListsTheOffenders) {
  EXPECT_TRUE(CheckIsMeshClosed(NewMesh(TorusShape(3, 1, 8, 6)).get(), nullptr));
  EXPECT_FALSE(CheckIsMeshClosed(nullptr, nullptr));

  IndexedMesh shape = TetrahedronShape();
  std::ranges::reverse(shape.triangles[0]);
  ZylRawCollint offenders;
  EXPECT_FALSE(CheckIsMeshClosed(NewMesh(shape).get(), &offenders));
  // An offending edge yields two entries for each triangle on it. Reversed triangle 0 clashes with
  // a neighbour on three edges, so 3 * 2 * 2 = 12 entries, six of them 0. Alone, it gives 3 * 2 =
  // 6.
  EXPECT_EQ(offenders.Size(), 12);
  EXPECT_EQ(std::ranges::count(offenders, 0), 6);

  shape.triangles.resize(1);
  offenders.RemoveAll();
  EXPECT_FALSE(CheckIsMeshClosed(NewMesh(shape).get(), &offenders));
  EXPECT_EQ(offenders, (ZylRawCollint{0, 0, 0, 0, 0, 0}));

  const FaultyMesh unreadable(FaultyMesh::kTriangles, CubeShape());
  EXPECT_FALSE(CheckIsMeshClosed(&unreadable, nullptr));
}

TEST(MeshChecks, NullVolumeMeansAPoint) {
  EXPECT_TRUE(CheckIsMeshHasANullVolume(NewMesh(CubeShape(1e-11)).get()));
  EXPECT_TRUE(CheckIsMeshHasANullVolume(NewMesh({}).get()));
  EXPECT_TRUE(CheckIsMeshHasANullVolume(nullptr));
  // A flat plate encloses nothing yet is not null: extent decides, not volume.
  EXPECT_FALSE(CheckIsMeshHasANullVolume(NewMesh(PlateShape(1, 1)).get()));
}

TEST(MeshChecks, OrientationHoldsFarFromTheOrigin) {
  // The distance grows to about 2.8e7. Its cube is near 2e22, where doubles are millions apart, so
  // a volume of 3 summed from the origin would be lost in rounding.
  for (double distance = 0.7; distance < 1e8; distance *= 7) {
    const IndexedMesh shape = Moved(Turned(LShape(), {1, 2, 3}, 1), {distance, distance, -distance});
    EXPECT_TRUE(CheckIfMeshHasCorrectOrientation(NewMesh(shape).get())) << distance;
    EXPECT_FALSE(CheckIfMeshHasCorrectOrientation(NewMesh(InsideOut(shape)).get())) << distance;
  }
}

TEST(MeshChecks, ABoxHasItsTrianglesInItsFaces) {
  IndexedMesh shape = CubeShape();
  shape.points[1].x += 1e-12;
  EXPECT_TRUE(IsMeshAnAlignedBox(*NewMesh(shape)));
  EXPECT_FALSE(IsMeshAnAlignedBox(*NewMesh(Turned(shape, {0, 0, 1}, 0.2))));

  const auto dented = NewMesh(shape);
  // The flip moves no point, so a test of the corners alone would still pass; the two new
  // triangles cut across the box instead of lying in its faces.
  ASSERT_EQ(dented->FlipBar(1, 2), kPolyDone);
  EXPECT_FALSE(IsMeshAnAlignedBox(*dented));
}

TEST(Solid, GetsTheBoxOfLessSurfaceOnce) {
  const struct {
    IndexedMesh shape;
    const char* line;
    // Volume of the box, not of the shape: the L fills 3 of its 4 units.
    double volume;
  } cases[] = {
      {BoxShape({0, 0, 0}, {1, 2, 9}), "It's an AABB", 18},
      {Turned(BoxShape({0, 0, 0}, {1, 2, 9}), {1, 2, 3}, 1), "better with an OBB", 18},
      {LShape(), "better with an AABB", 4},
  };
  for (const auto& [shape, line, volume] : cases) {
    const CapturedConsole console;
    ZylQevTypes::ZylQevSolid solid{NewMesh(shape)};
    const ZylMathOBB* const box = GetOBBFromZylQevSolid(solid);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Volume(), volume, 1e-6);
    EXPECT_TRUE(console.Contains(line)) << console.Text();

    // Swapping the mesh must not change the answer, because the box found first is kept in the
    // solid.
    solid._SolidMesh = NewMesh(CubeShape());
    ZylMathOBB copy;
    EXPECT_EQ(GetOBBFromZylQevSolid(&solid, copy), 1);
    EXPECT_NEAR(copy.Volume(), volume, 1e-6);
  }
  // A box with one non-zero side is a segment without surface, so there is no box to give.
  EXPECT_EQ(GetOBBFromZylQevSolid({NewMesh(BoxShape({0, 0, 0}, {5, 0, 0}))}), nullptr);
  EXPECT_EQ(GetOBBFromZylQevSolid(ZylQevTypes::ZylQevSolid{}), nullptr);
}

TEST(MeshGenerator, ABoxFacesOutwardsWithEitherHand) {
  // y cross z is x, so 1 gives right-handed axes and -1 left-handed ones. The sizes are half
  // extents: 2 * 4 * 6 = 48.
  for (const double hand : {1, -1}) {
    const auto mesh = ZylPolyMeshImpl::New();
    const ZylMathOBB box({{{0, 1, 0}, {0, 0, 1}, {hand, 0, 0}}}, {1, 2, 3}, {5, 5, 5});
    ASSERT_EQ(ZylQevMeshGenerator::CreateMeshFromOBB(box, mesh.get()), kSuccess);
    EXPECT_TRUE(IsMeshAnAlignedBox(*mesh));
    EXPECT_EQ(CountOpenEdges(*mesh), 0);
    EXPECT_DOUBLE_EQ(MeshVolume(*mesh), 48);
  }
  EXPECT_EQ(ZylQevMeshGenerator::CreateMeshFromOBB({}, nullptr), kFailure);
}

}  // namespace
}  // namespace zyl::test
