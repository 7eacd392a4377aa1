/*
 * Checks swept solids against a hull computed in closed form rather than against stored shapes.
 * The random tests draw a tool, an axis, a start and an end, and the helper ExpectHull compares
 * the generator's volume, vertices, box and sampled points with a Hull built from the same
 * numbers. Both sides must facet the tool with the same number of meridians for this to work. The
 * later tests pin face counts, plane origins and error codes for chosen moves.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/sweep/FacetedSweepGenerator.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorCylinder25X.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>

#include "SweepFixture.h"
#include "support/Console.h"
#include "support/Oracles.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

using Cylinder = ZylQevBSPSweepGeneratorCylinder25X;
using Profile = ZylQevBSPSweepGeneratorFromProfile;

/// Moves that favour what goes wrong: no length, along the axis or a facet or nearly so, and far from the origin.
class AwkwardMoves {
 public:
  explicit AwkwardMoves(unsigned seed) : m_Random(seed) {}

  // The whole list is evaluated before the choice, so a Direction() in it uses up random numbers
  // even when another item wins. An item listed twice gets twice the chance, and the list must not
  // be empty, as its size is the divisor.
  template <class Item>
  Item Pick(std::initializer_list<Item> items) {
    return items.begin()[m_Random() % items.size()];
  }
  double Uniform() { return std::uniform_real_distribution(-1.0, 1.0)(m_Random); }
  ZylMathVector Direction() { return ZylMathVector{Uniform(), Uniform(), Uniform()}.Normalized(); }

  ZylMathVector Axis() {
    return Pick<ZylMathVector>({{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 1}, Direction()});
  }
  ZylMathPoint Start() { return ZylMathPoint{} + Direction() * Pick({0.0, 30.0, 1000.0}); }

  /// Perpendicular to the unit axis; often along a meridian or a facet.
  ZylMathVector Level(const ZylMathVector& axis, int nbMeridians) {
    // The fallback to y keeps the cross product from vanishing when the axis is x itself. Hull
    // counts its meridians from this same direction, so an angle of 0 points at a corner of the
    // faceted tool.
    const ZylMathVector u = Cross(axis, axis.x == 1 ? ZylMathVector{0, 1, 0} : ZylMathVector{1, 0, 0}).Normalized();
    // Meridians are a full turn / n apart, so four of these steps span one facet. For 16 meridians
    // a step is 5.625 degrees: the facet whose normal is at 2 steps, 11.25 degrees, runs along 18
    // steps, 101.25 degrees.
    const double onGrid = static_cast<double>(m_Random() % 1000) * ZylPIBY2 / nbMeridians;
    const double angle = Pick({0.0, onGrid, onGrid + 1e-9, onGrid + 2e-5, ZylPI * Uniform()});
    return u * std::cos(angle) + Cross(axis, u) * std::sin(angle);
  }

  // Expects a unit axis, or the slight tilts lose their stated size. The last factor scales the
  // direction rather than setting the length: level + axis is already 1.414 long, so 50 gives a
  // move of about 70.7, and 0 gives none.
  ZylMathVector AnyMove(const ZylMathVector& axis, int nbMeridians) {
    const ZylMathVector level = Level(axis, nbMeridians);
    const double slight = Pick({0.0, 1e-12, 1e-8, 1e-5, 1e-3});
    const ZylMathVector direction = Pick({level + axis * slight, axis + level * slight, level + axis, Direction()});
    return direction * Pick({0.0, 1e-4, -1e-4, 1.0, -1.0, 1.0, 50.0, -50.0});
  }

 private:
  Random m_Random;
};

class FacetedSweep : public SweepFixture {
 protected:
  /// No memory snaps the floors here, so the sweep differs from the hull by the planes' rounding and by what lies over
  /// silhouette edges too short for a plane.
  template <class Kind>
  void ExpectHull(const Circles& tool, int nbMeridians, const ZylMathVector& axis, const ZylMathPoint& from,
                  const ZylMathPoint& to, Generator::MoveType type, AwkwardMoves& moves) {
    // The temporary tool is released at the end of this statement, so the run also shows that the
    // generator needs no reference kept by the caller.
    Kind generator(MakeTool(tool).get(), &axis, type, nullptr);
    generator.SetObjectFactory(moves.Pick<ZylQevBSPObjectFactory*>({m_Factory.get(), m_Factory.get(), nullptr}));
    generator.SetFixedDiscretizationMode(nbMeridians);
    generator.SetTrajectory(MakePath({from, to}, type, axis).get());
    SweepResult result;
    // A failed ASSERT leaves only this helper; the seed loops stop because they test HasFailure().
    ASSERT_EQ(generator.Run(0, 1, result, nullptr, nullptr), kSuccess);
    ASSERT_EQ(result.pieces.size(), 1u);
    const Generator::PieceOfSweepResult_t& piece = result.pieces.front();
    ASSERT_TRUE(piece.isConvex && result.isConvex);
    ASSERT_TRUE(IsClosedAndConvex(piece.polyhedron));

    const Hull hull(tool, nbMeridians, axis, from, to);
    EXPECT_NEAR(Volume(piece.polyhedron, from), hull.Volume(), 3e-6 * hull.Volume());
    for (const ZylQevBSPPoint* vertex : piece.polyhedron->GetDistinctVertices()) {
      const ZylMathPoint& position = vertex->GetApproximatedPoint();
      ASSERT_TRUE(hull.Contains(position, 1e-3));
      ASSERT_TRUE(piece.box.IsContaining(ZylMathOBB(ZylMathBox(position, position)), 0));
    }
    for (int i = 0; i < 30; ++i) {
      const ZylMathVector& half = piece.box.GetHalfExtents();
      const ZylMathPoint point =
          piece.box.UVWtoXYZ({half.x * moves.Uniform(), half.y * moves.Uniform(), half.z * moves.Uniform()});
      const bool isInside = piece.polyhedron->PointIsInside(point);
      // A point found inside must lie in the hull grown by 1e-3, and one found outside must not
      // lie in the hull shrunk by 1e-5. Points in the thin band between the two may go either way,
      // which leaves room for the rounding of the planes.
      EXPECT_EQ(hull.Contains(point, isInside ? 1e-3 : -1e-5), isInside);
      EXPECT_EQ(Contains(*piece.tree, point), isInside);
    }
  }
};

// The axis is handed over as drawn, so {0, 1, 1} also tests an axis that is not of unit length,
// while AnyMove gets the normalized one it needs.
TEST_F(FacetedSweep, TheProfileGeneratorSweepsTheHullOfAnyMove) {
  const Circles pointedTop{{3, 0}, {4, 2}, {0, 6}};
  for (unsigned seed = 0; seed < 500 && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    AwkwardMoves moves(seed);
    const Circles tool =
        moves.Pick({kEndMill, kTaperedMill, kChamferedMill, pointedTop, BullNose(3, 3), BullNose(4, 1)});
    const int nbMeridians = moves.Pick({3, 4, 6, 7, 16, 16, 23});
    const ZylMathVector axis = moves.Axis();
    const ZylMathPoint from = moves.Start();
    ExpectHull<Profile>(tool, nbMeridians, axis, from, from + moves.AnyMove(axis.Normalized(), nbMeridians), k3Axis,
                        moves);
  }
}

// The axis is normalized at once because the vertical move is the axis times the length. Tapered
// shapes are swept only on level moves here, in line with the manager, which gives a tapered tool
// on a vertical path to the profile generator.
TEST_F(FacetedSweep, BothGeneratorsSweepTheHullOfLevelAndVerticalMoves) {
  for (unsigned seed = 0; seed < 300 && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    AwkwardMoves moves(seed);
    const int nbMeridians = moves.Pick({3, 4, 6, 7, 16, 23});
    const ZylMathVector axis = moves.Axis().Normalized();
    const ZylMathPoint from = moves.Start();
    const double length = moves.Pick({0.011, -1.0, 50.0});
    const ZylMathPoint to = from + moves.Level(axis, nbMeridians) * length;
    const Circles cone = moves.Pick({kEndMill, kTaperedMill, {{5, 1}, {2, 9}}});
    ExpectHull<Cylinder>(cone, nbMeridians, axis, from, to, k25Axis, moves);
    ExpectHull<Cylinder>(kEndMill, nbMeridians, axis, from, from + axis * length, kVertical, moves);
    ExpectHull<Profile>(BullNose(4, 1), nbMeridians, axis, from, to, k25Axis, moves);
  }
}

// The 16 sides gain two where the move stretches the tool at y = -5 and y = 5, and top and bottom
// make 20. The plan area is that of the 16-gon, 200 * sin(22.5 degrees) = 76.5367, plus a length
// of 10 times a width of 10, which gives 176.5367.
TEST_F(FacetedSweep, ASlotHasItsPlanAreaAndBoundingPlanes) {
  const SweepResult slot = Sweep(kEndMill, MakePath({{0, 0, 0}, {10, 0, 0}}, k25Axis));
  EXPECT_EQ(slot.pieces.at(0).polyhedron->GetNbPolygons(), 20u);
  EXPECT_NEAR(Volume(slot.pieces[0].polyhedron) / 20, 176.5367, 1e-4);

  // Point i must lie on bounding plane i. At x = -5 and x = 15 the outline has a corner, so the
  // point belongs to the planes of both facets that meet there.
  const std::array<ZylMathPoint, 6> onPlanes{{{0, 0, 0}, {0, 0, 20}, {0, 5, 0}, {0, -5, 0}, {-5, 0, 0}, {15, 0, 0}}};
  for (std::size_t i = 0; i < onPlanes.size(); ++i) {
    EXPECT_LT(slot.boundingPlanes[i]->GetSquareDistanceTo(onPlanes[i]), 1e-11) << i;
  }
}

// A move of 0.005 adds 0.005 * 10 * 20 = 1 to the volume, far more than the tolerance of 1e-4, so
// the check tells a real sweep from the bare tool. Without length the hull is the tool itself, and
// the console must report it.
TEST_F(FacetedSweep, TheCylinderGeneratorSweepsATinyMoveAndTakesTheToolForNone) {
  for (const double length : {0.005, 0.0}) {
    const CapturedConsole console;
    const ZylMathPoint from{1, 2, 3};
    const ZylMathPoint to{1 + length, 2, 3};
    SweepResult result;
    ASSERT_EQ(GetGenerator(kEndMill, MakePath({from, to}, k25Axis)).Run(0, 1, result, nullptr, nullptr), kSuccess);
    EXPECT_EQ(console.Contains("super small sweep"), length == 0) << length;
    EXPECT_TRUE(IsClosedAndConvex(result.pieces.at(0).polyhedron)) << length;
    EXPECT_NEAR(Volume(result.pieces[0].polyhedron), Hull(kEndMill, 16, {0, 0, 1}, from, to).Volume(), 1e-4) << length;
  }
}

TEST_F(FacetedSweep, AFiveAxisMoveKeepsTheAxisOfItsStart) {
  const std::vector<ZylMathPoint> points{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  const std::vector<ZylMathVector> axes{{0, 0, 2}, {1, 0.5, 1}, {0, 1, 0}};
  const auto path = MakeRef<ZylQevTrajectory5X>(points, axes, false);
  const SweepResult result = Sweep(BullNose(4, 1), path);
  ASSERT_EQ(result.pieces.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(Volume(result.pieces[i].polyhedron),
                Hull(BullNose(4, 1), 16, axes[i], points[i], points[i + 1]).Volume(), 2e-3);
  }

  SweepResult tool;
  // The index is that of a point, so 2 is valid although the path has two intervals. The tool
  // stands at (10, 0, 0) along y, which puts its top at y = 20.
  ASSERT_EQ(GetGenerator(kEndMill, path).DumpToolAsPolyhedron(2, tool), kSuccess);
  EXPECT_TRUE(IsClosedAndConvex(tool.pieces.at(0).polyhedron));
  EXPECT_LT(tool.boundingPlanes[Generator::kTop]->GetSquareDistanceTo({10, 20, 0}), 1e-11);
}

TEST_F(FacetedSweep, TheProfileGeneratorTellsWhereItsPlanesComeFrom) {
  SweepResult result;
  Generator::PlaneOrigins origins;
  ZylQevBSPSilhouetteDescriptor silhouette;
  Generator& generator = GetGenerator(kEndMill, MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 5}}, k3Axis));
  ASSERT_EQ(generator.Run(0, 1, result, &origins, &silhouette), kSuccess);
  // On a level move along x the silhouette consists of the upright edges at y = -5 and y = 5, from
  // which the two side planes spring. Top and bottom are parallel to the move and add no edge.
  EXPECT_EQ(silhouette.GetEdges().size(), 2u);
  EXPECT_EQ(origins.size(), result.pieces[0].polyhedron->GetNbPolygons());
  EXPECT_EQ(origins.at(result.boundingPlanes[Generator::kRear]).position, ToolFacePosition::kAtStart);
  EXPECT_EQ(origins.at(result.boundingPlanes[Generator::kBottom]).position, ToolFacePosition::kAtEnd);
  EXPECT_NEAR(origins.at(result.boundingPlanes[Generator::kSecondSide]).edge.value()[0].y, 5, 1e-12);

  // Interval 1 goes on in the direction of interval 0 and must repeat its silhouette; interval 2
  // climbs and must not.
  for (const int interval : {1, 2}) {
    SweepResult later;
    ZylQevBSPSilhouetteDescriptor other;
    ASSERT_EQ(generator.Run(interval, interval + 1, later, nullptr, &other), kSuccess);
    EXPECT_EQ(other == silhouette, interval == 1);
    EXPECT_EQ(other.GetHash() == silhouette.GetHash(), interval == 1);
  }
}

/// A host's factory, which hands every request to one that the library made, and so can only be asked one plane after
/// the other.
class HostFactory final : public ZylQevBSPObjectFactory {
 public:
  ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& iBox, double iTolerance) override {
    return m_Made->SetGriddingTolerance(iBox, iTolerance);
  }
  ZylQevBSPPlane* GetPlane(const PlaneEquation& iEquation, bool& oReversed, unsigned iFlags) override {
    return m_Made->GetPlane(iEquation, oReversed, iFlags);
  }
  ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3,
                           const ZylMathPoint* iPosition) override {
    return m_Made->GetPoint(iP1, iP2, iP3, iPosition);
  }
  ZylQevBSPPoint* GetPoint(const ZylMathPoint& iPosition) override { return m_Made->GetPoint(iPosition); }
  ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3, bool& oOk) override {
    return m_Made->GetPoint(iP1, iP2, iP3, oOk);
  }
  ZylQevBSPPoint* GetPoint(const PlaneTriple& iPlanes, bool& oOk) override { return m_Made->GetPoint(iPlanes, oOk); }
  ZylQevBSPPoint* CreatePointOnEdge(const PlaneTriple& iPlanes, const ZylQevBSPPoint* iA, const ZylQevBSPPoint* iB,
                                    const ZylQevBSPPlane* iCut) override {
    return m_Made->CreatePointOnEdge(iPlanes, iA, iB, iCut);
  }
  std::uint64_t Size() const override { return m_Made->Size(); }
  ZylQevErrorTypes Tass() override { return m_Made->Tass(); }
  void QuantizeNormal(ZylMathVector& ioNormal) const override { m_Made->QuantizeNormal(ioNormal); }

 private:
  // Made like the factory it is compared with, so a difference can only come from the way the
  // generator asks.
  std::unique_ptr<ZylQevBSPObjectFactory> m_Made{ZylQevCreateObjectFactory(false)};
};

TEST_F(FacetedSweep, AHostsFactoryAskedOneByOneGivesTheFacesOfTheLibrarysAskedAtOnce) {
  // The first of a plane and its opposite to be asked for is the one kept, which shows in the faces' orientations.
  const auto sweep = [](ZylQevBSPObjectFactory& factory) {
    const ZylMathVector axis{0, 0, 1};
    Profile generator(MakeTool(BullNose(4, 1)).get(), &axis, k3Axis, nullptr);
    generator.SetObjectFactory(&factory);
    generator.SetFixedDiscretizationMode(16);
    generator.SetTrajectory(MakePath({{0, 0, 0}, {10, 0, 0}, {10, 10, -1}, {0, 3, 2}, {10, 0, 0}}, k3Axis).get());
    std::vector<std::pair<PlaneEquation, char>> faces;
    // One factory serves all four runs, so the final number of its objects is compared over the
    // whole path.
    for (int interval = 0; interval < 4; ++interval) {
      SweepResult result;
      EXPECT_EQ(generator.Run(interval, interval + 1, result, nullptr, nullptr), kSuccess);
      for (const Generator::PieceOfSweepResult_t& piece : result.pieces) {
        for (std::size_t i = 0; i < piece.polyhedron->GetNbPolygons(); ++i) {
          faces.emplace_back(piece.polyhedron->GetPolygon(i)->GetSupportingPlane()->GetCoords(),
                             piece.polyhedron->GetPolygonOrientation(i));
        }
      }
    }
    return std::pair(faces, factory.Size());
  };
  const std::unique_ptr<ZylQevBSPObjectFactory> own(ZylQevCreateObjectFactory(false));
  HostFactory host;
  const auto ownFaces = sweep(*own);
  // Two empty lists would be equal as well, so this makes sure that there are faces to compare.
  EXPECT_GT(ownFaces.first.size(), 60u);
  EXPECT_EQ(sweep(host), ownFaces);
}

// One generator is run three times, so each setter must make it drop its earlier facets. With 22
// meridians on a radius of 5 a chord sags by 5 * (1 - cos(pi / 22)) = 0.0509, above the tolerance
// of 0.05; with 23 it sags by 0.0466, so 23 is the least number that fits.
TEST_F(FacetedSweep, ANewDiscretizationFacetsTheToolAgain) {
  const CapturedConsole console;
  Generator& generator = GetGenerator(kEndMill, MakePath({{0, 0, 0}, {0, 0, -3}}, kVertical));
  const auto countSides = [&] {
    SweepResult result;
    EXPECT_EQ(generator.RunAsConvexPieces(0, 1, result), kSuccess);
    return result.pieces.at(0).polyhedron->GetNbPolygons() - 2;
  };
  EXPECT_EQ(countSides(), 16u);
  generator.SetToolChordalDiscretizationTol(0.05);
  EXPECT_EQ(countSides(), 23u);
  EXPECT_TRUE(console.Contains("# Tool discretization : Radius=5, Tol=0.05 : Nb Meridians=23\n"));
  generator.SetFixedDiscretizationMode(5);
  EXPECT_EQ(countSides(), 5u);
}

TEST_F(FacetedSweep, RefusesWhatItCannotSweep) {
  // Taking an rvalue lets a temporary generator be passed straight in. The path has one interval,
  // so a last of 0 asks for nothing and a last of 2 goes past the end.
  const auto run = [](Generator&& generator, Generator::MoveType type, int last = 1,
                      const ZylMathPoint& to = {9, 0, 0}) {
    generator.SetTrajectory(MakePath({{0, 0, 0}, to}, type).get());
    SweepResult result;
    return generator.Run(0, last, result, nullptr, nullptr);
  };
  const auto cylinder = [](const Circles& tool) { return Cylinder(MakeTool(tool).get(), nullptr, k25Axis, nullptr); };
  const auto profile = [](const Circles& tool) { return Profile(MakeTool(tool).get(), nullptr, k3Axis, nullptr); };
  const Circles pointed{{0, 0}, {5, 5}};

  EXPECT_EQ(run(cylinder(kEndMill), k3Axis), kNotSupported);
  EXPECT_EQ(run(cylinder(kChamferedMill), k25Axis), kFailure);
  EXPECT_EQ(run(cylinder(pointed), k25Axis), kUnsupportedProfile);
  EXPECT_EQ(run(profile(pointed), k3Axis), kFailure);
  EXPECT_EQ(run(profile({{5, 0}, {2, 5}, {5, 10}}), k3Axis), kUnsupportedProfile);
  EXPECT_EQ(run(profile(kEndMill), k3Axis, 0), kNoSweepToReduce);
  EXPECT_EQ(run(profile(kEndMill), k3Axis, 2), kOutOfRange);
  EXPECT_EQ(run(profile(kEndMill), k3Axis, 1, {std::numeric_limits<double>::quiet_NaN(), 0, 0}), kInvalidArgument);

  Profile coarse = profile(kEndMill);
  coarse.SetFixedDiscretizationMode(2);
  EXPECT_EQ(run(std::move(coarse), k3Axis), kInvalidArgument);

  // The sweep reaches at most 14 in x, 5 in y and 20 in z, so it cannot touch a stock that begins
  // at 50.
  const ZylMathOBB farStock(ZylMathBox({50, 50, 50}, {60, 60, 60}));
  Profile inTheAir = profile(kEndMill);
  inTheAir.SetNoSweepComputationIfNoOntersectionWithStock(&farStock);
  EXPECT_EQ(run(std::move(inTheAir), k3Axis), kFailure);
}

}  // namespace
}  // namespace zyl::test
