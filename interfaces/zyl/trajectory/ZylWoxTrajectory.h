#pragma once

#include <cstdint>

#include <zyl/trajectory/ZylJuvTrajectory.h>

/// The trajectory of a laser that adds material.
class ZYL_API ZylWoxTrajectory : public ZylJuvTrajectory {
 public:
  enum AdditiveType : std::int32_t { kPowderBed = 0, kDirectedEnergy = 1 };

  /// Reads a record from its additive type on: a new trajectory that the caller releases, or null.
  static ZylWoxTrajectory* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  ManufacturingMode GetManufacturingMode() const override { return kAdditive; }
  int Stream(ZylMathStream& ioStream) const override;

  virtual AdditiveType GetAdditiveType() const = 0;

 protected:
  using ZylJuvTrajectory::ZylJuvTrajectory;
};
