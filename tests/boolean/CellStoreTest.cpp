/*
 * Tests CellStore, which loads a convex solid as a cell and splits cells by planes. Results are
 * checked in three ways: against counts known by hand for a box, against the polygons of the solid
 * itself, and against a second store that reaches the same cell by another route, through Import
 * or by building one half only. SurfaceOf turns a cell's surface into plain numbers so that cells
 * of different stores can be compared. Random solids and planes come from fixed seeds.
 */
#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "boolean/CellStore.h"
#include "boolean/Side.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

/// A solid of these polygons of another, in this order and with their orientations.
Ref<ZylQevBSPPolyhedron> WithFaces(const ZylQevBSPPolyhedron& solid, const std::vector<std::size_t>& faces) {
  auto copy = MakeRef<ZylQevBSPPolyhedron>();
  for (const std::size_t face : faces) copy->AddAPolygon(solid.GetPolygon(face), solid.GetPolygonOrientation(face));
  return copy;
}

// The refused cases each break the rule in their own way: open sides, sides shared by three
// polygons, squares that meet flat, and a solid with an inward edge. Load answers these without a
// value.
TEST(CellStore, LoadsOnlyAClosedSolidThatIsStrictlyConvexAtEveryEdge) {
  const auto box = MakeBox({0, 0, 0}, {1, 2, 3});
  const struct {
    const char* name;
    Ref<ZylQevBSPPolyhedron> solid;
    bool loads;
  } cases[] = {
      {"a box", box, true},
      {"a box without its top", WithFaces(*box, {0, 1, 2, 3, 4}), false},
      {"a box with its top twice", WithFaces(*box, {0, 1, 2, 3, 4, 5, 5}), false},
      {"two cubes side by side, whose squares meet flat", MakeVoxels({{0, 0, 0}, {1, 0, 0}}), false},
      {"three cubes in an L", MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), false},
  };
  for (const auto& [name, solid, loads] : cases) {
    CellStore store;
    EXPECT_EQ(store.Load(*solid).has_value(), loads) << name;
  }
}

TEST(CellStore, GivesEachPointOfAConvexSolidOneCornerAndEachSharedSideOneEdge) {
  Random random(7);
  for (int trial = 0; trial < 40; ++trial) {
    const auto solid = RandomSolid(SolidKind::kConvex, random);
    std::set<const ZylQevBSPPoint*> points;
    std::size_t nbSides = 0;
    for (const ZylQevBSPPolygon* polygon : solid->GetPolygons()) {
      // The set works on addresses, so the polygons have to share one object for each common
      // vertex.
      points.insert(polygon->GetVertices().begin(), polygon->GetVertices().end());
      nbSides += polygon->GetNbEdges();
    }

    CellStore store;
    const auto cell = store.Load(*solid);
    ASSERT_TRUE(cell) << "trial " << trial;
    EXPECT_EQ(cell->corners.size, points.size()) << "trial " << trial;
    // In a closed solid two polygons share each side, so the sides are counted twice: a box has 24
    // of them and 12 edges.
    EXPECT_EQ(cell->edges.size, nbSides / 2) << "trial " << trial;
  }
}

