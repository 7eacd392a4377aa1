/*
 * Sets out how a caller gets shared planes from their equations, singly or in batches, rounded to
 * a grid when the flags ask for it.
 */
#pragma once

#include <cstdint>
#include <span>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>

/// The plane side of `ZylQevBSPObjectFactory`, whose contracts it keeps.
class ZylQevBSPPlaneFactory {
 public:
  virtual ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& box, double tolerance) = 0;
  virtual ZylQevBSPPlane* GetPlane(const zyl::PlaneEquation& equation, bool& reversed, unsigned flags) = 0;
  // Answer i goes to planes[i] and reversed[i], so both spans must be at least as long as
  // equations.
  virtual void GetPlanes(std::span<const zyl::PlaneEquation> equations, unsigned flags,
                         std::span<ZylQevBSPPlane*> planes, std::span<bool> reversed) = 0;
  virtual void QuantizePlaneEquation(ZylMathVector& normal) const = 0;
  virtual std::uint64_t Size() const = 0;
  virtual ZylQevErrorTypes Tass() = 0;
  virtual ~ZylQevBSPPlaneFactory() = default;
};
