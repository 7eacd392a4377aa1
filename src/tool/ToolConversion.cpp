// An analytical tool as convex parts, and the bounds that follow from them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "geometry/Boundary.h"
#include "tool/Cavity.h"
#include "tool/ConvexParts.h"

using namespace zyl;

namespace {

bool StartsWithFlatAndQuarterCircle(ProfileSteps steps) {
  constexpr double kAngleTolerance = 0.01;
  // The quarter circle must turn in the positive direction: a sweep of 1.565 passes, being within
  // 0.01 of 1.5708, while -1.5708 does not.
  return steps.size() >= 2 && steps[0].IsLine() && std::abs(steps[0].Chord().y) <= kFlatRise && steps[1].IsArc() &&
         std::abs(steps[1].Arc().GetAngle() - ZylPIBY2) <= kAngleTolerance;
}

/// `keepsArcsWhole` is the tool's memory of its first conversion.
bool Convert(QevAnalyticalTool& record, ProfileSteps steps, std::uint16_t firstID, const ConversionData& data,
             std::optional<bool>& keepsArcsWhole, ZylUnicodeString& message) {
  // A remembered choice wins over the shape of the present profile, so later conversions treat
  // arcs as the first successful one did.
  const bool keeps = keepsArcsWhole.value_or(StartsWithFlatAndQuarterCircle(steps));
  const ConversionFailure failure = FillConvexParts(record, steps, firstID, data, keeps);
  // Stored on success only; a failed conversion leaves the choice open for the next try.
  if (failure.empty()) keepsArcsWhole = keeps;
  message = "Analytical Conversion LOG : ";
  message += failure.empty() ? "Conversion OK" : failure;
  return failure.empty();
}

}  // namespace

bool ZylQevAnalyticalToolImpl::ConvertToGPUDataStructures(QevAnalyticalTool& oRecord, std::uint16_t iFirstID,
                                                          const DataForAnalyticalConversion& iData,
                                                          ZylUnicodeString& oMessage) try {
  // Cleaning comes before `StepsOf`, since steps borrow the elements that cleaning may take away.
  CleanProfile(kCleaningTolerance);
  ResetRecord(oRecord);
  return Convert(oRecord, StepsOf(*this), iFirstID, iData, m_KeepsArcsWhole, oMessage);
} catch (...) {
  return AnswerCurrentException(false, "ZylQevAnalyticalToolImpl::ConvertToGPUDataStructures");
}

bool ZylQevAnalyticalToolImpl::ConvertToGPUDataStructuresForHollowTool(QevAnalyticalTool& oRecord, bool& oIsHollow,
                                                                       const DataForAnalyticalConversion& iData,
                                                                       ZylUnicodeString& oMessage) try {
  CleanProfile(kCleaningTolerance);
  const std::vector<ProfileStep> steps = StepsOf(*this);
  const ProfileSteps cavity = FindCavity(steps, m_HollowSpec);
  oIsHollow = !cavity.empty();
  // Without a cavity the tool goes through the plain conversion, numbered from 0.
  if (!oIsHollow) return ConvertToGPUDataStructures(oRecord, 0, iData, oMessage);

  ResetRecord(oRecord);
  FillVoidPart(oRecord.parts[QevAnalyticalTool::kVoidPart], cavity, iData);

  // One flat across the cavity's mouth and the rim around it stands for all that comes before the outer side.
  const double mouth = cavity.back().end.y;
  // Skips the lines after the cavity that end at exactly the mouth's height. The search starts
  // past a cavity that is not empty, so there is a step before `side` even when `side` is the end.
  const auto side = std::find_if(steps.begin() + std::ssize(cavity), steps.end(),
                                 [&](const ProfileStep& step) { return step.IsArc() || step.end.y != mouth; });
  // Must outlive `filled`, whose first step borrows it. With a cavity that ends at (3, 0) and a
  // rim line to (5, 0), the flat runs from (0, 0) to (5, 0), and the outer side follows from
  // there.
  const ProfileLine bottom(std::prev(side)->end);
  std::vector<ProfileStep> filled{ProfileStep(bottom, {0, mouth})};
  filled.insert(filled.end(), side, steps.end());
  // The flat takes the place of the cavity's last step in the count: a cavity of three steps gives
  // a first ID of 2.
  return Convert(oRecord, filled, static_cast<std::uint16_t>(cavity.size() - 1), iData, m_KeepsArcsWhole, oMessage);
} catch (...) {
  return AnswerCurrentException(false, "ZylQevAnalyticalToolImpl::ConvertToGPUDataStructuresForHollowTool");
}

ZylQevErrorTypes ZylQevAnalyticalToolImpl::ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius) try {
  QevAnalyticalTool record;
  bool isHollow = false;
  ZylUnicodeString message;
  const bool isConverted = ConvertToGPUDataStructuresForHollowTool(record, isHollow, {}, message);
  // The three bounds are written even when the conversion failed, so callers must go by the
  // answer.
  oLow = record.sausageLow;
  oHigh = record.sausageHigh;
  oRadius = record.sausageRadius;
  // A tool with no elements counts as a success, although it yields no parts.
  return isConverted || !m_First ? kSuccess : kUnsupportedProfile;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevAnalyticalToolImpl::ComputeBoundingSausage");
}

ZylQevErrorTypes ZylQevAnalyticalToolImpl::GetOBBInToolFrame(ZylMathOBB& oOBB) try {
  double low = 0;
  double high = 0;
  double radius = 0;
  // Runs before the steps are laid out, because it cleans the profile and would otherwise pull
  // elements from under them.
  const bool hasSausage = ComputeBoundingSausage(low, high, radius) == kSuccess;
  // Flats give the sausage no points, so the profile may stick out of it.
  ZylMathBox2D section = ExtentOf(StepsOf(*this));
  // A ball of this radius sits at either end of the stretch, so the box reaches one radius beyond
  // `low` and `high`: 2, 10 and 3 give heights from -1 to 13.
  if (hasSausage) section.AddInside(ZylMathBox2D({0, low - radius}, {radius, high + radius}));
  // The section is turned about the axis, so its greatest x bounds both x and y of the box, and
  // its heights become z.
  const double reach = section.GetHigh().x;
  oOBB = ZylMathOBB(ZylMathBox({-reach, -reach, section.GetLow().y}, {reach, reach, section.GetHigh().y}));
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevAnalyticalToolImpl::GetOBBInToolFrame");
}