TEST(CellStore, SplitsACellByWhereItsVerticesLie) {
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const struct {
    const char* name;
    Coefficients plane;
    // Rear first, then front: the plane x + 1 = 0 has the whole box in front and gives {0, 8}.
    BySide<CellStore::Index> nbCorners;  // 0 for an empty half
    bool hasCap;
  } cases[] = {
      {"a plane clear of the solid, behind it", {1, 0, 0, 1}, {0, 8}, false},
      {"a plane clear of the solid, in front of it", {1, 0, 0, -2}, {8, 0}, false},
      {"a plane just clear of a face", {1, 0, 0, -1 - 0x1p-40}, {8, 0}, false},
      {"the plane of a face", {1, 0, 0, -1}, {8, 0}, true},
      {"a plane through the middle", {1, 0, 0, -0.5}, {8, 8}, true},
      {"a plane through an edge and across two faces", {1, 0.5, 0, -1}, {8, 6}, true},
      {"a plane through a corner only", {1, 1, 1, -3}, {8, 0}, false},
  };
  // In the cut through an edge, x + 0.5y = 1 meets the unit square at (1, 0) and (0.5, 1). The
  // rear has 4 points and the front 3, each at two heights, hence 8 and 6. A plane that holds a
  // face caps the cell without cutting it, while one that meets a corner alone gives no cap.
  for (const auto& [name, coefficients, nbCorners, hasCap] : cases) {
    CellStore store;
    const auto cell = store.Load(*box);
    ASSERT_TRUE(cell) << name;
    const Ref<ZylQevBSPPlane> plane = MakePlane(coefficients);
    const CellStore::Halves halves = store.Split(*cell, *plane);
    for (const Side side : kSides) {
      const CellStore::Cell& half = halves.cells[side];
      EXPECT_EQ(half.corners.size, nbCorners[side]) << name << ", side " << side;
      if (!half.IsEmpty()) {
        EXPECT_EQ(half.cap != CellStore::kNone, hasCap) << name << ", side " << side;
      }
    }
  }
}

TEST(CellStore, GivesEachHalfOfACutThroughCornersEveryCornerThatItHas) {
  // The diagonal plane makes no corner: each half has two corners of its own and the four in the plane, and a second
  // cut that takes off any one of them alone, with its three edges, must find it there.
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const Ref<ZylQevBSPPlane> diagonal = MakePlane({1, -1, 0, 0});
  for (const Side side : kSides) {
    // The three lowest bits of corner are its coordinates: 5 is (1, 0, 1).
    for (int corner = 0; corner < 8; ++corner) {
      const double x = corner & 1;
      const double y = (corner >> 1) & 1;
      const double z = (corner >> 2) & 1;
      // A corner with x == y lies in the diagonal plane and is tried in both halves, any other in
      // just one, so each side tries six.
      if ((side == kRear && x > y) || (side == kFront && x < y)) continue;
      CellStore store;
      const auto cell = store.Load(*box);
      ASSERT_TRUE(cell);
      const CellStore::Halves halves = store.Split(*cell, *diagonal);
      EXPECT_EQ(halves.cells[side].corners.size, 6u) << "side " << side;
      // In front of this plane lies the corner alone, a quarter of the way to its neighbours.
      const double a = 2 * x - 1;
      const double b = 2 * y - 1;
      const double c = 2 * z - 1;
      const Ref<ZylQevBSPPlane> tip = MakePlane({a, b, c, 0.25 - (a * x + b * y + c * z)});
      const CellStore::Halves cut = store.Split(halves.cells[side], *tip);
      // The corner itself and one new point on each of its three edges.
      EXPECT_EQ(cut.cells[kFront].corners.size, 4u) << "side " << side << ", corner " << x << y << z;
    }
  }
}

/// The planes, orientations and vertex positions of a cell's surface polygons, in order.
std::vector<std::vector<double>> SurfaceOf(CellStore& store, const CellStore::Cell& cell) {
  std::vector<CellStore::Index> faces;
  store.ListSurface(cell, faces);
  const Ref<ZylQevBSPPolyhedron> surface = store.MakeFaces(cell, faces);
  std::vector<std::vector<double>> polygons;
  for (std::size_t i = 0; i < surface->GetNbPolygons(); ++i) {
    const ZylQevBSPPolygon& polygon = *surface->GetPolygon(i);
    // A polygon becomes its orientation, 4 plane coefficients and 3 numbers per vertex, 17 in all
    // for a quadrilateral. Comparing these is exact and also depends on the order of the polygons
    // and on the vertex each starts from.
    std::vector<double>& numbers = polygons.emplace_back();
    numbers.push_back(static_cast<double>(surface->GetPolygonOrientation(i)));
    for (int k = 0; k < 4; ++k) numbers.push_back(polygon.GetSupportingPlane()->GetDouble(k));
    for (const ZylQevBSPPoint* point : polygon.GetVertices()) {
      for (std::size_t axis = 0; axis < 3; ++axis) numbers.push_back(point->GetApproximatedPoint()[axis]);
    }
  }
  return polygons;
}

