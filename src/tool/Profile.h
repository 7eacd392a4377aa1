#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathBox2D.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

namespace zyl {

using ProfileElem = ZylQevAnalyticalTool::ZylProfile2DElem;
using ProfileLine = ZylQevAnalyticalTool::ZylProfileLineElem;
using ProfileArc = ZylQevAnalyticalTool::ZylProfileArcElem;

/// Elements shorter than this are noise, and are cleaned away before a profile is used.
inline constexpr float kCleaningTolerance = 1e-4F;
/// A line that rises by no more than this is a flat: it bounds a convex part and is no side of it.
inline constexpr double kFlatRise = 0.001;

/// An element at its place in a profile. The element is borrowed.
struct ProfileStep {
  ProfileStep(const ProfileElem& element, const ZylMathPoint2D& from);

  bool IsArc() const { return elem->GetType() == ProfileElem::kArc; }
  bool IsLine() const { return !IsArc(); }
  bool IsFlat() const { return IsLine() && Chord().y <= kFlatRise; }
  ZylMathVector2D Chord() const { return end - start; }

  /// The chord of a line; for an arc, whichever way it runs, the radius turned counter-clockwise.
  ZylMathVector2D StartTangent() const { return TangentAt(start); }
  ZylMathVector2D EndTangent() const { return TangentAt(end); }

  /// For arcs only. Angles count from the point straight below the centre.
  const ProfileArc& Arc() const { return static_cast<const ProfileArc&>(*elem); }
  double Radius() const { return start.DistanceTo(Arc().GetCenter()); }
  double StartAngle() const;
  ZylMathPoint2D PointAt(double angle, double radius) const;
  /// The ends of equal segments along the arc, at this distance from its centre.
  std::vector<ZylMathPoint2D> Subdivide(int nbSegments, double radius) const;

  const ProfileElem* elem;
  ZylMathPoint2D start;
  ZylMathPoint2D end;

 private:
  ZylMathVector2D TangentAt(const ZylMathPoint2D& point) const;
};

using ProfileSteps = std::span<const ProfileStep>;

/// The chain from `first` on, which may be null, laid out from `start`.
std::vector<ProfileStep> StepsOf(const ProfileElem* first, ZylMathPoint2D start);
inline std::vector<ProfileStep> StepsOf(const ZylQevAnalyticalToolImpl& tool) {
  return StepsOf(tool.GetFirstElem(), tool.GetStartPoint());
}

/// The tool as one that has a profile, borrowed; null when it is of another kind.
ZylQevAnalyticalToolImpl* ProfileOf(ZylJuvTool& tool);

/// A copy of the element, without what follows it.
std::unique_ptr<ProfileElem> CopyOf(const ProfileElem& element);

/// The smallest box around the steps.
ZylMathBox2D ExtentOf(ProfileSteps steps);

/// The angle under which a chord strays from its circle by the tolerance.
double ChordAngle(double radius, double tolerance);

/// The least whole number above the magnitude of `ratio`; nothing when it exceeds the limit or is no number.
std::optional<int> CountSegments(double ratio, int limit);

/// The height of a section, which is 0 while it is empty.
double HeightOf(const ZylMathBox2D& section);

/// A box with a margin around a section that reaches `radius` from the axis and is turned about it in any way.
ZylMathBox BoxAroundRevolution(const ZylMathBox2D& section, double radius);

}  // namespace zyl
