/*
 * Converts triangle meshes to BSP polyhedra and checks that closed solids survive the trip:
 * polygon count, one plane per edge, and volume after export back to a mesh. Convert runs the
 * factory, the converter and the adoption of the result in one step, and the tests then inspect
 * the polyhedron it leaves in the Ref. Further cases cover edges with unusual neighbours,
 * triangles without area, a null mesh and one that cannot be read.
 */
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevBSPExporter.h>
#include <zyl/mesh/ZylQevMeshToBSPConverter.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"
#include "support/Oracles.h"

namespace zyl::test {
namespace {

ZylQevErrorTypes Convert(const ZylIPolyMesh* mesh, Ref<ZylQevBSPPolyhedron>& polyhedron) {
  const std::unique_ptr<ZylQevMeshToBSPConverter> converter(ZylCreateInstanceOfBrepToBSPConverter(mesh, nullptr));
  ZylQevBSPPolyhedron* handedOut = nullptr;
  try {
    const ZylQevErrorTypes result = converter->Run(handedOut);
    polyhedron = Adopt(handedOut);
    return result;
  } catch (...) {
    // Run may have set the raw pointer before it threw, so the object is adopted here too and does
    // not leak while the exception travels on.
    polyhedron = Adopt(handedOut);
    throw;
  }
}

std::size_t CountEdgePlanes(const ZylQevBSPPolyhedron& polyhedron) {
  // The set holds plane addresses, so a plane shared by two neighbouring polygons counts once.
  std::unordered_set<ZylQevBSPPlane*> planes;
  EXPECT_EQ(polyhedron.ComputeAllEdges(planes), kSuccess);
  return planes.size();
}

TEST(MeshConverter, SolidsComeBackWithTheirVolume) {
  const std::pair<IndexedMesh, double> solids[] = {
      {CubeShape(2), 8},
      {Moved(Turned(LShape(), {1, 2, 3}, 1), {100, -50, 0.1}), 3},
      {TorusShape(10, 3, 24, 12), TorusShapeVolume(10, 3, 24, 12)},
  };
  for (const auto& [shape, volume] : solids) {
    Ref<ZylQevBSPPolyhedron> polyhedron;
    ASSERT_EQ(Convert(NewMesh(shape).get(), polyhedron), kSuccess);
    EXPECT_EQ(polyhedron->GetNbPolygons(), shape.triangles.size());
    // In a closed mesh each edge belongs to two triangles: the 12 triangles of a cube have 36
    // sides, hence 18 edges and 18 planes.
    EXPECT_EQ(CountEdgePlanes(*polyhedron), shape.triangles.size() * 3 / 2);
    EXPECT_TRUE(ArePolygonsSound(polyhedron));

    const auto exported = ZylPolyMeshImpl::New();
    ASSERT_EQ(ZylQevBSPExporter(polyhedron.get()).WriteMesh(exported.get(), nullptr), kSuccess);
    EXPECT_EQ(exported->GetNbVertices(), std::ssize(shape.points));
    EXPECT_EQ(CountOpenEdges(*exported), 0);
    EXPECT_NEAR(MeshVolume(*exported), volume, volume * 1e-10);
  }
}

TEST(MeshConverter, NoTriangleLiesInItsEdgePlane) {
  const IndexedMesh cubesOnOneEdge = [] {
    // The second cube's vertices are numbered from 8. Replacing 8 by 2 and 12 by 6 makes both
    // cubes use one vertical edge, which then has four triangles instead of two.
    IndexedMesh shape = Joined(CubeShape(), Moved(CubeShape(), {1, 1, 0}));
    for (ZylPolyTriangle& triangle : shape.triangles) {
      for (int& vertex : triangle) vertex = vertex == 8 ? 2 : vertex == 12 ? 6 : vertex;
    }
    return shape;
  }();
  // The same triangle in both directions: the two normals cancel, so their sum gives no direction
  // for an edge plane.
  const IndexedMesh backToBack{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 0}}};
  for (const IndexedMesh& shape : {cubesOnOneEdge, backToBack, PlateShape(2, 2)}) {
    Ref<ZylQevBSPPolyhedron> polyhedron;
    ASSERT_EQ(Convert(NewMesh(shape).get(), polyhedron), kSuccess);
    EXPECT_TRUE(ArePolygonsSound(polyhedron));
    for (const ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) EXPECT_EQ(polygon->Check(), 0);
  }
}

TEST(MeshConverter, TrianglesOfNoAreaAreLeftOutOfAClosedSolid) {
  const CapturedConsole console;
  const IndexedMesh shape = CubeWithTrianglesOfNoArea();
  ASSERT_EQ(CountOpenEdges(*NewMesh(shape)), 0);
  Ref<ZylQevBSPPolyhedron> polyhedron;
  ASSERT_EQ(Convert(NewMesh(shape).get(), polyhedron), kSuccess);
  EXPECT_TRUE(console.Contains("3 triangles of no area left out"));
  EXPECT_EQ(polyhedron->GetNbPolygons(), 14u);
  EXPECT_TRUE(ArePolygonsSound(polyhedron));
  EXPECT_NEAR(Volume(polyhedron), 8, 1e-12);

  // Two slivers back to back leave nothing closed.
  const IndexedMesh slivers{{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {{0, 1, 2}, {1, 0, 2}}};
  // Both triangles are collinear, so dropping them leaves no polygon at all, and that is an error
  // rather than an empty success.
  EXPECT_EQ(Convert(NewMesh(slivers).get(), polyhedron), kInvalidArgument);
}

TEST(MeshConverter, NoMeshIsEmptyAndAnUnreadableOneIsRefused) {
  Ref<ZylQevBSPPolyhedron> polyhedron;
  EXPECT_EQ(Convert(nullptr, polyhedron), kSuccess);
  EXPECT_EQ(polyhedron->GetNbPolygons(), 0u);

  const FaultyMesh unreadable(FaultyMesh::kTriangles, CubeShape());
  // The factory itself returns null here, so the test cannot go through Convert, which
  // dereferences the converter.
  EXPECT_EQ(ZylCreateInstanceOfBrepToBSPConverter(&unreadable, nullptr), nullptr);
}

}  // namespace
}  // namespace zyl::test