TEST(CellStore, ImportsACellThatCutsAndShowsAsTheOriginal) {
  Random random(11);
  for (int trial = 0; trial < 40; ++trial) {
    const auto solid = RandomSolid(SolidKind::kConvex, random);
    CellStore whole;
    auto cell = whole.Load(*solid);
    ASSERT_TRUE(cell) << "trial " << trial;
    // Two cuts leave a cell with caps among the faces of the solid and of the other halves.
    std::vector<Ref<ZylQevBSPPlane>> planes;
    for (int cut = 0; cut < 2; ++cut) {
      planes.push_back(MakePlane(RandomPlane(random)));
      const CellStore::Halves halves = whole.Split(*cell, *planes.back());
      // Goes on with the front half, or with the rear when the plane leaves nothing in front, so
      // that the next cut has a cell to work on.
      cell = halves.cells[halves.cells[kFront].IsEmpty() ? kRear : kFront];
    }

    CellStore copy;
    // The checks compare sizes and SurfaceOf, not indices, which mean something only within their
    // own store.
    const CellStore::Cell imported = copy.Import(whole, *cell);
    EXPECT_EQ(imported.corners.size, cell->corners.size) << "trial " << trial;
    EXPECT_EQ(imported.hasSurface, cell->hasSurface) << "trial " << trial;
    EXPECT_EQ(SurfaceOf(copy, imported), SurfaceOf(whole, *cell)) << "trial " << trial;

    const Ref<ZylQevBSPPlane> last = MakePlane(RandomPlane(random));
    // The same cut in both stores shows that the import also brought what later splits need, not
    // just what is visible.
    const CellStore::Halves expected = whole.Split(*cell, *last);
    const CellStore::Halves halves = copy.Split(imported, *last);
    for (const Side side : kSides) {
      EXPECT_EQ(halves.cells[side].corners.size, expected.cells[side].corners.size) << "trial " << trial;
      EXPECT_EQ(halves.cells[side].hasSurface, expected.cells[side].hasSurface) << "trial " << trial;
      if (halves.cells[side].hasSurface) {
        EXPECT_EQ(SurfaceOf(copy, halves.cells[side]), SurfaceOf(whole, expected.cells[side])) << "trial " << trial;
      }
    }
  }
}

