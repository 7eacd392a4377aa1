/*
 * Tests the operations that change or split a mesh: removing surplus triangles, stitching borders,
 * tilting or flipping bad triangles, rounding and separating domains. Helpers build damaged input
 * and wrap the calls, adopting the raw meshes they hand out. Results are judged by properties that
 * must survive, such as closed edges, volume and area, since the exact triangles may vary.
 */
#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

// Returns the original reference after the call, so callers see a repair made in place.
Ref<ZylIPolyMesh> WithManifoldBars(const IndexedMesh& shape) {
  const auto mesh = NewMesh(shape);
  ZylIPolyMesh* borrowed = mesh.get();
  EXPECT_EQ(FixNonManifoldBars(borrowed), kSuccess);
  return mesh;
}

/// Every triangle with vertices of its own.
IndexedMesh Soup(const IndexedMesh& shape) {
  IndexedMesh soup;
  for (const ZylPolyTriangle& triangle : shape.triangles) {
    const auto [a, b, c] = shape.PointsOf(triangle);
    // The three points are appended afresh for each triangle, so neighbours share places but no
    // vertices.
    soup = Joined(std::move(soup), {{a, b, c}, {{0, 1, 2}}});
  }
  return soup;
}

std::vector<double> DomainAreas(const ZylIPolyMesh& mesh, double minArea) {
  std::vector<ZylIPolyMesh*> domains;
  EXPECT_EQ(MakeOneMeshPerDomain(&mesh, domains, minArea), kSuccess);
  std::vector<double> areas;
  // The list holds raw pointers that carry a reference each; Adopt releases it once the area is
  // taken.
  for (ZylIPolyMesh* domain : domains) areas.push_back(ComputeMeshArea(Adopt(domain).get()));
  return areas;
}

TEST(MeshRepairs, SurplusTrianglesGoWithoutLeavingAHole) {
  const IndexedMesh solid = LShape();
  const int tip = static_cast<int>(solid.points.size());
  for (const auto& [a, b, c] : solid.triangles) {
    // The surplus is, in turn, a copy, a reversed copy, three copies with rotated corners, a flap
    // to a loose point, and that flap with both sides. The index tip is valid only after the extra
    // point is pushed below.
    const std::vector<ZylPolyTriangle> extras[] = {
        {{a, b, c}}, {{c, b, a}}, {{a, b, c}, {b, c, a}, {c, a, b}}, {{a, b, tip}}, {{a, b, tip}, {tip, b, a}}};
    for (const auto& extra : extras) {
      IndexedMesh shape = solid;
      shape.points.push_back({0.3, 0.2, 0.1});
      // Depending on the first corner, the extras go before or after the real triangles, so the
      // repair cannot rely on the originals coming first.
      shape.triangles.insert(a % 2 ? shape.triangles.begin() : shape.triangles.end(), extra.begin(), extra.end());
      const auto mesh = WithManifoldBars(shape);
      EXPECT_EQ(CountOpenEdges(*mesh), 0) << &extra - extras;
      EXPECT_DOUBLE_EQ(MeshVolume(*mesh), 3) << &extra - extras;
    }
  }
}

TEST(MeshRepairs, AnyTangleComesOutManifold) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 100; ++trial) {
    // Forty triangles have 120 sides, but 12 points allow just 66 different edges, so many edges
    // are overused. Taking three entries of a shuffled list keeps the corners of a triangle
    // distinct.
    IndexedMesh tangle{LShape().points, {}};
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    while (tangle.triangles.size() < 40) {
      std::ranges::shuffle(order, random);
      tangle.triangles.push_back({order[0], order[1], order[2]});
    }
    const auto mesh = NewMesh(tangle);
    // Called for its effect on the mesh, which is split in place; the areas are not needed.
    DomainAreas(*mesh, 1);
    std::map<int, int> holeBars;
    for (const int triangle : ListTriangles(*mesh).value_or(std::vector<int>())) {
      const ZylPolyTriangle v = ReadTriangle(*mesh, triangle).value();
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(mesh->IsManifoldBar(v[k], v[NextCorner(k)]));
        holeBars[v[k]] += mesh->IsHoleBar(v[k], v[NextCorner(k)]) + mesh->IsHoleBar(v[k], v[PreviousCorner(k)]);
      }
    }
    // A border passing through a vertex brings two hole bars. Four would mean that two fans of
    // triangles still share the vertex.
    for (const auto& [vertex, count] : holeBars) ASSERT_TRUE(count == 0 || count == 2);
  }
}

TEST(MeshRepairs, StitchesBordersButNotSolidsThatTouch) {
  const auto torus = NewMesh(Soup(TorusShape(3, 1, 12, 8)));
  ASSERT_TRUE(MergeSameCoordinatesHoleVertices(torus.get()));
  // The grid has 12 * 8 = 96 points and 192 triangles, so the soup began with 576 vertices.
  EXPECT_EQ(torus->GetNbVertices(), 96);
  EXPECT_EQ(CountOpenEdges(*torus), 0);

  const auto cubes = NewMesh(Joined(CubeShape(), Moved(CubeShape(), {1, 1, 1})));
  ASSERT_TRUE(MergeSameCoordinatesHoleVertices(cubes.get()));
  // The cubes meet at (1, 1, 1), but neither has a border there, so the two corners stay separate.
  EXPECT_EQ(cubes->GetNbVertices(), 16);
}

