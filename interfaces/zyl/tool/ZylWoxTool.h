#pragma once

#include <cstdint>

#include <zyl/platform/system/Export.h>
#include <zyl/tool/ZylJuvTool.h>

/// A laser that adds material.
class ZYL_API ZylWoxTool : public ZylJuvTool {
 public:
  enum KindOfTool : std::int32_t {
    kPowderBedLaser,  ///< The tool is a `ZylWoxPBLaserTool`.
    kDEDLaser,        ///< The tool is a `ZylWoxDEDLaserTool`.
  };

  ManufacturingMode GetManufacturingMode() const override { return kAdditive; }
  virtual KindOfTool GetKindOfTool() const = 0;
};