TEST(CellStore, LeavesAHalfCoverOnlyWithTheOtherAsAWholeSplitBuildsIt) {
  Random random(13);
  for (int trial = 0; trial < 60; ++trial) {
    const auto solid = RandomSolid(SolidKind::kConvex, random);
    const std::vector<Coefficients> cuts{RandomPlane(random), RandomPlane(random), RandomPlane(random)};
    // Even trials leave the rear as cover only, odd ones the front.
    const Side coverOnly = trial % 2 == 0 ? kRear : kFront;
    std::vector<Ref<ZylQevBSPPlane>> planes;
    planes.reserve(cuts.size());
    for (const Coefficients& cut : cuts) planes.push_back(MakePlane(cut));

    // Both stores take the same cells down the first cut, then split them by the second, one store building both
    // halves and the other only one; the last cut shows that the half built is the same to later splits.
    CellStore full;
    CellStore lean;
    auto fullCell = full.Load(*solid);
    auto leanCell = lean.Load(*solid);
    ASSERT_TRUE(fullCell && leanCell) << "trial " << trial;
    const auto pick = [](const CellStore::Halves& halves) {
      return halves.cells[halves.cells[kFront].IsEmpty() ? kRear : kFront];
    };
    *fullCell = pick(full.Split(*fullCell, *planes[0]));
    *leanCell = pick(lean.Split(*leanCell, *planes[0]));

    const CellStore::Halves expected = full.Split(*fullCell, *planes[1]);
    const CellStore::Halves halves = lean.Split(*leanCell, *planes[1], coverOnly);
    // Of the half that is cover only, the test asks just whether it is empty and whether it has
    // surface.
    const CellStore::Cell& idle = halves.cells[coverOnly];
    EXPECT_EQ(idle.IsEmpty(), expected.cells[coverOnly].IsEmpty()) << "trial " << trial;
    EXPECT_EQ(idle.hasSurface, expected.cells[coverOnly].hasSurface) << "trial " << trial;

    const Side built = Other(coverOnly);
    const CellStore::Cell& half = halves.cells[built];
    ASSERT_EQ(half.IsEmpty(), expected.cells[built].IsEmpty()) << "trial " << trial;
    if (half.IsEmpty()) continue;
    EXPECT_FALSE(half.isCoverOnly) << "trial " << trial;
    EXPECT_EQ(half.corners.size, expected.cells[built].corners.size) << "trial " << trial;
    EXPECT_EQ(half.hasSurface, expected.cells[built].hasSurface) << "trial " << trial;
    EXPECT_EQ(SurfaceOf(lean, half), SurfaceOf(full, expected.cells[built])) << "trial " << trial;
    const CellStore::Halves fullLast = full.Split(expected.cells[built], *planes[2]);
    const CellStore::Halves leanLast = lean.Split(half, *planes[2]);
    for (const Side side : kSides) {
      EXPECT_EQ(leanLast.cells[side].corners.size, fullLast.cells[side].corners.size) << "trial " << trial;
      EXPECT_EQ(SurfaceOf(lean, leanLast.cells[side]), SurfaceOf(full, fullLast.cells[side])) << "trial " << trial;
    }
  }
}

/// The surface faces that a cell lists around its cap, by plane and orientation, in the order listed.
std::vector<std::pair<const ZylQevBSPPlane*, char>> SurfaceAroundCap(const CellStore& store,
                                                                     const CellStore::Cell& cell) {
  Bounds bounds;
  store.ListSurfaceAroundCap(cell, bounds);
  std::vector<std::pair<const ZylQevBSPPlane*, char>> listed;
  for (const Bound& bound : bounds) listed.emplace_back(bound.plane, bound.orientation);
  return listed;
}

TEST(CellStore, ListsTheSurfaceAroundACapAsTheCapsPolygonMeetsIt) {
  // The faces around the cap are those of the solid whose planes carry an edge of the cap's polygon. A cut finds them
  // among the last edges of its halves, and must list them as a search of all the edges would, in the same order.
  Random random(17);
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const Ref<ZylQevBSPPlane> top = MakePlane({0, 0, 1, -1});
  int nbCaps = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const auto solid = trial == 0 ? box : RandomSolid(SolidKind::kConvex, random);
    std::vector<Ref<ZylQevBSPPlane>> planes;
    if (trial == 0) {
      // After a cut, the plane of a face leaves the cell whole, with that face as its cap.
      planes = {MakePlane({1, 0, 0, -0.5}), top};
    } else {
      for (int cut = 0; cut < 3; ++cut) planes.push_back(MakePlane(RandomPlane(random)));
    }

    CellStore store;
    auto cell = store.Load(*solid);
    ASSERT_TRUE(cell) << "trial " << trial;
    for (const Ref<ZylQevBSPPlane>& plane : planes) {
      const CellStore::Halves halves = store.Split(*cell, *plane);
      for (const Side side : kSides) {
        const CellStore::Cell& half = halves.cells[side];
        if (half.IsEmpty() || half.cap == CellStore::kNone) continue;
        ++nbCaps;
        // The expected faces come from polygons, not from the cell's edges: a face of the solid
        // belongs here if its plane is among those of the cap's edges.
        std::set<std::pair<const ZylQevBSPPlane*, char>> expected;
        const Ref<ZylQevBSPPolygon> cap = store.MakeCap(half);
        for (std::size_t i = 0; i < solid->GetNbPolygons(); ++i) {
          const ZylQevBSPPlane* face = solid->GetPolygon(i)->GetSupportingPlane();
          if (std::ranges::count(cap->GetAllEdges(), face) > 0) expected.emplace(face, solid->GetPolygonOrientation(i));
        }
        const auto listed = SurfaceAroundCap(store, half);
        // Sets leave order and repeats aside; the comparison with the full search below covers
        // both.
        EXPECT_EQ(std::set(listed.begin(), listed.end()), expected) << "trial " << trial << ", side " << side;
        CellStore::Cell searched = half;
        // With no cap edges counted, the list has to come from a search of all the edges.
        searched.nbCapEdges = 0;
        EXPECT_EQ(listed, SurfaceAroundCap(store, searched)) << "trial " << trial << ", side " << side;
        // A box from a point to itself meets the enclosure just when the vertex lies within it.
        const ZylMathBox enclosure = store.GetCapEnclosure(half);
        for (const ZylQevBSPPoint* point : cap->GetVertices()) {
          EXPECT_TRUE(
              enclosure.IsIntersecting(ZylMathBox(point->GetApproximatedPoint(), point->GetApproximatedPoint())))
              << "trial " << trial << ", side " << side;
        }
      }
      cell = halves.cells[halves.cells[kFront].IsEmpty() ? kRear : kFront];
    }
  }
  // Halves without a cap are skipped above, so this makes sure that enough caps were really
  // checked.
  EXPECT_GT(nbCaps, 60);
}

