#pragma once

#include <cstdint>

namespace ZylQevTypes {

/// A colour as the host stores it; transparent black at first.
struct Color {
  static constexpr std::uint8_t kOpaque = 255;

  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  bool operator==(const Color&) const = default;
};

}  // namespace ZylQevTypes
