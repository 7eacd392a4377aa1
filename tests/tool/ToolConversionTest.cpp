/*
 * Converts tool profiles into the fixed-size record meant for the GPU and checks its parts, points
 * and elements. The fixture keeps one record, one hollow flag and one message, which each call of
 * Convert passes on, so the assertions after a call read what that call left there. Further tests
 * cover the reasons given for refusals, the rules that decide whether a cavity counts as hollow,
 * and the bounding shapes computed from a profile.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "support/Profiles.h"
#include "tool/ConvexParts.h"

namespace zyl::test {
namespace {

using Part = QevConvexAnalyticalToolPart;

class ToolConversionTest : public testing::Test {
 protected:
  // Cases that give their own data replace the whole default, so they must repeat the extra radius
  // of 0.25 if they rely on it.
  bool Convert(const ProfileTool& tool, const ConversionData& data = {.extraRadius = 0.25}) {
    return tool->ConvertToGPUDataStructuresForHollowTool(m_Record, m_IsHollow, data, m_Message);
  }

  Polyline PointsOfPart(int index) const {
    Polyline points;
    for (const auto& [x, y] : PointsOf(m_Record.parts[index])) points.push_back({x, y});
    return points;
  }

  QevAnalyticalTool m_Record;
  bool m_IsHollow = false;
  ZylUnicodeString m_Message;
};

/// A cavity whose wall has this many segments.
ProfileTool DomedCup(int nbSegments) {
  std::vector<Stroke> strokes{{1, 5}};
  // Chords of a quarter circle around (1, 0) with radius 5, from the ceiling's end at (1, 5) down
  // to about (6, 0).
  for (int i = 1; i <= nbSegments; ++i) {
    const double angle = ZylPIBY2 * i / nbSegments;
    strokes.push_back({1 + 5 * std::sin(angle), 5 * std::cos(angle)});
  }
  // Reuses the last computed height because cos(pi / 2) is not exactly 0 in floating point; a
  // literal 0 would tilt the rim slightly. The list is built before the insertion can move the
  // strokes.
  strokes.insert(strokes.end(), {{8, strokes.back().y}, {8, 20}});
  return ToolOf(strokes, {0, 5});
}

TEST_F(ToolConversionTest, PartsEndAtFlatsRightTurnsAndChangesOfCutting) {
  ASSERT_TRUE(Convert(ToolOf({{2, 0}, {2, 4}, {3, 6}, Clashing(3, 8), Clashing(5, 8), {5, 9}, {0, 9}})));
  EXPECT_EQ(m_Message, "Analytical Conversion LOG : Conversion OK");
  ASSERT_EQ(m_Record.nbParts, 4);
  // The extra radius widens the wall from 2 to 2.25 and lowers the cutting flat tip from 0 to
  // -0.25; the upper end stays at 4 because the next part goes on from there.
  EXPECT_EQ(PointsOfPart(0), (Polyline{{2.25, -0.25}, {2.25, 4}}));
  EXPECT_EQ(PointsOfPart(1), (Polyline{{2.25, 4}, {3.25, 6}}));
  // A part that does not cut gets no extra radius.
  EXPECT_EQ(PointsOfPart(2), (Polyline{{3, 6}, {3, 8}}));
  // The bottom stays at 8 because the flat below it does not cut, while the cutting flat on top
  // rises from 9 to 9.25.
  EXPECT_EQ(PointsOfPart(3), (Polyline{{5.25, 8}, {5.25, 9.25}}));
  EXPECT_FALSE(m_Record.parts[2].hasCutting);
  EXPECT_EQ(m_Record.parts[3].bottomKind, Part::kNotCutting);
  // The stroke to (5, 9) is number 5 when counted from 0.
  EXPECT_EQ(m_Record.parts[3].pointIDs[1], 5);
  EXPECT_EQ(m_Record.parts[0].lastElementIndex, 0);
  // Entries past lastElementIndex are expected to read as straight too.
  EXPECT_EQ(m_Record.parts[0].elements[5].arcRadius, Part::kStraight);
}

TEST_F(ToolConversionTest, ArcAtTheTipIsATorusOrAWholeElement) {
  // Refers into m_Record, so the same name shows the outcome of both conversions below.
  const Part& part = m_Record.parts[0];
  ASSERT_TRUE(Convert(BullNoseProfile(6, 1)));
  EXPECT_TRUE(part.hasTorus && part.hasCutting);
  // The extra radius grows the tube from 1 to 1.25 and leaves its center at height 1.
  EXPECT_EQ(part.torusRadius, 1.25);
  EXPECT_EQ(part.torusCenterHeight, 1);
  EXPECT_EQ(part.lastPointIndex, 1);

  ASSERT_TRUE(Convert(BullNoseProfile(6, 1), {.extraRadius = 0.25, .hasNoTorus = true, .isFixedMode = true}));
  // Without a torus the arc is broken into points, yet it remains one element with its own center
  // and radius.
  EXPECT_EQ(part.lastPointIndex, 7);
  ASSERT_EQ(part.lastElementIndex, 2);
  EXPECT_EQ(part.elements[1].arcRadius, 1.25);
  EXPECT_EQ(part.elements[1].arcCenterX, 5);
  EXPECT_EQ(part.elements[1].x, 6.25);
  EXPECT_EQ(part.elements[2].y, 20.25);
}

TEST_F(ToolConversionTest, FailuresAnswerFalseWithTheirReason) {
  std::vector<Stroke> stairs;
  std::vector<Stroke> bellows;
  for (int i = 1; i <= 16; ++i) {
    // Each round adds a flat and a wall, giving 16 steps. The factor 1.0 is needed because braces
    // do not allow an int variable to narrow to double.
    stairs.insert(stairs.end(), {{1.0 * i, i - 1.0}, {1.0 * i, 1.0 * i}});
    bellows.insert(bellows.end(), {{2, 2.0 * i - 1}, {1, 2.0 * i}});
  }
  // The reasons are matched as parts of the message. NaN has its own case because it compares
  // false with any bound, and the turn of 1e300 because its number of cones would not fit an
  // integer.
  const std::tuple<ProfileTool, ConversionData, const char*> cases[] = {
      {ToolOf({}), {}, "EMPTY TOOL"},
      {BallProfile(5), {.chordalTolerance = 0}, "Tol for discretization"},
      {BallProfile(5), {.chordalTolerance = std::nan("")}, "Tol for discretization"},
      {BallProfile(5), {.nbFixedParallels = 1, .isFixedMode = true}, "NbFixedNbParallels"},
      {BallProfile(50), {.chordalTolerance = 0.001, .hasNoTorus = true}, "too many truncated cones"},
      {ToolOf({{0, 5, 1e300}}), {.hasNoTorus = true}, "too many truncated cones"},
      {ToolOf(stairs), {}, "missing NextElem"},
      {ToolOf(bellows), {}, "too many convex parts"},
  };
  for (const auto& [tool, data, reason] : cases) {
    EXPECT_FALSE(Convert(tool, data)) << reason;
    EXPECT_NE(m_Message.find(reason), std::string::npos) << m_Message;
  }
}

TEST_F(ToolConversionTest, CavityGoesToTheVoidPart) {
  ASSERT_TRUE(Convert(ToolOf({{2, 5}, {2, 0}, {5, 0}, {5, 20}, {0, 20}}, {0, 5})));
  EXPECT_TRUE(m_IsHollow);
  // The void part lists its points upwards although the profile runs down this wall. It follows
  // the lowered rim to -0.25 but keeps its radius of 2 and its ceiling at 5.
  EXPECT_EQ(PointsOfPart(QevAnalyticalTool::kVoidPart), (Polyline{{2, -0.25}, {2, 5}}));
  ASSERT_EQ(m_Record.nbParts, 1);
  EXPECT_EQ(PointsOfPart(0), (Polyline{{5.25, -0.25}, {5.25, 20.25}}));
}

TEST_F(ToolConversionTest, CavityMustFollowTheRulesAndFit) {
  // The rules have to be set before the conversion. A false answer covers both a refused
  // conversion and one that finds no cavity.
  const auto isHollow = [&](const ProfileTool& tool, ZylQevAnalyticalToolImpl::HandledHollowToolSpecification rules) {
    tool->GetHollowToolSpec() = rules;
    return Convert(tool) && m_IsHollow;
  };
  EXPECT_FALSE(isHollow(FlatProfile(5), {}));
  EXPECT_FALSE(isHollow(ToolOf({{2, 0}, {4, 0}, {4, 5}}), {}));
  EXPECT_FALSE(isHollow(CupProfile(), {.refusesCuttingCeiling = true}));
  EXPECT_TRUE(isHollow(CupProfile(), {.measuresTurns = false}));
  // Two wall segments are too many under the default rules; with hasOneSegmentOnly off, 63 are
  // accepted and 64 are not.
  EXPECT_FALSE(isHollow(DomedCup(2), {}));
  EXPECT_TRUE(isHollow(DomedCup(63), {.hasOneSegmentOnly = false}));
  EXPECT_FALSE(isHollow(DomedCup(64), {.hasOneSegmentOnly = false}));
}

TEST_F(ToolConversionTest, SausageAndBoxHoldTheTool) {
  // The last profile lies wholly below the origin, from -30 to -10, so bounds that merely grew
  // from zero would fail here.
  const ProfileTool tools[] = {FlatProfile(5),
                               BallProfile(5),
                               BullNoseProfile(6, 1),
                               DrillProfile(2),
                               CupProfile(),
                               ToolOf({{5, 0}, {5, 1, ZylPIBY2}}),
                               ToolOf({{5, -30}, {5, -10}, {0, -10}}, {0, -30})};
  for (const ProfileTool& tool : tools) {
    SCOPED_TRACE(testing::PrintToString(CornersOf(*tool)));
    double low = 0, high = 0, radius = 0;
    ZylMathOBB box;
    ASSERT_EQ(tool->ComputeBoundingSausage(low, high, radius), kSuccess);
    ASSERT_EQ(tool->GetOBBInToolFrame(box), kSuccess);
    // Accepts a sideways margin between 0.009 and 0.031 around the widest point.
    EXPECT_NEAR(box.GetHalfExtents().x, ExtentOf(StepsOf(*tool)).GetHigh().x + 0.02, 0.011);
    EXPECT_NEAR(box.GetHalfExtents().z, (high - low) / 2 + radius, 1e-6);
    for (const auto& [x, y] : CornersOf(*tool)) {
      // The clamp finds the nearest point on the sausage's axis, so the distance to it must not
      // exceed the radius.
      EXPECT_LE(std::hypot(x, y - std::clamp(y, low, high)), radius);
      EXPECT_LE(std::abs(y - box.GetCenter().z), box.GetHalfExtents().z);
    }
  }
}

TEST_F(ToolConversionTest, ToolThatCannotBeConvertedStillHasABox) {
  // A half turn around (0, 501) with radius 500, from (0, 1) to (0, 1001).
  const ProfileTool sphere = ToolOf({{0, 501, ZylPI}}, {0, 1});
  double low = 0, high = 0, radius = 0;
  EXPECT_EQ(sphere->ComputeBoundingSausage(low, high, radius), kUnsupportedProfile);
  ZylMathOBB box;
  ASSERT_EQ(sphere->GetOBBInToolFrame(box), kSuccess);
  // The box fits exactly here, without the sideways margin checked in the test above.
  EXPECT_EQ(box.GetBox(), ZylMathBox({-500, -500, 1}, {500, 500, 1001}));
}

}  // namespace
}  // namespace zyl::test