TEST(CellStore, TellsWhetherACoverOnlyHalfHasSurface) {
  // Cut well inside a box, a cell has only caps; cut across the box's top, its upper half keeps the top.
  const auto box = MakeBox({0, 0, 0}, {1, 1, 1});
  const struct {
    const char* name;
    std::vector<Coefficients> inner;  // each keeps its front
    BySide<bool> hasSurface;
  } cases[] = {
      {"a cell inside the box",
       {{1, 0, 0, -0.1}, {-1, 0, 0, 0.9}, {0, 1, 0, -0.1}, {0, -1, 0, 0.9}, {0, 0, 1, -0.1}, {0, 0, -1, 0.9}},
       {false, false}},
      {"a cell under the box's top",
       {{1, 0, 0, -0.1}, {-1, 0, 0, 0.9}, {0, 1, 0, -0.1}, {0, -1, 0, 0.9}, {0, 0, 1, -0.1}},
       {false, true}},
  };
  // Keeping the fronts of the six planes leaves the cube from 0.1 to 0.9, which touches no face of
  // the box. The second case has no limit at z = 0.9 and reaches the top at z = 1, so the front
  // half of the cut at z = 0.5 has surface and the rear has none.
  const Ref<ZylQevBSPPlane> across = MakePlane({0, 0, 1, -0.5});
  for (const auto& [name, inner, hasSurface] : cases) {
    // Each side takes its turn as the cover, and both halves must still give the right answer
    // about their surface.
    for (const Side coverOnly : kSides) {
      CellStore store;
      auto cell = store.Load(*box);
      ASSERT_TRUE(cell) << name;
      // Holds the planes for as long as the cells cut by them are in use.
      std::vector<Ref<ZylQevBSPPlane>> planes;
      for (const Coefficients& coefficients : inner) {
        planes.push_back(MakePlane(coefficients));
        *cell = store.Split(*cell, *planes.back()).cells[kFront];
      }
      const CellStore::Halves halves = store.Split(*cell, *across, coverOnly);
      EXPECT_TRUE(halves.cells[coverOnly].isCoverOnly) << name << ", side " << coverOnly;
      for (const Side side : kSides) {
        EXPECT_EQ(halves.cells[side].hasSurface, hasSurface[side]) << name << ", side " << side;
      }
    }
  }
}

}  // namespace
}  // namespace zyl::test
