#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/mesh/ZylQevBSPExporter.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "geometry/NumberedBoundary.h"
#include "mesh/PlanarRegions.h"
#include "support/Meshes.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

using Cells = std::vector<std::array<int, 3>>;

Ref<ZylIPolyMesh> Export(const std::vector<ZylQevBSPPolyhedron*>& polyhedra) {
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  EXPECT_EQ(ZylQevBSPExporter(&polyhedra).WriteMesh(mesh.get(), nullptr), kSuccess);
  return mesh;
}

struct CellCase {
  const char* name;
  Cells cells;
  int nbVertices;
  int genus;
};

/// A slab of n by n cells, one cell thick.
Cells Slab(int n) {
  Cells cells;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) cells.push_back({x, y, 0});
  }
  return cells;
}

/// A row of 2 n - 1 cells with a tooth on every other one: the top's outline has 4 n corners.
Cells Comb(int n) {
  Cells cells;
  for (int x = 0; x < 2 * n - 1; ++x) cells.push_back({x, 0, 0});
  for (int x = 0; x < 2 * n - 1; x += 2) cells.push_back({x, 1, 0});
  return cells;
}

// Each unit square of a cell's side is a fragment of its plane. The regions keep only the vertices where three of them
// meet, or where one touches itself, and a closed surface of genus g over V vertices has 2 V - 4 + 4 g triangles.
TEST(PlanarRegions, FragmentsOfAPlaneBecomeOneRegion) {
  const std::vector<CellCase> cases{
      {"slab", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, 8, 0},
      {"ell", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}}, 12, 0},
      {"ring", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}}, 16, 1},
      {"step", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}}, 16, 0},
      {"zigzag", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}, 16, 0},
      {"edge to edge", {{0, 0, 0}, {1, 1, 0}}, 14, 0},
      {"point to point", {{0, 0, 0}, {1, 1, 1}}, 15, 0},
      // Six regions of enough fragments to be drawn on several threads.
      {"wide slab", Slab(16), 8, 0},
      // Tops and bottoms of 32 and 36 corners, on either side of the outlines whose vertices are searched and whose
      // sides are checked in a table of pairs, drawn one after the other in the room that a thread keeps.
      {"comb of 32 corners", Comb(8), 64, 0},
      {"comb of 36 corners", Comb(9), 72, 0},
      {"comb of 32 corners again", Comb(8), 64, 0},
      // An outline and a region's triangles larger than the first block of the lists that a thread keeps for them.
      {"comb of 260 corners", Comb(65), 520, 0},
  };
  for (const auto& [name, cells, nbVertices, genus] : cases) {
    SCOPED_TRACE(name);
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
    const auto solid = MakeVoxels(cells, factory.get());
    const auto mesh = Export({solid.get()});
    EXPECT_EQ(CountOpenEdges(*mesh), 0);
    EXPECT_DOUBLE_EQ(MeshVolume(*mesh), static_cast<double>(cells.size()));
    EXPECT_EQ(mesh->GetNbVertices(), nbVertices);
    // Two cubes that touch at a point are two spheres that share a vertex.
    const int nbSurfaces = name == std::string_view("point to point") ? 2 : 1;
    EXPECT_EQ(mesh->GetNbTriangles(), 2 * (nbVertices + nbSurfaces - 1) - 4 * nbSurfaces + 4 * genus);
  }
}

TEST(PlanarRegions, FacesOfOnePlaneStayApartWhenTheyFaceAwayOrCarryOtherAttributes) {
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  const auto slab = MakeVoxels({{0, 0, 0}, {1, 0, 0}}, factory.get());
  const auto isOfFirstCell = [](const ZylQevBSPPolygon& polygon) {
    for (std::size_t k = 0; k < polygon.GetNbEdges(); ++k) {
      if (polygon.GetCachedPoint(k)->GetApproximatedPoint().x > 1) return false;
    }
    return true;
  };
  for (ZylQevBSPPolygon* polygon : slab->GetPolygons()) {
    if (isOfFirstCell(*polygon)) polygon->SetAttribute({.index = 7});
  }
  const auto apart = Export({slab.get()});
  EXPECT_EQ(CountOpenEdges(*apart), 0);
  EXPECT_DOUBLE_EQ(MeshVolume(*apart), 2);
  EXPECT_GT(apart->GetNbTriangles(), 12);

  // The complement of the slab faces the other way, and the two cancel.
  const auto complement = MakeRef<ZylQevBSPPolyhedron>(*slab);
  complement->ReversePolygonsOrientation();
  EXPECT_EQ(Export({slab.get(), complement.get()})->GetNbTriangles(), 0);
  EXPECT_DOUBLE_EQ(MeshVolume(*Export({complement.get()})), -2);
}

