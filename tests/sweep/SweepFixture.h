#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/Constants.h>
#include <zyl/sweep/ZylQevBSPSweepGeneratorManager.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>

#include "support/Oracles.h"

namespace zyl::test {

using Generator = ZylQevBSPSweepGenerator;
using SweepResult = Generator::SweepResult_t;
/// (radius, height) of each circle of a tool, from the bottom up.
using Circles = std::vector<ZylMathPoint2D>;

inline constexpr auto k3Axis = ZylJuvTrajectory::Move3Axis;
inline constexpr auto k25Axis = ZylJuvTrajectory::Move25Axis;
inline constexpr auto kVertical = ZylJuvTrajectory::kMoveVertical;

inline const Circles kEndMill{{5, 0}, {5, 20}};
inline const Circles kTaperedMill{{2, 0}, {5, 8}};
inline const Circles kChamferedMill{{4, 0}, {5, 1}, {5, 10}, {3, 12}};

/// A rounded corner in six chords under a shank, widened as the stock does it.
inline Circles BullNose(double radius, double corner) {
  constexpr int kChords = 6;
  constexpr double kWidening = 2e-4;
  Circles circles;
  for (int i = 0; i <= kChords; ++i) {
    const double angle = ZylPIBY2 * i / kChords;
    circles.push_back({kWidening + radius - corner + corner * std::sin(angle), corner - corner * std::cos(angle)});
  }
  circles.push_back({kWidening + radius, 30});
  return circles;
}

inline Ref<ZylQevAnalyticalTool> MakeTool(const Circles& circles) {
  auto tool = Adopt(ZylCreateQevAnalyticalTool({0, circles.front().y}));
  for (const ZylMathPoint2D& circle : circles) tool->AddLineElem(circle);
  if (circles.back().x > 0) tool->AddLineElem({0, circles.back().y});
  return tool;
}

inline Ref<ZylQevTrajectory3X> MakePath(const std::vector<ZylMathPoint>& points, Generator::MoveType type,
                                        const ZylMathVector& axis = {0, 0, 1}, bool isDuplicated = false) {
  auto path = MakeRef<ZylQevTrajectory3X>(points, isDuplicated);
  path->SetTrajectoryType(type);
  path->SetInitialAxis(axis);
  return path;
}

/// Watertight, with sound polygons, and with no vertex outside any face: all decided exactly.
inline testing::AssertionResult IsClosedAndConvex(const Ref<ZylQevBSPPolyhedron>& solid) {
  if (!solid) return testing::AssertionFailure() << "no polyhedron";
  if (CountUnpairedEdges(solid) > 0) return testing::AssertionFailure() << "not closed";
  if (!ArePolygonsSound(solid)) return testing::AssertionFailure() << "a polygon is unsound";
  const auto isInside = [&](const ZylQevBSPPoint* vertex) { return solid->PointIsInside(vertex); };
  if (!std::ranges::all_of(solid->GetDistinctVertices(), isInside)) return testing::AssertionFailure() << "not convex";
  return testing::AssertionSuccess();
}

/// The hull of a faceted tool at both ends of a move, in plain doubles and closed form.
class Hull {
 public:
  Hull(const Circles& circles, int nbMeridians, const ZylMathVector& axis, const ZylMathPoint& from,
       const ZylMathPoint& to)
      : m_From(from), m_Move(to - from) {
    const ZylMathVector a = axis.Normalized();
    const ZylMathVector u = Cross(a, std::abs(a.x) == 1 ? ZylMathVector{0, 1, 0} : ZylMathVector{1, 0, 0}).Normalized();
    const auto corner = [&](const ZylMathPoint2D& circle, int k) {
      const double angle = Zyl2PI * k / nbMeridians;
      return (u * std::cos(angle) + Cross(a, u) * std::sin(angle)) * circle.x + a * circle.y;
    };
    Circles profile = circles;
    profile.insert(profile.begin(), {0, circles.front().y});
    if (circles.back().x > 0) profile.push_back({0, circles.back().y});
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
      for (int k = 0; k < nbMeridians; ++k) {
        const ZylMathVector p = corner(profile[i], k);
        const ZylMathVector diagonal = corner(profile[i], k + 1) - corner(profile[i + 1], k);
        m_Faces.push_back({p, Cross(diagonal, corner(profile[i + 1], k + 1) - p) / 2});
      }
    }
  }

  /// That of the tool, and its shadow times the length of the move.
  double Volume() const {
    double volume = 0;
    for (const Face& face : m_Faces) volume += Dot(face.point, face.area) / 3 + std::abs(Dot(face.area, m_Move)) / 2;
    return volume;
  }

  /// Whether the tool, with its faces pushed out by the margin, covers the point at some time.
  bool Contains(const ZylMathPoint& point, double margin) const {
    double earliest = 0;
    double latest = 1;
    for (const Face& face : m_Faces) {
      const ZylMathVector normal = face.area.Normalized();
      const double excess = Dot(normal, point - m_From - face.point) - margin;
      const double speed = Dot(normal, m_Move);
      if (speed > 0) earliest = std::max(earliest, excess / speed);
      if (speed < 0) latest = std::min(latest, excess / speed);
      if (speed == 0 && excess > 0) return false;
    }
    return earliest <= latest;
  }

 private:
  struct Face {
    ZylMathVector point;
    ZylMathVector area;
  };

  ZylMathPoint m_From;
  ZylMathVector m_Move;
  std::vector<Face> m_Faces;
};

/// A manager set up as a stock does it.
class SweepFixture : public testing::Test {
 protected:
  SweepFixture() { m_Manager.SetGlobalOBB(ZylMathOBB(ZylMathBox({-1100, -1100, -1100}, {1100, 1100, 1100}))); }

  Generator& GetGenerator(const Circles& tool, const Ref<ZylJuvTrajectory>& path) {
    return *m_Manager.CreateInstanceOfSweeper(MakeTool(tool).get(), path.get());
  }

  /// The whole path, as the stock sweeps it.
  SweepResult Sweep(const Circles& tool, const Ref<ZylJuvTrajectory>& path, int nbMeridians = 16) {
    Generator& generator = GetGenerator(tool, path);
    generator.SetFixedDiscretizationMode(nbMeridians);
    SweepResult result;
    EXPECT_EQ(generator.RunAsConvexPieces(0, path->GetNbIntervals(), result), kSuccess);
    return result;
  }

  std::unique_ptr<ZylQevBSPObjectFactory> m_Factory{ZylQevCreateObjectFactory(false)};
  ZylQevBSPSweepGeneratorManager m_Manager{m_Factory.get()};
};

}  // namespace zyl::test
