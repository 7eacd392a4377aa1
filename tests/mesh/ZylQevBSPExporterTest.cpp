/*
 * Writes the boundary of polyhedra and polygons as triangle meshes, arrays, OBJ files and graphic
 * data, and checks that the forms agree. Polygons are first summed by orientation, so that
 * opposite ones cancel; the remaining faces have their vertices numbered and are triangulated, and
 * the used vertices go to the mesh. The tests compare whole exports, or repeat the numbering and
 * drawing steps by hand. Console output and refusals by the target mesh are covered at the end.
 */
#include <array>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/mesh/ZylQevBSPExporter.h>

#include "geometry/NumberedBoundary.h"
#include "mesh/BoundaryWriting.h"
#include "mesh/PlanarRegions.h"
#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/Solids.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

Ref<ZylIPolyMesh> Export(const ZylQevBSPExporter& exporter) {
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  EXPECT_EQ(exporter.WriteMesh(mesh.get(), nullptr), kSuccess);
  return mesh;
}

TEST(Exporter, SumsTheOrientationsOfAPolygon) {
  const auto box = MakeBox({0, 0, 0}, {1, 2, 3});
  const auto complement = MakeRef<ZylQevBSPPolyhedron>(*box);
  complement->ReversePolygonsOrientation();

  // The null entry is passed over. The exporter keeps a pointer to the list and reads it at each
  // export, so the changes made to the list below take effect without a new exporter.
  std::vector<ZylQevBSPPolyhedron*> list{box.get(), nullptr, complement.get()};
  const ZylQevBSPExporter exporter(&list);
  EXPECT_TRUE(exporter.GetBoundaryPolygons().empty());
  list = {complement.get()};
  EXPECT_DOUBLE_EQ(MeshVolume(*Export(exporter)), -6);
  // However often a polygon is listed the same way round, it is drawn once. With 256 copies, a sum
  // kept in eight bits would wrap to 0 and the box would vanish.
  list.assign(256, box.get());
  EXPECT_EQ(Export(exporter)->GetNbVertices(), 8);
  EXPECT_DOUBLE_EQ(MeshVolume(*Export(exporter)), 6);
}

TEST(Exporter, VerticesInARowOfACreaseGo) {
  const auto box = MakeBox({0, 0, 0}, {4, 4, 4});
  // The triangle only supplies points: two lie on the box's edge along x, and the third, at (0, 9,
  // 9), is on no edge and is inserted nowhere.
  const auto others = MakePolyhedron({{1, 0, 0}, {3, 0, 0}, {0, 9, 9}}, {{0, 1, 2}});
  for (ZylQevBSPPoint* point : others->GetDistinctVertices()) {
    const ZylMathPoint& position = point->GetApproximatedPoint();
    for (ZylQevBSPPolygon* polygon : box->GetPolygons()) {
      for (std::size_t k = 0, n = polygon->GetNbEdges(); k < n; ++k) {
        const ZylMathVector ahead = polygon->GetCachedPoint(k)->GetApproximatedPoint() - position;
        const ZylMathVector behind = polygon->GetCachedPoint((k + n - 1) % n)->GetApproximatedPoint() - position;
        // Parallel and opposite vectors mean that the point lies strictly inside the edge from
        // corner k - 1 to corner k. For (1, 0, 0) between (0, 0, 0) and (4, 0, 0) they are (3, 0,
        // 0) and (-1, 0, 0), with product -3.
        if (Cross(ahead, behind) != ZylMathVector{} || Dot(ahead, behind) >= 0) continue;
        ASSERT_EQ(polygon->InsertPointOnEdge(k, point, polygon->GetEdge(k), kOutward), kSuccess);
        // The insertion changes the polygon's corners, so n no longer holds and the loop must end
        // here.
        break;
      }
    }
  }
  // Only the two faces of the crease use them, so both pass them by.
  const auto mesh = Export(ZylQevBSPExporter(box.get()));
  EXPECT_EQ(mesh->GetNbVertices(), 8);
  EXPECT_EQ(CountOpenEdges(*mesh), 0);
  EXPECT_DOUBLE_EQ(MeshVolume(*mesh), 64);
}