// A face laid over the top of two cells covers part of it twice, so that region is drawn face by face, and the sides
// must then keep the vertices of their creases with it: only the loose face's own four sides stay open.
TEST(PlanarRegions, ARegionDrawnFaceByFaceKeepsItsNeighboursVertices) {
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  const auto slab = MakeVoxels({{0, 0, 0}, {1, 0, 0}}, factory.get());
  const auto loose =
      MakePolyhedron({{0.5, 0, 1}, {1.5, 0, 1}, {1.5, 1, 1}, {0.5, 1, 1}}, {{0, 1, 2, 3}}, factory.get());
  const auto mesh = Export({slab.get(), loose.get()});
  EXPECT_EQ(CountOpenEdges(*mesh), 4);
  // The middle of the top's long sides stays, and nothing else of the slab's sides that the bottom passes by.
  EXPECT_EQ(mesh->GetNbVertices(), 8 + 2 + 4);
}

// Two regions that meet at a vertex pass it by only where each comes from where the other goes to: two faces that
// share a corner, or one side, keep every vertex.
TEST(PlanarRegions, RegionsThatMeetOffACreaseKeepTheirVertices) {
  const std::vector<ZylMathPoint> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 1}, {1, 0, 1}};
  const std::vector<std::pair<const char*, std::vector<std::vector<int>>>> cases{
      {"corner", {{0, 1, 2}, {0, 3, 4}}},
      {"side", {{0, 1, 2}, {1, 0, 5}}},
  };
  for (const auto& [name, faces] : cases) {
    SCOPED_TRACE(name);
    const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
    const auto polyhedron = MakePolyhedron(points, faces, factory.get());
    const auto mesh = Export({polyhedron.get()});
    EXPECT_EQ(mesh->GetNbTriangles(), 2);
    EXPECT_EQ(mesh->GetNbVertices(), name == std::string_view("corner") ? 5 : 4);
  }
}

// Where the faces' loops are numbered in full, the drawing keeps every region's outline from the creases on; elsewhere
// it finds most of them again. A slab whose top and bottom carry an attribute for each block of two by two cells has
// enough entries for the numbering to look vertices up, and enough regions and creases to be drawn and weighed on
// several threads, in two parts, and, where the outlines are kept, to be noted for the creases by ranges of vertices in
// place of one outline after the other: both numberings draw the same triangles.
TEST(PlanarRegions, LoopsNumberedInFullDrawAsVerticesLookedUp) {
  constexpr int kSide = 96;
  const std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(false));
  const auto slab = MakeVoxels(Slab(kSide), factory.get());
  for (ZylQevBSPPolygon* polygon : slab->GetPolygons()) {
    const ZylMathPoint corner = polygon->GetCachedPoint(0)->GetApproximatedPoint();
    bool isFlat = true;
    ZylMathPoint least = corner;
    for (std::size_t k = 0; k < polygon->GetNbEdges(); ++k) {
      const ZylMathPoint point = polygon->GetCachedPoint(k)->GetApproximatedPoint();
      isFlat = isFlat && point.z == corner.z;
      least = {std::min(least.x, point.x), std::min(least.y, point.y), corner.z};
    }
    if (isFlat) polygon->SetAttribute({.index = static_cast<int>(least.x) / 2 * kSide + static_cast<int>(least.y) / 2});
  }
  ZylQevBSPPolyhedron* const polyhedron = slab.get();
  const NetBoundary boundary = FindNetBoundary({&polyhedron, 1});
  const auto draw = [&](const ObjectNumbers<ZylQevBSPPoint>& vertices) {
    const BoundaryTriangles triangles = TriangulateBoundary({boundary.polygons, boundary.isReversed, vertices});
    std::vector<std::array<int, 4>> drawn;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      const auto& [corners, face] = triangles[i];
      drawn.push_back({corners[0], corners[1], corners[2], static_cast<int>(face)});
    }
    return drawn;
  };
  const ObjectNumbers<ZylQevBSPPoint> lookedUp = NumberVertexObjects(boundary.polygons);
  const ObjectNumbers<ZylQevBSPPoint> inFull = NumberVertexLoops(boundary.polygons);
  ASSERT_FALSE(lookedUp.KeepsEntries());
  ASSERT_TRUE(inFull.KeepsEntries());
  const std::vector<std::array<int, 4>> drawn = draw(inFull);
  // Each block's top keeps the middles of its sides, which the neighbouring blocks of its plane share: six triangles
  // in place of the fragments' eight.
  EXPECT_LT(drawn.size(), 2 * boundary.polygons.size());
  EXPECT_EQ(drawn, draw(lookedUp));
}

}  // namespace
}  // namespace zyl::test
