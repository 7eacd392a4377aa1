#include "tool/ConvexParts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include <zyl/platform/math/Constants.h>

#include "tool/Sausage.h"

namespace zyl {
namespace {

using Part = QevConvexAnalyticalToolPart;

constexpr int kMaxSegments = Part::kMaxPoints - 1;
constexpr int kMinParallels = 2;
constexpr double kMinChordalTolerance = 1e-8;
/// The sine of the least turn to the right that ends a convex part.
constexpr double kRightTurn = 1e-5;
/// How near height 0 a torus starts, and the radius that it must exceed.
constexpr double kTorusTolerance = 0.001;

constexpr ConversionFailure kTooManySegments = "too many truncated cones are required!!!!!!";

float Single(double value) { return static_cast<float>(value); }

/// A profile that does not start outwards leaves its first part without segment or torus.
bool IsEmpty(const Part& part) { return part.lastPointIndex == 0 && !part.hasTorus; }

Sausage SausageAround(std::span<const Part> parts) {
  Sausage sausage;
  for (const Part& part : parts) {
    for (const Part::Point& point : PointsOf(part)) sausage.radius = std::max<double>(sausage.radius, point.x);
    sausage.radius = std::max<double>(sausage.radius, part.torusRadius);
  }
  for (const Part& part : parts) {
    if (IsEmpty(part)) continue;
    for (const Part::Point& point : PointsOf(part)) sausage.Hold(point.x, point.y);
    if (part.hasTorus) {
      sausage.Hold(0, part.torusCenterHeight - part.torusRadius);
      sausage.Hold(0, part.torusCenterHeight + part.torusRadius);
    }
  }
  if (sausage.low == Sausage::kFar) sausage.low = sausage.high = 0;
  sausage.high = std::max(sausage.high, sausage.low);
  return sausage;
}

void ComputeSausage(Part& part) {
  const Sausage sausage = SausageAround({&part, 1});
  part.sausageLow = Single(sausage.low);
  part.sausageHigh = Single(sausage.high);
  part.maxRadius = Single(sausage.radius);
  part.isSausageComputed = true;
}

/// Moves points or elements away from the axis, and the two ends out through the flats that cut.
template <class Vertex>
void Grow(std::span<Vertex> vertices, const Part& part, float clearance) {
  for (Vertex& vertex : vertices) vertex.x += clearance;
  if (part.bottomKind == Part::kCutting) vertices.front().y -= clearance;
  if (part.topKind == Part::kCutting) vertices.back().y += clearance;
}

void AddClearance(Part& part, float clearance) {
  Grow(PointsOf(part), part, clearance);
  const auto elements = std::span(part.elements).first(static_cast<std::size_t>(part.lastElementIndex) + 1);
  Grow(elements, part, clearance);
  for (Part::Element& element : elements) {
    if (element.arcRadius > 0) element.arcRadius += clearance;
  }
}

void DropElements(Part& part) {
  std::ranges::fill(part.elements, Part::Element{Part::kStraight, 0, 0, 0, 0, {}});
  std::ranges::fill(part.elementKinds, 0);
  std::ranges::fill(part.elementIDs, 0);
  part.lastElementIndex = 0;
}

/// Takes the steps of a profile in order, and starts a new part wherever convexity or the cutting status ends.
class PartBuilder {
 public:
  PartBuilder(QevAnalyticalTool& record, std::uint16_t firstID, const ConversionData& data)
      : m_Record(record), m_Data(data), m_ID(firstID) {}

  ConversionFailure Add(const ProfileStep& step) {
    if (IsRecordFull()) return "missing NextElem!!!!!!";
    m_Kind = KindOf(step);
    if (step.IsFlat()) {
      AddFlat(step);
    } else if (const ConversionFailure failure = AddSide(step); !failure.empty()) {
      return failure;
    }
    m_Previous = &step;
    ++m_ID;
    if (!step.elem->IsSmooth()) ++m_Face;
    return {};
  }

  int CountParts() const { return m_HasPoint ? m_PartIndex + 1 : m_PartIndex; }

 private:
  Part& Current() { return m_Record.parts[m_PartIndex]; }
  bool IsRecordFull() const { return m_PartIndex == QevAnalyticalTool::kMaxParts; }
  bool FollowsSide() const { return m_Previous && !m_Previous->IsFlat(); }

  Part::Kind KindOf(const ProfileStep& step) const {
    return m_Data.tellsCuttingApart && step.elem->IsCutting() ? Part::kCutting : Part::kNotCutting;
  }

