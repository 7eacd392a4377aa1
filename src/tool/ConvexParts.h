#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <zyl/tool/QevAnalyticalTool.h>

#include "tool/Profile.h"

namespace zyl {

using ConversionData = ZylQevAnalyticalToolImpl::DataForAnalyticalConversion;

/// Why a profile cannot be converted; empty when it can.
using ConversionFailure = std::string_view;

/// The points in use, of a part that may be constant; none when the part's last index lies outside its points.
template <class Part>
auto PointsOf(Part& part) {
  const bool isInRange = part.lastPointIndex >= 0 && part.lastPointIndex < QevConvexAnalyticalToolPart::kMaxPoints;
  return std::span(part.points).first(isInRange ? static_cast<std::size_t>(part.lastPointIndex) + 1 : 0);
}

/// Makes the record that of a tool without parts.
void ResetRecord(QevAnalyticalTool& record);

/// Cuts a cleaned profile into the convex parts of a fresh record, as points and, if asked, as whole elements too.
[[nodiscard]] ConversionFailure FillConvexParts(QevAnalyticalTool& record, ProfileSteps steps, std::uint16_t firstID,
                                                const ConversionData& data, bool keepsArcsWhole);

/// Describes a cavity, as `FindCavity` gives it, from its mouth upwards.
void FillVoidPart(QevConvexAnalyticalToolPart& part, ProfileSteps cavity, const ConversionData& data);

}  // namespace zyl
