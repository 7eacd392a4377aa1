/*
 * Tests writing triangles, points and meshes as OBJ text and reading them back. Exact file texts
 * pin the format, a round trip pins the mesh path, and damaged inputs pin the return codes, where
 * 0 means success. The tests work on one path in a temporary folder held by the fixture.
 */
#include <gtest/gtest.h>

#include <zyl/diagnostics/ObjFile.h>

#include "support/Console.h"
#include "support/Meshes.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

class ObjFileTest : public testing::Test {
 protected:
  // Must be declared before m_Path, whose initializer uses it.
  TemporaryFolder m_Folder;
  std::string m_Path = m_Folder / "shape.obj";
};

TEST_F(ObjFileTest, KeepsSixDigitsAndCountsVerticesFromOne) {
  const double written[] = {0.123456789, 100, 1234567.25, 1, 0, 0, 0, 1, 0};
  const int triangle[] = {0, 2, 1};
  ASSERT_EQ(ObjFile::CreateObjFile(m_Path.c_str(), 3, 1, written, triangle), 0);
  EXPECT_EQ(ReadFile(m_Path), "g default\nv 0.123457 100 1.23457e+06\nv 1 0 0\nv 0 1 0\ng face_0\nf 1 3 2\n");

  int nbVertices = 0, nbTriangles = 0;
  double* coordinates = nullptr;
  int* indices = nullptr;
  ASSERT_EQ(ObjFile::ReadObjFile(m_Path.c_str(), nbVertices, nbTriangles, coordinates, indices), 0);
  // 1234567.25 was written with six digits as 1.23457e+06, so it comes back as 1234570.
  EXPECT_EQ(std::vector(coordinates, coordinates + 3 * nbVertices),
            (std::vector<double>{0.123457, 100, 1234570, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector(indices, indices + 3 * nbTriangles), (std::vector{0, 2, 1}));
  // The reader allocates both arrays and leaves them to the caller to delete.
  delete[] coordinates;
  delete[] indices;

  ZylMathPoint point{1.5, 2, 3};
  ASSERT_EQ(ObjFile::CreateObjFile(m_Path.c_str(), std::vector{&point}), 0);
  EXPECT_EQ(ReadFile(m_Path), "g default\nv 1.5 2 3\n");
}

TEST_F(ObjFileTest, MeshComesBackAsItWasWritten) {
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  ASSERT_EQ(ObjFile::CreateObjFile(m_Path.c_str(), NewMesh(LShape()).get()), 0);
  ASSERT_EQ(ObjFile::ReadPolyMeshFromObjFile(m_Path.c_str(), mesh.get()), 0);
  EXPECT_EQ(ReadMesh(*mesh), LShape());
}

TEST_F(ObjFileTest, FailedWritesAreReported) {
  const CapturedConsole console;
  EXPECT_EQ(ObjFile::CreateObjFile(m_Path.c_str(), nullptr), 1);
  EXPECT_EQ(console.Text(), "");
  EXPECT_EQ(ObjFile::CreateObjFile((m_Folder / "absent/shape.obj").c_str(), NewMesh(CubeShape()).get()), 1);
  EXPECT_EQ(console.Text(), "Unable to write OBJ file !!!\n");
  // The device opens but refuses data as if the disk were full, so the error shows up on writing
  // and not on opening.
  EXPECT_EQ(ObjFile::CreateObjFile("/dev/full", NewMesh(CubeShape()).get()), 1);
}

TEST_F(ObjFileTest, DamagedFilesGiveTheirCodeAndNoArrays) {
  // The code tells how far the reader got: 2 and 3 for the first line, 4 for the vertices, 5 for
  // the faces. 1e39 is too large for a float, and the lowest int can't be made zero-based by
  // subtracting 1 without overflow.
  const std::pair<const char*, int> cases[] = {
      {"", 2},
      {"# comment\ng default\n", 2},
      {"g other\n", 3},
      {"g default\nv 0 0 0\n", 4},
      {"g default\nv 0 0\ng face_0\n", 4},
      {"g default\nv 0 0 1e39\ng face_0\n", 4},
      {"g default\nv 0 0 0\ng other\n", 5},
      {"g default\nv 0 0 0\ng face_0\nf 1 1", 5},
      {"g default\nv 0 0 0\ng face_0\nf 1 1 -2147483648", 5},
      {"g default\ng face_0\n", 0},
  };
  for (const auto& [text, code] : cases) {
    WriteFile(m_Path, text);
    int nbVertices = 0, nbTriangles = 0;
    double* coordinates = nullptr;
    int* indices = nullptr;
    EXPECT_EQ(ObjFile::ReadObjFile(m_Path.c_str(), nbVertices, nbTriangles, coordinates, indices), code) << text;
    EXPECT_FALSE(coordinates || indices) << text;
  }
}

TEST_F(ObjFileTest, FaceOutsideTheVerticesLeavesTheMeshAlone) {
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  // No file has been written yet, hence 1 and not one of the codes for damaged content.
  EXPECT_EQ(ObjFile::ReadPolyMeshFromObjFile(m_Path.c_str(), mesh.get()), 1);
  for (const std::string face : {"f 1 2 4", "f 0 1 2"}) {
    WriteFile(m_Path, "g default\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng face_0\n" + face);
    EXPECT_EQ(ObjFile::ReadPolyMeshFromObjFile(m_Path.c_str(), mesh.get()), 5);
    EXPECT_EQ(mesh->GetNbVertices(), 0);
  }
}

}  // namespace
}  // namespace zyl::test
