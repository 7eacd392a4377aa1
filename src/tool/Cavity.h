#pragma once

#include "tool/Profile.h"

namespace zyl {

using CavityRules = ZylQevAnalyticalToolImpl::HandledHollowToolSpecification;

/// The lines at the start of a profile that bound a cavity open to the tip: its flat ceiling, then its wall from the
/// top down. Empty for a full tool, and for a cavity that breaks the rules or does not fit a convex part.
ProfileSteps FindCavity(ProfileSteps steps, const CavityRules& rules);

}  // namespace zyl
