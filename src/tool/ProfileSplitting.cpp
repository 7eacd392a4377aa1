// The division of an analytical tool into its cutting and its clashing regions.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include "geometry/Boundary.h"
#include "platform/mesh/Orientation.h"
#include "platform/polygon2d/InteriorPoint.h"
#include "platform/system/Messages.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

using Region = Ref<ZylQevAnalyticalToolImpl>;

bool IsCutting(const ProfileStep& step) { return step.elem->IsCutting(); }

ZylMathPoint2D OnAxis(const ZylMathPoint2D& point) { return {0, point.y}; }

// Keeps the steps up to and including the first that ends exactly on the axis, or all of them when
// none does. The result views the caller's steps.
ProfileSteps UpToTheAxis(ProfileSteps steps) {
  const auto last = std::ranges::find_if(steps, [](const ProfileStep& step) { return step.end.x == 0; });
  return last == steps.end() ? steps : ProfileSteps(steps.begin(), last + 1);
}

/// Takes the leading steps that all cut, or all do not, off the rest.
ProfileSteps TakeStretch(ProfileSteps& rest) {
  // Searches for the first step of the other kind. `rest` must not be empty; the stretch then
  // holds at least its front step, which is what lets the loop in `Divide` advance.
  const ProfileSteps stretch(rest.begin(), std::ranges::find(rest, !IsCutting(rest.front()), IsCutting));
  rest = rest.subspan(stretch.size());
  return stretch;
}

