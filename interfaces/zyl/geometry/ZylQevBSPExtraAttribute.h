#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevTypes.h>

/// What a polygon or tree node remembers of the move that made it.
struct ZylQevBSPExtraAttribute {
  static constexpr std::int32_t kNoIndex = -1;

  ZylQevTypes::Color color{};
  std::int32_t index = kNoIndex;  ///< The trajectory or cutting index.

  bool operator==(const ZylQevBSPExtraAttribute&) const = default;
};
