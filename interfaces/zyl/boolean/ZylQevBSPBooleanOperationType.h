#pragma once

#include <cstdint>

/// What a boolean or a dispatch does with its pieces.
enum class ZylQevBSPBooleanOperationType : std::int32_t {
  kNone = 0,
  kIntersection = 1,
  kIntersectionNoModification = 2,  ///< Reports the boundary of the intersection and leaves the tree as it is.
  kUnion = 3,
  kSubtraction = 4,
  kBoxOnly = 7,  ///< Dispatcher only: finds the spatial cells that a piece's box may touch.
};
