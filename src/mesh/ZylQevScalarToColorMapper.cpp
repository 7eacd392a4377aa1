/*
 * Maps a scalar to an opaque colour that runs from blue at 0 through green at 0.5 to red at 1.
 */
#include <zyl/mesh/ZylQevScalarToColorMapper.h>

#include <cmath>
#include <cstdint>

using ZylQevTypes::Color;

namespace {

constexpr std::uint8_t kFull = 255;
constexpr Color kLow{0, 0, kFull, kFull};
constexpr Color kMiddle{0, kFull, 0, kFull};
constexpr Color kHigh{kFull, 0, 0, kFull};

/// The low byte of the number's whole part.
std::uint8_t LowByte(double number) {
  return std::isfinite(number) ? static_cast<std::uint8_t>(static_cast<int>(std::fmod(number, kFull + 1))) : 0;
}

}  // namespace

Color ZylQevScalarToColorMapper::GetColorFromScalar(double iValue) {
  const double t = 2 * iValue;
  // Each half of the range is stretched to 0 to 1: 0.75 gives t = 1.5, halfway from green to red,
  // so (127, 127, 0) once fractions are dropped.
  return t <= 1 ? InterpolateColor(kLow, kMiddle, t) : InterpolateColor(kMiddle, kHigh, t - 1);
}

Color ZylQevScalarToColorMapper::InterpolateColor(const Color& iFrom, const Color& iTo, double iT) {
  const auto mix = [iT](std::uint8_t from, std::uint8_t to) { return LowByte(from * (1 - iT) + to * iT); };
  return {mix(iFrom.red, iTo.red), mix(iFrom.green, iTo.green), mix(iFrom.blue, iTo.blue), kFull};
}
