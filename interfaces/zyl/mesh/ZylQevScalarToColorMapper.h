#pragma once

#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/system/Export.h>

/// A ramp of opaque colours: blue at 0, green at 0.5, red at 1.
class ZYL_API ZylQevScalarToColorMapper {
 public:
  /// Beyond 0 and 1 the ramp goes on, and the components wrap around.
  static ZylQevTypes::Color GetColorFromScalar(double iValue);

 private:
  static ZylQevTypes::Color InterpolateColor(const ZylQevTypes::Color& iFrom, const ZylQevTypes::Color& iTo, double iT);
};
