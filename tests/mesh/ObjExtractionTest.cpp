/*
 * Exports two triangles of a shifted tetrahedron and compares the whole file, then checks that
 * path errors and mesh errors return different codes.
 */
#include <string>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(ObjExtraction, WritesChosenTrianglesAsObj) {
  const TemporaryFolder folder;
  const auto mesh = NewMesh(Moved(TetrahedronShape(), {0.1234567, 0, 0}));
  // The faces share two vertices, so four are written, not six; the shift by 0.1234567 exposes the
  // rounding to six digits.
  ASSERT_EQ(WriteMeshTrianglesInOBJ(*mesh, {2, 3}, folder / "part.obj"), kSuccess);
  const std::string rule = std::string(38, '#') + '\n';
  EXPECT_EQ(
      ReadFile(folder / "part.obj"),
      rule + "# Extraction of a part of a mesh\n" + rule +
          "\nv  1.12346  0  0\nv  0.123457  1  0\nv  0.123457  0  1\nv  0.123457  0  0\n\nf  1  2  3\nf  2  4  3\n\n");

  // The subfolder does not exist, and the writer is not expected to create it.
  EXPECT_EQ(WriteMeshTrianglesInOBJ(*mesh, {0}, folder / "missing/part.obj"), kFailure);
  EXPECT_EQ(WriteMeshTrianglesInOBJ(*mesh, {4}, folder / "part.obj"), kMeshFailure);
  EXPECT_EQ(WriteMeshTrianglesInOBJ(FaultyMesh(FaultyMesh::kPositions, CubeShape()), {0}, folder / "part.obj"),
            kMeshFailure);
}

}  // namespace
}  // namespace zyl::test
