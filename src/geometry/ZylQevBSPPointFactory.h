/*
 * Sets out how a caller gets points from planes, from a position or from the cut of an edge, and
 * how their store is counted and compacted.
 */
#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>

/// The point side of `ZylQevBSPObjectFactory`, whose contracts it keeps.
class ZylQevBSPPointFactory {
 public:
  // A null position means that the point is worked out from its planes.
  virtual ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* p1, ZylQevBSPPlane* p2, ZylQevBSPPlane* p3,
                                   const ZylMathPoint* position) = 0;
  virtual ZylQevBSPPoint* GetPoint(const ZylMathPoint& position) = 0;
  virtual ZylQevBSPPoint* GetPoint(const zyl::PlaneTriple& planes, bool& ok) = 0;
  virtual ZylQevBSPPoint* CreatePointOnEdge(const zyl::PlaneTriple& planes, const ZylQevBSPPoint* a,
                                            const ZylQevBSPPoint* b, const ZylQevBSPPlane* cut) = 0;
  virtual std::uint64_t Size() const = 0;
  virtual ZylQevErrorTypes Tass() = 0;
  virtual ~ZylQevBSPPointFactory() = default;
};
