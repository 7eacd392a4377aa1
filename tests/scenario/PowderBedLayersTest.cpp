/*
 * Checks how trajectories of a powder-bed laser divide the height into layers, and how a scenario
 * answers queries about them. Two tests take the interval arithmetic alone, where an overlay
 * splits spans into pieces that carry the identifiers of the spans over them. The others work on a
 * fixture with a laser and an end mill, whose helpers add a trajectory at a height and fetch the
 * laser's trajectories in a range. The laser reaches from 1 below its trajectory up to it, so a
 * trajectory at height h fills h - 1 to h, and the expected layers follow from that.
 */
#include <limits>
#include <memory>

#include <gmock/gmock.h>

#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>
#include <zyl/scenario/ZylWoxOverlay1D.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/Console.h"
#include "support/SampleScenarios.h"

namespace zyl::test {
namespace {

using Layer = ZylWoxDecoratedInterval1D<unsigned, double>;
using testing::ElementsAre;

TEST(ZylWoxOverlay1D, PiecesCarryTheIntervalsThatCoverThem) {
  struct Case {
    const char* name;
    std::vector<Layer> spans, layers;
  };
  // In the sliver case the common part, 1 to 1.0005, is shorter than 0.001, so it goes and the
  // piece below takes its height. A gap is likewise closed by the piece below, and a span of zero
  // or negative height cuts nothing.
  const Case cases[] = {
      {"overlap", {{0, 1, {1}}, {0.5, 1.5, {2}}}, {{0, 0.5, {1}}, {0.5, 1, {1, 2}}, {1, 1.5, {2}}}},
      {"equal", {{0, 1, {3}}, {0, 1, {1}}, {0, 1, {3}}}, {{0, 1, {1, 3}}}},
      {"sliver", {{0, 1.0005, {1}}, {1, 2, {2}}}, {{0, 1.0005, {1}}, {1.0005, 2, {2}}}},
      {"gap", {{2, 3, {2}}, {0, 1, {1}}}, {{0, 2, {1}}, {2, 3, {2}}}},
      {"no height", {{0, 2, {1}}, {1, 1, {2}}, {1.5, 0.5, {3}}, {2, 3, {4}}}, {{0, 2, {1}}, {2, 3, {4}}}},
  };
  for (const Case& test : cases) {
    ZylWoxOverlay1D<unsigned, double> overlay;
    for (const Layer& span : test.spans) overlay.AddInterval(span);
    overlay.ComputeIntervals();
    overlay.RemoveShortIntervals(0.001);
    EXPECT_EQ(overlay.GetIntervals(), test.layers) << test.name;
  }
}

TEST(ZylWoxDecoratedInterval1D, AnIntersectionKeepsTheCommonIdentifiers) {
  const Layer lower(0, 2, {1, 2, 5});
  EXPECT_EQ(lower.Intersection(Layer(1, 3, {2, 3, 5})), Layer(1, 2, {2, 5}));
  // Intervals that only touch, here at 2, have no intersection, although both carry identifier 2.
  EXPECT_EQ(lower.Intersection(Layer(2, 3, {2})), Layer());
}

class PowderBedLayers : public testing::Test {
 protected:
  PowderBedLayers() {
    // The order of these calls makes the laser tool 1 and the mill tool 2, the numbers that Add
    // relies on.
    scenario->AddTool(laser.get());
    scenario->AddTool(NewFlatEndMill(1, 1).get());
  }

  ZylJuvTrajectory* Add(double height, int layerID, int toolID = 1) {
    const auto trajectory = MakeRef<ZylWoxPowderBedTrajectory>(ZylMathPlane({0, 0, height}, {0, 0, 1}),
                                                               ZylWoxPowderBedTrajectory::kPointPairs,
                                                               std::vector<ZylMathPoint2D>{{1, 2}, {5, 3}}, layerID);
    EXPECT_EQ(scenario->AssociateTrajectoryWithTool(scenario->AddTrajectory(trajectory.get()), toolID), kSuccess);
    return trajectory.get();
  }

