#include "stock/InputChecks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "platform/system/Messages.h"
#include "stock/OperationNames.h"
#include "sweep/SweepPath.h"
#include "tool/Profile.h"

namespace zyl {
namespace {

constexpr int kMinNbMeridians = 3;
/// What the faceting of round profiles needs, which a flat tool is refused for all the same: settings hold for all.
constexpr int kMinNbParallels = 2;
/// No frame can be built around a shorter axis.
constexpr double kMinSquareAxisLength = 1e-12;
/// How far from 1 the volume spanned by a box's axes may be.
constexpr double kFrameTolerance = 1e-3;
/// Floors are joined within 0.001 and tools widened by 0.0002: on a smaller tool these would change what it cuts.
constexpr double kSmallestToolRadius = 0.05;
/// The planes' grid grows with the scenario; beyond this half-diagonal its steps would pass 5e-5.
constexpr double kLargestHalfDiagonal = 1e5;

bool IsUsableAxis(const ZylMathVector& axis) {
  return std::isfinite(axis.SquareNorm()) && axis.SquareNorm() >= kMinSquareAxisLength;
}

bool HasFiniteProfile(const ZylQevAnalyticalToolImpl& tool) {
  ZylMathPoint2D point = tool.GetStartPoint();
  for (const auto* element = tool.GetFirstElem(); element && point.IsFinite(); element = element->GetNext()) {
    point = ZylQevAnalyticalToolImpl::GetEndPointOfElem(element, point);
  }
  return point.IsFinite();
}

}  // namespace

ZylQevErrorTypes CheckStockBox(const ZylMathOBB& box) {
  const auto& [u, v, w] = box.GetAxes();
  const ZylMathVector& size = box.GetHalfExtents();
  const bool isFrame = std::abs(std::abs(Dot(Cross(u, v), w)) - 1) < kFrameTolerance;
  if (isFrame && box.GetCenter().IsFinite() && size.IsFinite() && std::min({size.x, size.y, size.z}) > 0) {
    return kSuccess;
  }
  return Fail(kInvalidArgument,
              InFunction(kInitializeStock, "The stock box needs unit axes, finite coordinates and a volume"));
}

ZylQevErrorTypes CheckScenarioExtent(const ZylMathBox& box) {
  // Halved first, so that the widest finite box still has a length.
  const ZylMathVector half = box.GetHighLimit().AsVector() * 0.5 - box.GetLowLimit().AsVector() * 0.5;
  const double halfDiagonal = std::hypot(half.x, half.y, half.z);
  if (halfDiagonal <= kLargestHalfDiagonal) return kSuccess;
  return Fail(kToleranceTooTight, InFunction(kInitializeStock, "The scenario reaches "), halfDiagonal,
              " mm from its centre, beyond the ", kLargestHalfDiagonal, " mm that a stock serves");
}

ZylQevErrorTypes CheckDiscretization(const ZylQevMoveToolSettings& settings) {
  if (settings.GetToolDiscretizationMode() == ZylQevMoveToolSettings::kFixedNumbers) {
    if (settings.GetToolDscretizationFixedNbMeridians() < kMinNbMeridians) {
      return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "A tool needs at least "), kMinNbMeridians, " meridians");
    }
    if (settings.GetToolDscretizationFixedNbParallels() >= kMinNbParallels) return kSuccess;
    return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "A tool needs at least "), kMinNbParallels, " parallels");
  }
  const double tolerance = settings.GetToolDiscretizationTol();
  if (tolerance > 0 && std::isfinite(tolerance)) return kSuccess;
  return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "The chordal tolerance must be a positive number"));
}

ZylQevErrorTypes CheckPass(const Pass& pass) {
  if (!pass.IsComplete()) return kSuccess;
  const SweepPath path(pass.trajectory.get());
  for (std::size_t point = 0; point < path.Points().size(); ++point) {
    if (!path.Points()[point].IsFinite()) {
      return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "A trajectory point is not finite"));
    }
    if (!IsUsableAxis(path.AxisAtPoint(point))) {
      return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "A tool axis is zero or not finite"));
    }
  }
  if (const auto* profile = ProfileOf(*pass.tool); profile && !HasFiniteProfile(*profile)) {
    return Fail(kInvalidArgument, InFunction(kMoveToolImpl, "A tool profile is not finite"));
  }
  return kSuccess;
}

ZylQevErrorTypes CheckToolScale(const Pass& pass) {
  if (!pass.IsComplete()) return kSuccess;
  // A profile without elements is refused where it is faceted.
  const auto* profile = ProfileOf(*pass.tool);
  if (!profile || !profile->GetFirstElem()) return kSuccess;
  const double radius = profile->GetBoundingBox().GetHighLimit().x;
  if (radius >= kSmallestToolRadius) return kSuccess;
  return Fail(kInvalidTool, InFunction(kMoveToolImpl, "A tool of radius "), radius, " is smaller than the ",
              kSmallestToolRadius, " mm that a stock serves");
}

}  // namespace zyl