TEST(Exporter, ComputesMissingVerticesAndNamesEachTrianglesAttribute) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  for (int i = 0; i < 6; ++i) {
    box->GetPolygon(i)->DEBUG_ClearAllPoints();
    box->GetPolygon(i)->SetAttribute({.index = i});
  }
  const auto mesh = NewMesh(TetrahedronShape());
  std::map<int, ZylQevBSPExtraAttribute> attributes;
  ASSERT_EQ(ZylQevBSPExporter(box.get()).WriteMesh(mesh.get(), &attributes), kSuccess);
  // The faces have lost their common points, and each computes four of its own: 24 new vertices in
  // place of 8, after the tetrahedron's 4.
  EXPECT_EQ(mesh->GetNbVertices(), 4 + 24);
  ASSERT_EQ(attributes.size(), 12u);
  // The map's keys are triangle indices of the whole mesh. The tetrahedron takes 0 to 3, so face 0
  // has triangles 4 and 5, and face 5 has 14 and 15.
  for (const auto& [triangle, attribute] : attributes) EXPECT_EQ(attribute.index, (triangle - 4) / 2);
}

TEST(Exporter, AllFormsGiveTheSameMesh) {
  const auto solid = MakeVoxels({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const tbb::concurrent_vector<ZylQevBSPPolyhedron*> list{solid.get()};
  const ZylQevBSPExporter exporter(&list);
  std::vector<double> coordinates;
  std::vector<int> indices;
  Export(exporter)->GetArrays(coordinates, indices);

  // The arrays start with a value each, which the export must replace and not append to. The
  // second one receives the vertex indices as doubles.
  std::vector<double> first{1}, second{2};
  ASSERT_EQ(exporter.WriteMesh(first, second), kSuccess);
  EXPECT_EQ(first, coordinates);
  EXPECT_EQ(second, std::vector<double>(indices.begin(), indices.end()));

  const TemporaryFolder folder;
  const auto read = ZylPolyMeshImpl::New();
  ASSERT_EQ(exporter.WriteMesh(folder / "solid.obj"), kSuccess);
  ASSERT_EQ(ObjFile::ReadPolyMeshFromObjFile((folder / "solid.obj").c_str(), read.get()), 0);
  EXPECT_DOUBLE_EQ(MeshVolume(*read), 3);
  EXPECT_EQ(exporter.WriteMesh(folder / "missing/solid.obj"), kFailure);
}

// The polyhedron is let go before the faces are drawn: here it is the polygons' only holder, so that they would be
// read after their release if the writer did not hold them.
TEST(Exporter, AWriterThatLetsThePolyhedronGoGivesTheSameMesh) {
  Ref<ZylQevBSPPolyhedron> solid = MakeVoxels({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
  for (const ZylQevBSPPolygon* polygon : solid->GetPolygons()) ASSERT_EQ(polygon->GetRefCount(), 0);
  solid->GetPolygon(3)->SetAttribute({.index = 3});
  const auto expected = ZylPolyMeshImpl::New();
  std::map<int, ZylQevBSPExtraAttribute> expectedAttributes;
  // The expected mesh has to be written first, since the call below takes the polyhedron over.
  ASSERT_EQ(ZylQevBSPExporter(solid.get()).WriteMesh(expected.get(), &expectedAttributes), kSuccess);

  const auto mesh = ZylPolyMeshImpl::New();
  std::map<int, ZylQevBSPExtraAttribute> attributes;
  ASSERT_EQ(WriteMeshOf(std::move(solid), mesh.get(), &attributes), kSuccess);
  std::vector<double> coordinates[2];
  std::vector<int> indices[2];
  expected->GetArrays(coordinates[0], indices[0]);
  mesh->GetArrays(coordinates[1], indices[1]);
  EXPECT_EQ(coordinates[1], coordinates[0]);
  EXPECT_EQ(indices[1], indices[0]);
  EXPECT_EQ(attributes, expectedAttributes);
  EXPECT_EQ(WriteMeshOf(nullptr, mesh.get(), nullptr), kSuccess);
}

// A slab whose every cell of the top and bottom carries an attribute of its own draws two triangles a cell, enough for
// their vertices to be numbered on the threads, and for the triangles to take their numbers beside the mesh's
// vertices: the mesh takes the used vertices in the order of their first appearance, and each triangle their places.
TEST(Exporter, ManyTrianglesTakeTheirVerticesInOrderOfFirstAppearance) {
  constexpr int kSide = 64;
  std::vector<std::array<int, 3>> cells;
  for (int x = 0; x < kSide; ++x) {
    for (int y = 0; y < kSide; ++y) cells.push_back({x, y, 0});
  }
  const auto slab = MakeVoxels(cells);
  for (ZylQevBSPPolygon* polygon : slab->GetPolygons()) {
    const ZylMathPoint corner = polygon->GetCachedPoint(0)->GetApproximatedPoint();
    // The slab's upright sides keep their common attribute, so their cells may still merge.
    if (polygon->GetSupportingPlane()->GetNormalVector().z == 0) continue;
    polygon->SetAttribute({.index = static_cast<int>(corner.x) * kSide + static_cast<int>(corner.y)});
  }
  ZylQevBSPPolyhedron* const polyhedron = slab.get();
  const NetBoundary boundary = FindNetBoundary({&polyhedron, 1});
  const ObjectNumbers<ZylQevBSPPoint> numbers = NumberVertexLoops(boundary.polygons);
  // The numbers must already follow first appearance, or walking them in ascending order below
  // would not give the mesh's order.
  ASSERT_TRUE(numbers.IsInOrder());
  const BoundaryTriangles triangles = TriangulateBoundary({boundary.polygons, boundary.isReversed, numbers});
  // The top and bottom alone give 64 * 64 * 2 * 2 = 16384 = 2^14 triangles; the sides come on top.
  ASSERT_GE(triangles.size(), std::size_t{1} << 14);
  std::vector<int> places(numbers.Objects().size(), -1);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    // Used vertices are marked with 0 and unused ones stay at -1. The next loop closes the gaps:
    // if 0, 2 and 3 are used, they take places 0, 1 and 2.
    for (const int corner : triangles[i].corners) places[static_cast<std::size_t>(corner)] = 0;
  }
  std::vector<double> coordinates;
  for (std::size_t number = 0, next = 0; number < places.size(); ++number) {
    if (places[number] < 0) continue;
    places[number] = static_cast<int>(next++);
    const ZylMathPoint point = numbers.Objects()[number]->GetApproximatedPoint();
    coordinates.insert(coordinates.end(), {point.x, point.y, point.z});
  }
  std::vector<int> indices;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    for (const int corner : triangles[i].corners) indices.push_back(places[static_cast<std::size_t>(corner)]);
  }

  std::vector<double> exportedCoordinates;
  std::vector<int> exportedIndices;
  Export(ZylQevBSPExporter(slab.get()))->GetArrays(exportedCoordinates, exportedIndices);
  EXPECT_EQ(exportedCoordinates, coordinates);
  EXPECT_EQ(exportedIndices, indices);
}

TEST(Exporter, GraphicDataCountsInFloats) {
  const auto faces = MakePolyhedron({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 2, 3}});
  const std::vector polygons{faces->GetPolygon(0), faces->GetPolygon(1)};
  ZylQevTypes::FaceGPData_t data;
  // Both modes write into the same data, and the second must leave the first one's triangles in
  // place.
  for (const bool polygonMode : {false, true}) {
    data.polygonMode = polygonMode;
    ZylQevBSPExporter(&polygons).WriteIntoGraphicData(data);
  }
  // An index is the position of a vertex's first float, so vertex v stands as 3 v. The faces share
  // no vertices: the triangle has 0, 3 and 6, and the square starts at 9 and splits into two
  // triangles from there.
  EXPECT_EQ(data.triangleIndices, (std::vector{0, 3, 6, 9, 12, 15, 9, 15, 18}));
  EXPECT_EQ(data.polygonIndices, (std::vector{0, 3, 6, 9, 12, 15, 18}));
  EXPECT_EQ(data.polygonSizes, (std::vector{3, 4}));
  EXPECT_EQ((std::array{data.nbVertices, data.nbTriangles, data.nbPolygons}), (std::array{7, 3, 2}));
  // Seven vertices have 21 floats of normals, so 20 is the z of the last one; normals are stored
  // 100 times their unit length.
  EXPECT_EQ(data.normals.at(20), 100 * polygons[1]->GetSupportingPlane()->GetNormalVector().z);
}

TEST(Exporter, ReportsARefusalAndPrintsOnlyWhatItFinished) {
  const CapturedConsole console;
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  for (const auto fault : {FaultyMesh::kNewVertices, FaultyMesh::kNewTriangles}) {
    FaultyMesh mesh(fault);
    EXPECT_EQ(ZylQevBSPExporter(box.get()).WriteMesh(&mesh, nullptr), kMeshFailure);
  }
  // The cast picks the constructor for a list of polyhedra. A null list exports as an empty
  // success and, like the refusals above, prints nothing.
  Export(ZylQevBSPExporter(static_cast<std::vector<ZylQevBSPPolyhedron*>*>(nullptr)));
  EXPECT_EQ(console.Text(), "");
  Export(ZylQevBSPExporter(box->GetPolygon(0)));
  EXPECT_TRUE(console.Contains("[i] ZylQevBSPExporter::WriteMesh Nb Polygons counted : 1\n"));
}

}  // namespace
}  // namespace zyl::test
