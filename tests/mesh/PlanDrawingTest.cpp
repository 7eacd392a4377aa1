/*
 * Projects a narrow strip into a plan drawing at two widths, one merged and one kept apart, and
 * checks that points, sources and bars agree.
 */
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

TEST(PlanDrawing, MergesOnlyNearPoints) {
  for (const auto& [width, nbVertices, nbBars] : {std::tuple{0.0005, 2u, 4u}, {0.002, 4u, 6u}}) {
    IndexedMesh strip = PlateShape(1, 1);
    // The x values become -0.0002 and either 0.0003, which merges, or 0.0018, which does not.
    for (ZylMathPoint& point : strip.points) point.x = point.x * width - 0.0002;
    ZylPolyPolygon2D drawing;
    ZylPolyPolygon2D* polygon = &drawing;
    std::vector<ZylMathPoint2D> places;
    std::vector<ZylMathPoint> sources;
    ASSERT_EQ(MeshToPolygon2D(NewMesh(strip).get(), polygon, places, sources, nullptr), kSuccess);
    EXPECT_EQ(places, drawing.GetVertices());
    EXPECT_EQ(sources.size(), nbVertices);
    EXPECT_EQ(sources.front(), strip.points[1]);
    EXPECT_EQ(drawing.GetBars().size(), nbBars);

    const std::vector missing{7};
    // Asking for a triangle the strip lacks fails the call instead of being skipped.
    EXPECT_EQ(MeshToPolygon2D(NewMesh(strip).get(), polygon, &missing), kMeshFailure);
  }
}

}  // namespace
}  // namespace zyl::test
