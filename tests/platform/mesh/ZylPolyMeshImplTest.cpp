/*
 * Edits small meshes in place and checks their indices, iterators and topology. Refused elements
 * must leave the mesh as it was, and removed ones leave holes in the numbering until Compact
 * renumbers the rest. Flips and merges that would spoil the surface report kPolyNotDone.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "support/Meshes.h"

namespace zyl::test {
namespace {

TEST(Mesh, RefusesBadElements) {
  const auto mesh = NewMesh(TetrahedronShape());
  int index = 0;
  EXPECT_EQ(mesh->AddVertex({0, NAN, 0}, index), kPolyFailed);
  // The tetrahedron has points 0 to 3, so these are an index past the end, a negative one and a
  // repeated corner.
  for (const ZylPolyTriangle& triangle : {ZylPolyTriangle{0, 1, 4}, {0, -1, 2}, {1, 2, 1}}) {
    EXPECT_EQ(mesh->AddTriangle(triangle, index), kPolyFailed);
  }
  EXPECT_EQ(mesh->RemoveTriangle(4, true), kPolyFailed);
  EXPECT_EQ(ReadMesh(*mesh), TetrahedronShape());
}

TEST(Mesh, RemovalKeepsIndicesAndIteratorsUntilCompaction) {
  const auto mesh = NewMesh(PlateShape(2, 1));
  const TrianglePoints last = ReadTrianglePoints(*mesh, 3).value();
  ZylIPolyIterator* handedOut = nullptr;
  ASSERT_EQ(mesh->GetTriangleIterator(handedOut), kPolyDone);
  const auto iterator = Adopt(handedOut);

  iterator->Begin();
  mesh->RemoveTriangle(0, /*iWithVertices=*/true);
  mesh->RemoveTriangle(1, /*iWithVertices=*/true);
  // The iterator stood on triangle 0 when it was removed, and it must also skip the removed
  // triangle 1.
  iterator->Next();
  EXPECT_EQ(iterator->Get(), 2);
  EXPECT_EQ(ListVertices(*mesh), (std::vector{1, 2, 4, 5}));
  EXPECT_EQ(ReadTrianglePoints(*mesh, 3), last);

  ASSERT_EQ(mesh->Compact(), kPolyDone);
  EXPECT_EQ(ListVertices(*mesh), (std::vector{0, 1, 2, 3}));
  // Triangles 2 and 3 become 0 and 1, so indices kept from before Compact are no longer valid.
  EXPECT_EQ(ReadTrianglePoints(*mesh, 1), last);
  EXPECT_TRUE(mesh->IsHoleBar(0, 1));
  EXPECT_FALSE(mesh->IsHoleBar(0, 3));
}

TEST(Mesh, FlipsOnlyWhereTheSurfaceStaysManifold) {
  const auto cube = NewMesh(CubeShape());
  EXPECT_EQ(cube->FlipBar(0, 2), kPolyDone);
  // The first flip replaced diagonal 0-2 by the other one, so this bar no longer exists.
  EXPECT_EQ(cube->FlipBar(0, 2), kPolyNotDone);
  EXPECT_EQ(CountOpenEdges(*cube), 0);
  EXPECT_DOUBLE_EQ(MeshVolume(*cube), 1);

  // The flipped bar would join 2 and 3, which already share one. On the plate, bar 0-1 lies on the
  // border and has only one triangle.
  EXPECT_EQ(NewMesh(TetrahedronShape())->FlipBar(0, 1), kPolyNotDone);
  EXPECT_EQ(NewMesh(PlateShape(1, 1))->FlipBar(0, 1), kPolyNotDone);
}

TEST(Mesh, MergesOnlyWhereTheSurfaceStaysManifold) {
  const auto torus = NewMesh(TorusShape(3, 1, 6, 4));
  EXPECT_EQ(torus->MergeVertices(0, 1), kPolyDone);
  EXPECT_EQ(torus->GetNbVertices(), 23);
  EXPECT_EQ(torus->GetNbTriangles(), 46);
  EXPECT_EQ(CountOpenEdges(*torus), 0);

  // With three points around the tube, 0, 1 and 2 form a loop that bounds no triangle, and merging
  // two of them would pinch the tube shut.
  EXPECT_EQ(NewMesh(TorusShape(3, 1, 6, 3))->MergeVertices(0, 1), kPolyNotDone);
}

}  // namespace
}  // namespace zyl::test
