#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>

#include "platform/system/Messages.h"

namespace zyl {

/// The most facets that a faceted tool may have. A move's sweep takes some 25 kB for each facet of its tool, and a
/// stock keeps several sweeps, so this keeps a run within what a workstation holds.
inline constexpr double kMostToolFacets = 1 << 16;

/// Answers 40, with an error line that names the call, when that many meridians across that many bands of the profile
/// make more facets than a machine can hold; counts that are not numbers count as too many.
[[nodiscard]] inline ZylQevErrorTypes CheckFacetCount(double iNbMeridians, double iNbBands, const LocatedText& iCall) {
  if (iNbMeridians * iNbBands <= kMostToolFacets) return kSuccess;
  return Fail(kInvalidTool, iCall, " : ", iNbMeridians, " meridians across ", iNbBands,
              " bands make too many facets; at most ", kMostToolFacets, " are served");
}

}  // namespace zyl