  std::vector<ZylJuvTrajectory*> Between(double low, double high) const {
    ZylQevScenario::TrajectoriesByTool found;
    EXPECT_EQ(scenario->GetPowderBedTrajectoriesFromLayerInterval({low, high}, found), kSuccess);
    return found[laser.get()];
  }

  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  const Ref<ZylJuvTool> laser = MakeRef<ZylWoxPBLaserTool>(2, -1, 0);
  const CapturedConsole console;
};

TEST_F(PowderBedLayers, TheIteratorWalksLayersThatAreBuiltOnce) {
  ZylJuvTrajectory *upper = Add(1.5, 2), *lower = Add(1, 1);
  Add(7, 3, /*toolID=*/2);
  ZylQevScenario::PowderbedAdditiveTrajectoryIterator* created = nullptr;
  scenario->GetPowderbedAdditiveTrajectoryIterator(created);
  // The caller owns the iterator that the scenario hands out.
  const std::unique_ptr<ZylQevScenario::PowderbedAdditiveTrajectoryIterator> iterator(created);
  // Added after the iterator was made, so it must change neither the number of layers nor the
  // walk.
  Add(9, 4);
  EXPECT_EQ(scenario->GetNbPowderBedLayers(), 3);

  std::vector<double> tops;
  std::vector<std::vector<ZylJuvTrajectory*>> contents;
  for (iterator->Begin(); !iterator->End(); ++*iterator) {
    tops.push_back((**iterator).zHigh);
    contents.push_back((**iterator).trajectories.at(laser.get()));
  }
  // The spans 0 to 1 and 0.5 to 1.5 cut each other at 0.5 and 1; the mill's trajectory at 7 makes
  // no layer.
  EXPECT_THAT(tops, ElementsAre(0.5, 1, 1.5));
  EXPECT_THAT(contents, ElementsAre(ElementsAre(lower), ElementsAre(upper, lower), ElementsAre(upper)));
  EXPECT_EQ(console.Text(), "");
}

TEST_F(PowderBedLayers, ARangeGathersTheLayersThatItOverlaps) {
  ZylJuvTrajectory *first = Add(1, 1), *second = Add(2, 2);
  Add(3, 3);
  EXPECT_THAT(Between(1, 2), ElementsAre(second));
  EXPECT_THAT(Between(3, 4), ElementsAre());
  EXPECT_EQ(console.Text(), "");
  // This range starts halfway up the layer from 0 to 1, which is still returned whole, but with a
  // warning.
  EXPECT_THAT(Between(0.5, 2), ElementsAre(first, second));
  EXPECT_TRUE(console.Contains(" : unfair z-overlapping !!!\n"));
}

TEST_F(PowderBedLayers, QueriesByLayerIdentifier) {
  ZylJuvTrajectory *first = Add(1, 7), *second = Add(4, 7), *milled = Add(9, 7, /*toolID=*/2);
  Add(2, -1);
  EXPECT_EQ(scenario->GetNbPowderBedLayerIDs(), 2);
  EXPECT_EQ(scenario->GetNbPowderBedPoints(), 8);
  // The identifier -1 counts as the largest because identifiers are compared as unsigned numbers.
  EXPECT_EQ(scenario->GetMaxPowderBedLayerID(), ~0u);

  std::vector<ZylJuvTrajectory*> all;
  ZylQevScenario::TrajectoriesByTool byTool;
  ZylQevScenario::ZRange range;
  EXPECT_EQ(scenario->GetPowderBedTrajectoriesOfLayer(7, all), kSuccess);
  EXPECT_THAT(all, ElementsAre(first, second, milled));
  EXPECT_EQ(scenario->GetPowderBedTrajectoriesByTool(7, byTool), kSuccess);
  EXPECT_THAT(byTool, ElementsAre(testing::Pair(laser.get(), ElementsAre(first, second))));
  EXPECT_EQ(scenario->GetPowderBedLayerZRange(7, range), kSuccess);
  EXPECT_THAT(range, ElementsAre(0, 4));
  EXPECT_EQ(scenario->GetPowderBedLayerZRange(8, range), kSuccess);
  // An unknown identifier is no error: the range is reset to an inverted one, which holds no
  // height.
  EXPECT_THAT(range, ElementsAre(std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()));
}

TEST_F(PowderBedLayers, TheBoundingBoxNeedsAPowderBedAndItsLaser) {
  using ZylQevTrajectoryUtilities::ComputeBoundingBox;
  Add(10, 1);
  Add(10, 1, /*toolID=*/2);
  ZylMathBox box;
  EXPECT_EQ(ComputeBoundingBox(scenario.get(), 2, box), kInvalidTool);
  EXPECT_EQ(ComputeBoundingBox(scenario.get(), 3, box), kFailure);
  EXPECT_EQ(ComputeBoundingBox(NewScenarioOfAllKinds().get(), 1, box), kInvalidTrajectory);
  EXPECT_EQ(ComputeBoundingBox(scenario.get(), 1, box), kSuccess);
  // The points span 1 to 5 and 2 to 3 and the laser 9 to 10 in height; the box is 3 larger on
  // every side.
  EXPECT_EQ(box, ZylMathBox({-2, -1, 6}, {8, 6, 13}));
}

}  // namespace
}  // namespace zyl::test