TEST(MeshRepairs, VerticalTrianglesAreTiltedRepeatably) {
  const auto first = NewMesh(LShape());
  const auto second = NewMesh(LShape());
  ASSERT_TRUE(MoveVerticesOfStrictlyVerticalTriangles(first.get(), 0));
  ASSERT_TRUE(MoveVerticesOfStrictlyVerticalTriangles(second.get(), 0));
  // Mode 0 counts triangles that are not vertical, so equality means none is left.
  EXPECT_EQ(CheckMeshNormalZOrientations(first.get(), 0), first->GetNbTriangles());
  EXPECT_EQ(ReadMesh(*first), ReadMesh(*second));
  EXPECT_NEAR(MeshVolume(*first), 3, 0.5);
}

TEST(MeshRepairs, FlatTrianglesAreFlippedOrCollapsed) {
  // The first triangle has its three corners on one line. With the middle one at 1, flipping the
  // shared edge gives two good triangles; at 0.01 the flip would leave a sliver, and the short
  // edge is collapsed.
  for (const auto& [x, line] : {std::pair{1.0, "Nb Flip Edges : 1\n"}, {0.01, "Nb Collapsing Edges : 1\n"}}) {
    const CapturedConsole console;
    const auto mesh = NewMesh({{{0, 0, 0}, {x, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}});
    ASSERT_TRUE(MoveVerticesOfStrictlyVerticalTriangles(mesh.get(), 0));
    EXPECT_EQ(CheckMeshNormalZOrientations(mesh.get(), 1), 0);
    EXPECT_TRUE(console.Contains(line)) << console.Text();
  }
}

TEST(MeshRepairs, AThinRectangleIsNotFlippedForEver) {
  const CapturedConsole console;
  const auto mesh = NewMesh({{{0, 0, 0}, {10, 0, 0}, {10, 0.01, 0}, {0, 0.01, 0}}, {{0, 1, 2}, {0, 2, 3}}});
  // Both triangles are thinner than the tolerance, and so are the two that a flip produces. The
  // limit on tries ends the loop, and the call still succeeds.
  EXPECT_TRUE(MoveVerticesOfVerticalTrianglesAtTOL(mesh.get(), 0.02, 1e-6));
  EXPECT_TRUE(console.Contains("stopped because NbTries >= MaxTries"));
  EXPECT_DOUBLE_EQ(ComputeMeshArea(mesh.get()), 0.1);
}

TEST(MeshRepairs, RoundsToFloats) {
  const auto mesh = NewMesh(CubeShape(0.1));
  ZylIPolyMesh* borrowed = mesh.get();
  ASSERT_EQ(TwoWayDoubleFloatForMesh(borrowed), kSuccess);
  // The comparison is exact: 0.1 becomes the double nearest to 0.1f, about 0.1000000015.
  EXPECT_EQ(ReadMesh(*mesh), CubeShape(0.1f));
}

TEST(MeshCopies, DomainsComeLargestFirst) {
  const auto cubes = NewMesh(Joined(CubeShape(), BoxShape({1, 1, 1}, {3, 3, 3})));
  ASSERT_EQ(cubes->MergeVertices(8, 6), kPolyDone);
  EXPECT_EQ(DomainAreas(*cubes, 1), (std::vector<double>{24, 6}));
  // Merging the touching corners left 15 vertices; splitting the domains gives the shared one
  // back.
  EXPECT_EQ(cubes->GetNbVertices(), 16);
  // A domain must exceed the minimum: the cube's area of 6 is dropped at 6.
  EXPECT_EQ(DomainAreas(*cubes, 6), std::vector<double>{24});

  const auto single = NewMesh(CubeShape());
  std::vector<ZylIPolyMesh*> domains;
  EXPECT_EQ(MakeOneMeshPerDomain(single.get(), domains, 0), kMeshFailure);
  ASSERT_EQ(MakeOneMeshPerDomain(single.get(), domains, 1), kSuccess);
  // A mesh with a single domain is handed back itself, with an added reference for the caller to
  // release.
  EXPECT_EQ(Adopt(domains.at(0)), single);
}

TEST(MeshCopies, KeepsWhatFacesUp) {
  const CapturedConsole console;
  const auto top = Adopt(CopyMeshWithoutStrictlyVerticalAndUndercutTriangles(NewMesh(CubeShape()).get(), 1));
  ZylMathBox box;
  top->GetBoundingBox(box);
  EXPECT_EQ(box, ZylMathBox({0, 0, 1}, {1, 1, 1}));
  // Of 12 triangles, eight are vertical and two face down, which leaves the top face.
  EXPECT_TRUE(console.Contains("Removed 10 Triangles\n"));
}

TEST(MeshRepairs, AMeshThatFailsAQueryIsReported) {
  for (const auto fault : {FaultyMesh::kIterators, FaultyMesh::kTriangles, FaultyMesh::kPositions}) {
    FaultyMesh mesh(fault, Joined(CubeShape(), CubeShape(2)));
    ZylIPolyMesh* borrowed = &mesh;
    std::vector<ZylIPolyMesh*> domains;
    EXPECT_EQ(MakeOneMeshPerDomain(&mesh, domains, 1), kMeshFailure);
    EXPECT_TRUE(domains.empty());
    EXPECT_EQ(CopyMeshWithoutStrictlyVerticalAndUndercutTriangles(&mesh, 1), nullptr);
    // This repair works on connectivity alone, so unreadable positions do not stop it.
    EXPECT_EQ(FixNonManifoldBars(borrowed), fault == FaultyMesh::kPositions ? kSuccess : kMeshFailure);
  }
}

}  // namespace
}  // namespace zyl::test