  void ClosePart() {
    ++m_PartIndex;
    m_HasPoint = false;
  }

  /// A flat adds no point: it lies between two parts, and is the top of the one below when it runs inwards and the
  /// bottom of the one above when it runs outwards. Of several flats in a row only the first counts.
  void AddFlat(const ProfileStep& step) {
    const bool continuesAFlat = m_Previous && m_Previous->IsFlat();
    if (continuesAFlat) return;

    const bool runsInwards = step.Chord().x < 0;
    const bool runsOutwards = step.Chord().x > 0;
    // The tool's bottom starts the first part, which has nothing below it to close.
    const bool isToolBottom = !m_Previous && runsOutwards;
    if (runsInwards) Current().topKind = m_Kind;
    if (!isToolBottom) ClosePart();
    if (runsOutwards && !IsRecordFull()) Current().bottomKind = m_Kind;
  }

  bool StartsPart(const ProfileStep& step) const {
    if (!FollowsSide()) return false;
    if (m_Kind != KindOf(*m_Previous)) return true;
    const ZylMathVector2D from = m_Previous->EndTangent();
    const ZylMathVector2D to = step.StartTangent();
    return Cross(from, to) < -kRightTurn * from.Norm() * to.Norm() && DentOf(*m_Previous, step) > ToleratedDent(step);
  }

  /// About how far the corner between two steps moves when they are taken to turn straight on: the sine of the turn
  /// over the shorter of them.
  static double DentOf(const ProfileStep& previous, const ProfileStep& next) {
    const ZylMathVector2D from = previous.EndTangent();
    const ZylMathVector2D to = next.StartTangent();
    const double sine = std::abs(Cross(from, to)) / (from.Norm() * to.Norm());
    return sine * std::min(previous.Chord().Norm(), next.Chord().Norm());
  }

  /// What the faceting of the two steps already strays from them by: the chordal tolerance, or in fixed mode the
  /// sagitta of a chord of the rounder step.
  double ToleratedDent(const ProfileStep& step) const {
    if (!m_Data.isFixedMode) return m_Data.chordalTolerance;
    double radius = 0;
    for (const ProfileStep* side : {m_Previous, &step}) {
      if (side->IsArc()) radius = std::max(radius, side->Radius());
    }
    return m_Data.nbFixedParallels > 0 ? radius * (1 - std::cos(ZylPI / m_Data.nbFixedParallels)) : 0;
  }

  ConversionFailure AddSide(const ProfileStep& step) {
    if (step.IsLine() && Current().lastPointIndex == kMaxSegments) return kTooManySegments;
    if (StartsPart(step)) ClosePart();
    if (IsRecordFull()) return "tool has too many convex parts!!!!!!";
    if (step.IsLine()) {
      AddLine(step);
    } else if (m_Data.hasNoTorus || Current().hasTorus || std::abs(step.start.y) > kTorusTolerance) {
      return AddArc(step);
    } else if (step.Radius() > kTorusTolerance) {
      AddTorus(step);
    }
    return {};
  }

  void AddLine(const ProfileStep& step) {
    StartAt(step.start);
    AddPoint(step.end);
    AddElement(step.end, Part::kStraight, 0);
  }

  ConversionFailure AddArc(const ProfileStep& step) {
    const double radius = step.Radius();
    const double angle = step.Arc().GetAngle();
    const double ratio = m_Data.isFixedMode ? angle / Zyl2PI * m_Data.nbFixedParallels
                                            : angle / ChordAngle(radius, m_Data.chordalTolerance);
    const std::optional<int> nbSegments = CountSegments(ratio, kMaxSegments - Current().lastPointIndex);
    if (!nbSegments) return kTooManySegments;

    StartAt(step.start);
    // The chords of a cutting arc must not fall short of the true arc.
    const double grownRadius = m_Kind == Part::kCutting ? radius + m_Data.chordalTolerance : radius;
    for (const ZylMathPoint2D& point : step.Subdivide(*nbSegments, grownRadius)) AddPoint(point);
    const ZylMathPoint2D& center = step.Arc().GetCenter();
    AddElement({center.x + radius, center.y}, Single(radius), Single(center.x));
    return {};
  }

  /// The outline starts where the torus ends, which is also the only record of how far out the torus lies.
  void AddTorus(const ProfileStep& step) {
    StartAt(step.end);
    Part& part = Current();
    part.hasTorus = true;
    part.torusRadius = Single(step.Radius() + (m_Kind == Part::kCutting ? m_Data.extraRadius : 0));
    part.torusCenterHeight = Single(step.Arc().GetCenter().y);
    part.torusKind = m_Kind;
    part.torusID = m_ID;
    part.torusFaceNumber = m_Face;
  }

