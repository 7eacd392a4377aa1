/*
 * Gathers polygons from meshes, boxes and BSP polyhedra into one point-based polyhedron and checks
 * what its exporters receive or write. Points and polygons go in through the Insert calls, and
 * FillOutput then passes them to an exporter. The text exporters are also run directly on
 * hand-made data.
 */
#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevPointBasedPolyhedron.h>
#include <zyl/mesh/ZylQevPointBasedPolyhedronExporters.h>

#include "support/Meshes.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

// Copies the polygons it is given and ignores the points, so a test can look at indices and
// colours without parsing any output.
struct Recorder : ZylQevPointBasedPolyhedron::ZylQevPointBasedPolyhedronExporter {
  void Run(const std::vector<ZylMathPoint>&, const Polygons& iPolygons) override { polygons = iPolygons; }
  Polygons polygons;
};

TEST(PointBasedPolyhedron, EverySourceKeepsItsVolume) {
  const auto hollow = MakeBox({0, 0, 0}, {1, 1, 2});
  hollow->ReversePolygonsOrientation();
  // The face has lost its points before insertion, yet 24 vertices and the full volume are
  // expected, so they have to be rebuilt.
  hollow->GetPolygon(3)->DEBUG_ClearAllPoints();

  ZylQevPointBasedPolyhedron gathered;
  gathered.InsertPolyMesh(NewMesh(LShape()).get());
  gathered.InsertCube(ZylMathOBB(ZylMathBox({1, 1, 1}, {3, 4, 5})));
  gathered.InsertBSPPolyhedron(hollow.get(), nullptr);
  const auto mesh = ZylPolyMeshImpl::New();
  ZylQevPointBasedPolyhedronExporterIntoMesh exporter(mesh.get());
  gathered.FillOutput(&exporter);
  // The six faces of the BSP box bring four points each, unshared, while the other two sources
  // keep shared corners. The reversed box counts as a volume of -2.
  EXPECT_EQ(mesh->GetNbVertices(), 12 + 8 + 24);
  EXPECT_DOUBLE_EQ(MeshVolume(*mesh), 3 + 24 - 2);
}

TEST(PointBasedPolyhedron, OnePlaneHasOneColour) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  box->GetPolygon(0)->SetAttribute({.index = 7});
  ZylQevPointBasedPolyhedron gathered;
  gathered.InsertBSPPolyhedron(box.get(), nullptr);
  gathered.InsertBSPPolygon(box->GetPolygon(0), /*iReverse=*/true, nullptr);
  Recorder recorder;
  gathered.FillOutput(&recorder);
  EXPECT_EQ(recorder.polygons.back().color, recorder.polygons.front().color);
  EXPECT_EQ(recorder.polygons.back().color.alpha, 255);
  EXPECT_EQ(recorder.polygons.back().index, 7);
  // The six faces took points 0 to 23, so the repeated face owns 24 to 27, listed backwards
  // because it was inserted reversed.
  EXPECT_EQ(recorder.polygons.back().indices, (std::vector<std::uint64_t>{27, 26, 25, 24}));
}

TEST(PointBasedPolyhedron, AppendsObjAndOffText) {
  const std::vector<ZylMathPoint> points{{0, 0, 0}, {1234567.8, 0.5, 0}, {0, 1e-8, 0}};
  const Recorder::Polygons polygons{{{0, 1, 2}, {10, 20, 30, 255}}};
  std::string text;
  ZylQevPointBasedPolyhedronExporterIntoObjFile(text).Run(points, polygons);
  ZylQevPointBasedPolyhedronExporterIntoOffFile(text).Run(points, polygons);
  // Both exporters append to the same string. OBJ counts vertices from 1 and OFF from 0, and
  // 1234567.8 comes out with seven significant digits.
  EXPECT_EQ(text,
            "g default\nv 0 0 0\nv 1234568 0.5 0\nv 0 1e-08 0\ng face_0\nf 1 2 3 \n"
            "OFF\n3 1 0\n0 0 0\n1234568 0.5 0\n0 1e-08 0\n3 0 1 2 10 20 30 \n");
}

}  // namespace
}  // namespace zyl::test