/// The corners of the region between the profile and the axis, from the axis to the axis.
std::vector<ZylMathPoint2D> CornersOf(ProfileSteps steps, int segmentsPerArc) {
  std::vector<ZylMathPoint2D> corners{OnAxis(steps.front().start), steps.front().start};
  for (const ProfileStep& step : steps) {
    const auto ends = step.IsArc() ? step.Subdivide(segmentsPerArc, step.Radius()) : std::vector{step.end};
    corners.insert(corners.end(), ends.begin(), ends.end());
  }
  corners.push_back(OnAxis(corners.back()));
  // A profile that starts or ends on the axis has its axis point listed twice in a row, which
  // would make an edge of no length.
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

/// Whether the flat from a corner of the profile to the axis meets the profile nowhere else. Arcs count as chords.
bool IsHorizontalSegmentInsideProfile(ProfileSteps steps, const ZylMathPoint2D& corner) {
  const auto blocks = [&](const ZylMathPoint2D& a, const ZylMathPoint2D& b) {
    // Edges along the axis do not block, although the flat ends there.
    if ((a.x == 0 && b.x == 0) || !SegmentsMeet(a, b, corner, OnAxis(corner))) return false;
    // A level edge blocks only if it reaches nearer to the axis than the corner: for a corner at
    // (5, 10), the edge from (3, 10) blocks and the one out to (8, 10) does not. A sloping edge
    // that ends at the corner has orientation 0 and so does not block.
    return a.y == b.y ? std::min(a.x, b.x) < corner.x : Orient(a, b, corner) != 0;
  };
  const std::vector<ZylMathPoint2D> corners = CornersOf(steps, 1);
  const auto [low, high] = std::minmax(corners.front().y, corners.back().y);
  // The corner must also lie strictly between the heights of the profile's two ends, where the
  // outline already runs to the axis.
  return std::ranges::adjacent_find(corners, blocks) == corners.end() && low < corner.y && corner.y < high;
}

std::optional<ZylMathPoint2D> ProduceAnInternalPoint(ProfileSteps steps) {
  constexpr int kSegmentsPerArc = 32;
  const std::optional<ZylMathPoint2D> point = FindInteriorPoint(CornersOf(steps, kSegmentsPerArc));
  if (!point) PrintLine("ZylQevAnalyticalToolImpl::ProduceAnInternalPoint : no polygon!!!");
  return point;
}

ZylQevAnalyticalToolImpl& StartRegion(std::vector<Region>& regions, const ZylMathPoint2D& start) {
  return *regions.emplace_back(MakeRef<ZylQevAnalyticalToolImpl>(start));
}

void AddLines(ZylQevAnalyticalToolImpl& region, std::initializer_list<ZylMathPoint2D> ends, bool isCutting) {
  for (const ZylMathPoint2D& end : ends) region.AddLineElem(end, isCutting);
}

void AddCopies(ZylQevAnalyticalToolImpl& region, ProfileSteps steps) {
  for (const ProfileStep& step : steps) {
    if (step.IsArc()) {
      region.AddArcElem(&step.Arc());
    } else {
      region.AddLineElem(static_cast<const ProfileLine*>(step.elem));
    }
  }
}

/// Ends the last region with the rest of the profile, less the wedge between its next stretch and `inner`, which
/// becomes a region of its own.
void CutOutWedge(std::vector<Region>& regions, ProfileSteps rest, const ZylMathPoint2D& inner) {
  // `rest` is a copy of the caller's span, so taking the stretch off leaves the caller's own view
  // as it was.
  const ProfileSteps stretch = TakeStretch(rest);
  // The last region bypasses the stretch through `inner`. These two lines carry the opposite flag
  // to the stretch, which is the kind of the region they extend.
  AddLines(*regions.back(), {inner, stretch.back().end}, !IsCutting(stretch.front()));
  AddCopies(*regions.back(), rest);

  ZylQevAnalyticalToolImpl& wedge = StartRegion(regions, stretch.front().start);
  AddCopies(wedge, stretch);
  AddLines(wedge, {inner, stretch.front().start}, /*isCutting=*/true);
}

/// Empty when the profile encloses nothing to divide.
std::vector<Region> Divide(ProfileSteps steps) {
  // Walks the profile one stretch at a time. Where the kind changes, the current region is closed
  // and the next one opened along the same cut, so neighbours share that border. The last region
  // receives the final stretch and needs no cut.
  std::vector<Region> regions;
  StartRegion(regions, steps.front().start);
  for (ProfileSteps rest = steps;;) {
    const ProfileSteps stretch = TakeStretch(rest);
    ZylQevAnalyticalToolImpl& region = *regions.back();
    AddCopies(region, stretch);
    if (rest.empty()) return regions;

    const ZylMathPoint2D corner = stretch.back().end;
    const bool isCutting = IsCutting(stretch.back());
    if (IsHorizontalSegmentInsideProfile(steps, corner)) {
      // The cut appears twice: from the corner to the axis with the kind of the stretch just
      // added, and back from the axis to the corner with the other kind, which is that of the next
      // stretch.
      AddLines(region, {OnAxis(corner)}, isCutting);
      AddLines(StartRegion(regions, OnAxis(corner)), {corner}, !isCutting);
      continue;
    }

    const std::optional<ZylMathPoint2D> inner = ProduceAnInternalPoint(steps);
    if (!inner) return {};
    // When the profile begins and ends with different kinds, one wedge finishes the division.
    // Otherwise the cut bends through the inner point to the axis, and the walk goes on from the
    // corner.
    if (IsCutting(steps.front()) != IsCutting(steps.back())) {
      CutOutWedge(regions, rest, *inner);
      return regions;
    }
    AddLines(region, {*inner, OnAxis(*inner)}, isCutting);
    AddLines(StartRegion(regions, OnAxis(*inner)), {*inner, corner}, !isCutting);
  }
}

}  // namespace

int ZylQevAnalyticalToolImpl::SplitIntoClashingAndCuttingProfiles(ZylRawCollPV& ioTools) const try {
  // `Divide` reads the front step at once, so an empty profile must be turned away here.
  if (!m_First) {
    return FailPlainly(kFailure, "ZylQevAnalyticalToolImpl::SplitIntoClashingAndCuttingProfiles  : no _FirstElem !!!");
  }
  const std::vector<ProfileStep> steps = StepsOf(*this);
  std::vector<Region> regions = Divide(UpToTheAxis(steps));
  // Regions are handed over only after the whole division is done, so a failed one adds nothing to
  // `ioTools`. Detaching ends the hold that `regions` has on a region.
  for (Region& region : regions) ioTools.Append(static_cast<ZylQevAnalyticalTool*>(region.detach()));
  return regions.empty() ? kFailure : kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevAnalyticalToolImpl::SplitIntoClashingAndCuttingProfiles");
}
