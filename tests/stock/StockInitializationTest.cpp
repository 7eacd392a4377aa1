/*
 * Checks what InitializeStock makes of a mesh or a box: the volume of the solid that it starts
 * from, or the error code that it answers. The cases build a fresh Simulation, change its init or
 * its scenario, initialize, and measure the stock by its exported mesh or by its own volume. A
 * failure must also be heard on the console and must leave the stock refusing later calls. The
 * last test leaves the stock aside and counts the planes that a scenario's paths visit.
 */
#include <functional>
#include <set>
#include <string>

#include <gmock/gmock.h>

#include <zyl/stock/ZylQevCountAllSamePlanesOpe.h>

#include "support/Simulation.h"

namespace zyl::test {
namespace {

TEST(StockInitialization, AStockStartsAsItsSolid) {
  const std::pair<IndexedMesh, double> cases[] = {{CubeShape(10), 1000},
                                                  {Turned(LShape(10), {1, 2, 3}, 0.5), 3000},
                                                  {TorusShape(30, 10, 12, 7), TorusShapeVolume(30, 10, 12, 7)}};
  for (const auto& [shape, volume] : cases) {
    Simulation simulation;
    simulation.StartFrom(shape);
    simulation.Initialize();
    EXPECT_NEAR(MeshVolume(*simulation.Export()), volume, 1e-3);
  }
}

TEST(StockInitialization, ABoxMayBeTurnedMirroredOrEmpty) {
  for (const bool isFilled : {true, false}) {
    Simulation simulation;
    // The axes have the determinant 0.6 * -0.6 - 0.8 * 0.8 = -1, so this box is mirrored as well
    // as turned. Its half sides 1, 2 and 3 give 2 * 4 * 6 = 48, which must not come out negative.
    simulation.init.box = ZylMathOBB({{{0.6, 0.8, 0}, {0.8, -0.6, 0}, {0, 0, 1}}}, {1, 2, 3}, {500, 0, 0});
    simulation.init.isBoxFilled = isFilled;
    simulation.Initialize();
    EXPECT_NEAR(MeshVolume(*simulation.Export()), isFilled ? 48 : 0, 1e-2);
  }
}

TEST(StockInitialization, ABoxStockIsExactlyTheHostsBox) {
  const struct {
    ZylMathPoint low;
    ZylMathPoint high;
    double volume;
  } cases[] = {
      {{-10, -2, -12}, {140, 52, 0}, 150 * 54 * 12},
      {{0, 0, 0}, {1, 1, 1}, 1},
      // Far tools make the grid coarse, and these faces lie between its steps.
      {{0.3, 0.7, 0.1}, {10.3, 20.7, 5.1}, 10 * 20 * 5},
  };
  for (const auto& [low, high, volume] : cases) {
    Simulation simulation;
    simulation.init.box = ZylMathOBB(ZylMathBox(low, high));
    // No move is made in this test: the tool only has to be in the scenario when Initialize
    // chooses the grid.
    simulation.Add(FlatTool(40, 100), Path({{900, 900, 50}, {900, 910, 50}}));
    simulation.Initialize();
    // Faces snapped to a grid would fail here. In the third box, a shift of 1e-6 in the face of 10
    // by 20 changes the volume by 2e-4, against a tolerance of 1e-6.
    EXPECT_NEAR(simulation.Volume(), volume, 1e-9 * volume) << volume;
    EXPECT_NEAR(MeshVolume(*simulation.Export()), volume, 1e-9 * volume) << volume;
  }
}

// Whether a shell adds or takes away depends on its orientation and on what encloses it: the
// island gives 64 - 27 + 1 = 38. Shells that overlap or are nested with the wrong orientation are
// refused, while a shared face is allowed. Neither of the crossing bars has a corner inside the
// other, so a check of corners alone would let them pass.
TEST(StockInitialization, AStockMeshMustBoundOneSolidShellByShell) {
  const auto cube = [](double side, double at) { return Moved(CubeShape(side), {at, at, at}); };
  const IndexedMesh flat{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}, {0, 2, 1}}};
  const struct {
    const char* name;
    IndexedMesh shape;
    int refusal;  // 0 for a solid.
    double volume;
  } cases[] = {
      {"two cubes apart", Joined(cube(1, 0), cube(1, 3)), 0, 2},
      {"a cavity", Joined(cube(2, 0), InsideOut(cube(1, 0.5))), 0, 7},
      {"a cube with triangles of no area", CubeWithTrianglesOfNoArea(), 0, 8},
      {"an island in a cavity", Joined(Joined(cube(4, 0), InsideOut(cube(3, 0.5))), cube(1, 1.5)), 0, 38},
      {"an inverted cube beside a cube", Joined(cube(1, 0), InsideOut(cube(1, 3))), ZylQevScenario::kBadOrientation, 0},
      {"overlapping cubes", Joined(cube(2, 0), cube(1, 1.5)), ZylQevScenario::kBadOrientation, 0},
      {"a cube in a cube", Joined(cube(2, 0), cube(1, 0.5)), ZylQevScenario::kBadOrientation, 0},
      {"bars that cross with no corner in each other",
       Joined(BoxShape({-2, -0.5, 0}, {2, 0.5, 1}), BoxShape({-0.5, -2, 0.25}, {0.5, 2, 0.75})),
       ZylQevScenario::kBadOrientation, 0},
      {"cubes face to face", Joined(cube(1, 0), Moved(CubeShape(), {1, 0, 0})), 0, 2},
      {"a cavity in nothing", Joined(cube(1, 0), InsideOut(cube(1, 0.5))), ZylQevScenario::kBadOrientation, 0},
      {"two triangles back to back", flat, ZylQevScenario::kNullVolume, 0},
  };
  for (const auto& [name, shape, refusal, volume] : cases) {
    Simulation simulation;
    const ZylQevTypes::ZylQevSolid solid{._SolidMesh = NewMesh(shape), ._SolidType = ZylQevTypes::QevStockType};
    const int id = simulation.scenario->AddNewSolid(solid, /*iCheckStockSolid=*/true);
    // An id that is not negative means success and is folded to 0, so one comparison covers both
    // outcomes.
    EXPECT_EQ(id < 0 ? id : 0, refusal) << name;

    // The same solid added unchecked is refused by the stock, or becomes it.
    simulation.StartFrom(shape);
    const ZylQevErrorTypes code = simulation.stock->InitializeStock(simulation.init);
    // The stock answers one code for each of these refusals, where AddNewSolid tells
    // kBadOrientation from kNullVolume.
    EXPECT_EQ(code, refusal ? kInvalidArgument : kSuccess) << name;
    EXPECT_EQ(simulation.console.HasErrors(), refusal != 0) << name;
    if (!refusal) {
      EXPECT_NEAR(MeshVolume(*simulation.Export()), volume, 1e-9) << name;
    }
  }
  Simulation simulation;
  EXPECT_EQ(simulation.scenario->AddNewSolid({._SolidType = ZylQevTypes::QevStockType}, /*iCheckStockSolid=*/true),
            ZylQevScenario::kNoID);
}

