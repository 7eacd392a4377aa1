#pragma once

#include <cstdint>

/// A stretch of a profile that rises and never turns right. Readers take the fields by position, so their order and
/// widths are a format. x is the radius and y the height.
struct QevConvexAnalyticalToolPart {
  static constexpr int kMaxPoints = 64;
  static constexpr std::int16_t kNoFace = 255;
  /// The radius of an element that is not an arc.
  static constexpr float kStraight = -1;
  enum Kind : std::int16_t { kNone, kCutting, kNotCutting };

  struct Point {
    float x;
    float y;
  };

  /// A vertex and the line or arc that leads to it.
  struct Element {
    float arcRadius;
    float arcCenterX;
    float reserved0;
    float x;
    float y;
    float reserved1[3];
  };

  /// The outline with its arcs cut into segments. Segment k runs from point k to point k + 1.
  Point points[kMaxPoints];
  std::int16_t segmentKinds[kMaxPoints];
  /// The outline with its arcs whole, given only for tools that start with a flat and a quarter circle.
  Element elements[kMaxPoints];
  std::int16_t elementKinds[kMaxPoints];
  /// Two to a segment.
  std::int16_t faceNumbers[2 * kMaxPoints];
  /// The profile elements that the points and the elements come from.
  std::uint16_t pointIDs[kMaxPoints];
  std::uint16_t elementIDs[kMaxPoints];

  std::int32_t lastPointIndex;
  std::int32_t lastElementIndex;
  /// The kinds of the flats below and above the stretch.
  std::int32_t bottomKind;
  std::int32_t topKind;
  std::int32_t hasCutting;

  /// An arc that starts at height 0 may be kept as a torus in place of segments.
  std::int32_t hasTorus;
  float torusRadius;
  float torusCenterHeight;
  std::int32_t torusKind;
  std::uint16_t torusID;
  std::int16_t torusFaceNumber;

  std::int32_t index;
  std::int32_t reserved0;

  /// The part lies within `maxRadius` of the axis between the two heights.
  float sausageLow;
  float sausageHigh;
  float maxRadius;
  std::int16_t reserved1;
  std::int16_t isSausageComputed;
};

/// An analytical tool as a stack of convex parts, in one block of fixed size. A conversion sets every field.
struct QevAnalyticalTool {
  static constexpr int kMaxParts = 15;
  /// The slot after the parts, which holds the cavity of a hollow tool.
  static constexpr int kVoidPart = kMaxParts;

  QevConvexAnalyticalToolPart parts[kMaxParts + 1];
  std::int32_t nbParts;

  /// The tool lies within `sausageRadius` of the axis between the two heights.
  float sausageLow;
  float sausageHigh;
  float sausageRadius;
};
