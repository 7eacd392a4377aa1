#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>

struct ToolFace;

/// One side of an edge of a faceted tool. Like the faces, it lives until its generator facets the tool anew.
struct ToolFaceEdge {
  std::uint32_t id = 0;  ///< Unique in the process.
  const ToolFace* neighbour = nullptr;
  const ToolFace* owner = nullptr;
  const ZylMathPoint* start = nullptr;  ///< Relative to the tool's tip, as is the end.
  const ZylMathPoint* end = nullptr;
};

/// One planar face of a faceted tool.
struct ToolFace {
  /// Where the face looks during the current move.
  enum Orientation : std::int8_t { kBackward = -1, kParallel = 0, kForward = 1 };

  std::uint32_t id = 0;  ///< Unique in the process.
  Orientation orientation = kParallel;
  std::vector<ToolFaceEdge> edges;  ///< Counter-clockwise, seen from outside the tool.
  ZylMathVector normal;             ///< Outward, of unit length.
  bool isFlat = false;              ///< The bottom or the top disc.
  ZylMathPoint referencePoint;      ///< The mean of the corners, relative to the tool's tip.
};

/// What a plane of a sweep comes from.
struct ToolFacePosition {
  enum Position : std::int32_t { kAtStart = 0, kAtEnd = 1, kSilhouette = 2 };

  const ToolFace* face = nullptr;  ///< Null for a plane through a silhouette edge.
  Position position = kAtStart;
  std::optional<std::array<ZylMathPoint, 2>> edge;  ///< The ends of the silhouette edge, relative to the tool's tip.
};