TEST(StockInitialization, AfterAFailureTheStockRefusesToWork) {
  IndexedMesh pinched = TetrahedronShape();
  // Two corners in one place flatten the tetrahedron, which leaves it without volume.
  pinched.points[1] = pinched.points[0];
  // A plain function pointer would not do for the spoilers, because one of the lambdas captures
  // pinched.
  const std::pair<std::function<void(Simulation&)>, ZylQevErrorTypes> cases[] = {
      {[](Simulation& s) { s.init.scenario = nullptr; }, kFailure},
      {[](Simulation& s) { s.init.isBoxGiven = false; }, kFailure},
      {[&](Simulation& s) { s.StartFrom(pinched); }, kInvalidArgument},
      {[](Simulation& s) { s.StartFrom(InsideOut(CubeShape())); }, kInvalidArgument},
      {[](Simulation& s) { s.StartFrom(PlateShape(2, 2)); }, kInvalidArgument},
      {[](Simulation& s) { s.init.box = ZylMathOBB(); }, kInvalidArgument},
      {[](Simulation& s) { s.Add(FlatTool(1), Path({{0, 0, 0}, {INFINITY, 0, 0}})); }, kInvalidArgument},
  };
  for (const auto& [spoil, code] : cases) {
    Simulation simulation;
    simulation.Add(FlatTool(5), Path({{0, 0, 15}, {10, 0, 15}}));
    spoil(simulation);
    EXPECT_EQ(simulation.stock->InitializeStock(simulation.init), code);
    // Read before the calls below, so that the set holds the errors of the initialization alone.
    EXPECT_EQ(simulation.console.FunctionsOfErrors(), std::set<std::string>{"ZylJuvBSPStockImpl::InitializeStock"});
    ZylJuvMassProperties properties;
    EXPECT_EQ(simulation.MoveTo(), kFailure);
    EXPECT_EQ(simulation.stock->ComputeMassProperties(properties), kFailure);
  }
}

TEST(StockInitialization, ASecondTimeGivesNewMaterialAndKeepsTheIndex) {
  Simulation simulation;
  simulation.Add(FlatTool(5), Path({{0, 0, 15}, {10, 0, 15}, {0, 0, 15}}));
  simulation.Initialize();
  ASSERT_EQ(simulation.MoveTo(1), kSuccess);

  // Another box also brings another grid, which the generators and floors of the first run must bear.
  simulation.init.box = ZylMathOBB(ZylMathBox({-25, -50, -20}, {25, 50, 20}));
  simulation.Initialize();
  EXPECT_EQ(simulation.stock->GetCurrentMoveIndex(), 1U);
  EXPECT_NEAR(simulation.Removed(), 0, kVolumeTolerance);
  // The index still stands at x = 10, so what is left is the way back to x = 0. In the new block,
  // whose top is at z = 20, that cuts one whole slot, 20 - 15 = 5 deep.
  EXPECT_NEAR(simulation.Run(), 5 * SlotArea(5, 10), kVolumeTolerance);
}

TEST(ZylQevCountAllSamePlanesOpe, RanksTheHeightsThatTheToolVisits) {
  Simulation simulation;
  ZylQevCountAllSamePlanesOpe counter(simulation.scenario.get(), nullptr);
  // A scenario without paths has nothing to count, which is an error. The counter reads the
  // scenario when it runs, so the same object sees the paths added below.
  EXPECT_EQ(counter.Run(), kCheckFailed);

  simulation.Add(FlatTool(1), Path({{0, 0, 2}, {0, 0, 5}}));
  simulation.Add(FlatTool(1), Path({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {2, 7, 5}}));
  ASSERT_EQ(counter.Run(), kSuccess);
  std::vector<std::pair<long, int>> heights;
  // For a plane that faces up, the fourth coefficient is minus its height, hence the sign.
  for (const auto& [plane, count] : counter.GetResult()) heights.emplace_back(std::lround(-plane->GetDouble(3)), count);
  // Height 5 is visited once by the first path and four times by the second, height 2 only once.
  // That makes 6 points on 2 planes, and 2 / 6 is the 33.33 % of the line below.
  EXPECT_THAT(heights, testing::ElementsAre(std::pair(5L, 5), std::pair(2L, 1)));
  EXPECT_TRUE(simulation.console.Contains("nb of initial planes = 6, nb and % of distinct planes = 2 and 33.33 %"));
}

}  // namespace
}  // namespace zyl::test
