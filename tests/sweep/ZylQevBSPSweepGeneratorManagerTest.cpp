/*
 * Checks which generator class the manager returns for a tool and a move, when it returns the same
 * object again, and when successive sweeps end on one shared floor plane. The floor test depends
 * on its order of calls, since a floor made by one sweep can be taken up by a later one. The last
 * test compares the pieces of a stack of cones with the closed-form hull.
 */
#include <cstdint>
#include <typeindex>

#include <gtest/gtest.h>

#include <zyl/sweep/ZylQevBSPSweepGeneratorCylinder25X.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorFromProfile.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorTruncateCones25X.h>

#include "SweepFixture.h"
#include "support/Oracles.h"

namespace zyl::test {
namespace {

class GeneratorManager : public SweepFixture {
 protected:
  /// The floor of a level move along x, whose sweep must also be the right solid.
  Ref<ZylQevBSPPlane> FloorOf(const Circles& tool, double height, const ZylMathVector& axis = {0, 0, 1}) {
    const ZylMathPoint from{0, 0, height};
    const ZylMathPoint to{10, 0, height};
    const SweepResult result = Sweep(tool, MakePath({from, to}, k25Axis, axis));
    const double volume = Hull(tool, 16, axis, from, to).Volume();
    EXPECT_TRUE(IsClosedAndConvex(result.pieces.at(0).polyhedron));
    // A reused floor may shift the bottom: 0.002 on a tool 30 high changes the volume by about
    // 7e-5 of itself, within the 2e-4 allowed.
    EXPECT_NEAR(Volume(result.pieces[0].polyhedron), volume, 2e-4 * volume);
    // Holding a reference keeps the plane alive after the result is gone, so a later plane cannot
    // get the same address and pass for it.
    return Share(result.boundingPlanes[Generator::kBottom]);
  }
};

// All rows use the same level step, even the vertical ones, so the choice goes by the declared
// move type. The chamfered mill has four circles and so three cones: a limit of 3 admits the
// stack, while a limit of 2 leads to the profile generator.
TEST_F(GeneratorManager, ChoosesByToolAndMove) {
  const std::type_index cylinder = typeid(ZylQevBSPSweepGeneratorCylinder25X);
  const std::type_index profile = typeid(ZylQevBSPSweepGeneratorFromProfile);
  const std::type_index cones = typeid(ZylQevBSPSweepGeneratorTruncateCones25X);
  const Circles chamferedTop{{5, 0}, {5, 10}, {3, 12}};
  const struct {
    Circles tool;
    Generator::MoveType type;
    std::size_t maxNbCones;
    std::type_index expected;
  } cases[] = {
      {kEndMill, k25Axis, 3, cylinder},      {kEndMill, kVertical, 0, cylinder},
      {kEndMill, k3Axis, 0, profile},        {kTaperedMill, k25Axis, 0, cylinder},
      {kTaperedMill, kVertical, 0, profile}, {chamferedTop, k25Axis, 0, profile},
      {kChamferedMill, k25Axis, 3, cones},   {kChamferedMill, k25Axis, 2, profile},
      {kChamferedMill, k3Axis, 3, profile},  {{{3, 0}, {4, 2}, {0, 6}}, k25Axis, 3, profile},
  };
  for (const auto& row : cases) {
    m_Manager.SetMaxNbTruncateConesInDecomposition(row.maxNbCones);
    const Generator& generator = GetGenerator(row.tool, MakePath({{0, 0, 0}, {1, 0, 0}}, row.type));
    EXPECT_EQ(std::type_index(typeid(generator)), row.expected) << &row - cases;
  }
}

TEST_F(GeneratorManager, KeepsAGeneratorForEachToolMoveTypeAndAxis) {
  const auto tool = MakeTool(kEndMill);
  const auto get = [&](Generator::MoveType type, const ZylMathVector& axis) {
    return m_Manager.CreateInstanceOfSweeper(tool.get(), MakePath({{0, 0, 0}, {0, 1, 0}}, type, axis).get());
  };
  const Generator* const upright = get(k25Axis, {0, 0, 1});
  EXPECT_NE(get(k25Axis, {1, 0, 0}), upright);
  EXPECT_NE(get(k3Axis, {0, 0, 1}), upright);
  EXPECT_EQ(get(k25Axis, {0, 0, 1}), upright);
  // Refusals come back as null, so this test asks the manager directly instead of through
  // GetGenerator, which dereferences the pointer.
  EXPECT_EQ(get(ZylJuvTrajectory::Move6Axis, {0, 0, 1}), nullptr);
  EXPECT_EQ(get(k3Axis, {0, 0, 0}), nullptr);
  EXPECT_EQ(m_Manager.CreateInstanceOfSweeper(tool.get(), nullptr), nullptr);
}

// A tip 0.002 from the first floor shares it and one 0.01 away does not. The head's lowest circle
// is 30 above its tip, so its floor lies at 35 rather than 5.
TEST_F(GeneratorManager, SweepsShareAFloorOnlyWhereItFits) {
  const auto floor = FloorOf(kEndMill, 5);
  const std::uint64_t nbReused = Generator::s_NbReusedBottomPlanes;
  EXPECT_EQ(FloorOf(BullNose(4, 1), 4.998), floor);
  EXPECT_EQ(Generator::s_NbReusedBottomPlanes, nbReused + 1);

  EXPECT_EQ(FloorOf(kEndMill, 5, {0, 0, -1}), floor) << "from below";
  EXPECT_NE(FloorOf(kEndMill, 5, {0, 1, 0}), floor) << "from the side";
  EXPECT_EQ(FloorOf(kEndMill, 5.0005), floor) << "remembered";
  EXPECT_NE(FloorOf({{5, 30}, {5, 50}}, 5), floor) << "a head above the tip";
  EXPECT_NE(FloorOf(kEndMill, 5, {0, 5e-4, 1}), floor) << "leaning";
  EXPECT_NE(FloorOf(kEndMill, 4.99), floor);
}

TEST_F(GeneratorManager, AStackOfConesSweepsTheSameVolume) {
  m_Manager.SetMaxNbTruncateConesInDecomposition(3);
  Generator& generator = GetGenerator(kChamferedMill, MakePath({{1, 2, 3}, {8, 5, 3}}, k25Axis));
  SweepResult swept;
  SweepResult convex;
  SweepResult atRest;
  ASSERT_EQ(generator.Run(0, 1, swept, nullptr, nullptr), kSuccess);
  ASSERT_EQ(generator.RunAsConvexPieces(0, 1, convex), kSuccess);
  ASSERT_EQ(generator.DumpToolAsPolyhedron(0, atRest), kSuccess);
  // Asked after the tool was dumped at rest, the box must still cover the move from end to end.
  // The mill is 12 high, so it reaches from 3 to 15.
  EXPECT_TRUE(generator.GetSweepOBB().IsContaining(ZylMathOBB(ZylMathBox({1, 2, 3}, {8, 5, 15})), 0));

  for (const SweepResult* result : {&swept, &convex, &atRest}) {
    ASSERT_EQ(result->pieces.size(), 3u);
    EXPECT_FALSE(result->isConvex);
    EXPECT_LT(result->boundingPlanes[Generator::kBottom]->GetSquareDistanceTo({0, 0, 3}), 1e-11);
    EXPECT_LT(result->boundingPlanes[Generator::kTop]->GetSquareDistanceTo({0, 0, 15}), 1e-11);
    // The cones meet at their discs without overlapping, so their volumes add up to that of the
    // whole convex mill.
    double volume = 0;
    for (const auto& piece : result->pieces) volume += Volume(piece.polyhedron);
    const ZylMathPoint end = result == &atRest ? ZylMathPoint{1, 2, 3} : ZylMathPoint{8, 5, 3};
    EXPECT_NEAR(volume, Hull(kChamferedMill, 16, {0, 0, 1}, {1, 2, 3}, end).Volume(), 1e-3);
  }

  SweepResult beyond;
  EXPECT_EQ(generator.Run(1, 2, beyond, nullptr, nullptr), kOutOfRange);
}

}  // namespace
}  // namespace zyl::test