  /// Gives the part its first point, unless it has one.
  void StartAt(const ZylMathPoint2D& point) {
    if (std::exchange(m_HasPoint, true)) return;
    Part& part = Current();
    part.points[0] = {Single(point.x), Single(point.y)};
    part.elements[0] = {Part::kStraight, 0, 0, Single(point.x), Single(point.y), {}};
    part.pointIDs[0] = part.elementIDs[0] = m_ID;
    part.hasCutting = m_Kind == Part::kCutting;
  }

  void AddPoint(const ZylMathPoint2D& point) {
    Part& part = Current();
    const int segment = part.lastPointIndex++;
    part.segmentKinds[segment] = m_Kind;
    part.faceNumbers[2 * segment] = part.faceNumbers[2 * segment + 1] = m_Face;
    part.points[segment + 1] = {Single(point.x), Single(point.y)};
    part.pointIDs[segment + 1] = m_ID;
  }

  void AddElement(const ZylMathPoint2D& vertex, float arcRadius, float arcCenterX) {
    Part& part = Current();
    const int element = part.lastElementIndex++;
    part.elementKinds[element] = m_Kind;
    part.elements[element + 1] = {arcRadius, arcCenterX, 0, Single(vertex.x), Single(vertex.y), {}};
    part.elementIDs[element + 1] = m_ID;
  }

  QevAnalyticalTool& m_Record;
  const ConversionData& m_Data;
  const ProfileStep* m_Previous = nullptr;
  int m_PartIndex = 0;
  bool m_HasPoint = false;
  /// Of the step at hand.
  Part::Kind m_Kind = Part::kNone;
  std::uint16_t m_ID;
  std::int16_t m_Face = 0;
};

ConversionFailure CheckFineness(const ConversionData& data) {
  if (data.isFixedMode) {
    return data.nbFixedParallels >= kMinParallels ? "" : "NbFixedNbParallelsForTorusAndSphere too small!!!!!!";
  }
  return data.chordalTolerance >= kMinChordalTolerance ? "" : "Tol for discretization is too small!!!!!!";
}

}  // namespace

void ResetRecord(QevAnalyticalTool& record) {
  record = {};
  int index = 0;
  for (Part& part : record.parts) {
    part.index = index++;
    std::ranges::fill(part.faceNumbers, Part::kNoFace);
  }
}

ConversionFailure FillConvexParts(QevAnalyticalTool& record, ProfileSteps steps, std::uint16_t firstID,
                                  const ConversionData& data, bool keepsArcsWhole) {
  if (steps.empty()) return "EMPTY TOOL!!!";
  if (const ConversionFailure failure = CheckFineness(data); !failure.empty()) return failure;

  PartBuilder builder(record, firstID, data);
  for (const ProfileStep& step : steps) {
    if (const ConversionFailure failure = builder.Add(step); !failure.empty()) return failure;
  }
  record.nbParts = builder.CountParts();

  const auto parts = std::span(record.parts).first(static_cast<std::size_t>(record.nbParts));
  for (Part& part : parts) {
    if (part.hasCutting) AddClearance(part, Single(data.extraRadius));
    ComputeSausage(part);
  }
  if (!keepsArcsWhole) std::ranges::for_each(record.parts, DropElements);

  const Sausage sausage = SausageAround(parts);
  record.sausageLow = Single(sausage.low);
  record.sausageHigh = Single(sausage.high);
  record.sausageRadius = Single(sausage.radius);
  return {};
}

void FillVoidPart(Part& part, ProfileSteps cavity, const ConversionData& data) {
  part.lastPointIndex = static_cast<int>(cavity.size()) - 1;
  for (int i = 0; i <= part.lastPointIndex; ++i) {
    const ProfileStep& step = cavity[static_cast<std::size_t>(part.lastPointIndex - i)];
    part.points[i] = {Single(step.end.x), Single(step.end.y)};
    part.segmentKinds[i] = step.elem->IsCutting() ? Part::kCutting : Part::kNone;
    part.pointIDs[i] = static_cast<std::uint16_t>(i);
    part.faceNumbers[2 * i] = part.faceNumbers[2 * i + 1] = static_cast<std::int16_t>(i);
  }
  part.points[0].y -= Single(data.extraRadius);
  ComputeSausage(part);
}

}  // namespace zyl
