#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>

namespace zyl {

/// The flags of a request for a plane.
inline constexpr unsigned kExactPlane = 0;
inline constexpr unsigned kReuseOpposite = 1;  ///< An interned plane of opposite orientation will do.
inline constexpr unsigned kQuantize = 2;       ///< Normalise the equation and round it to the factory's grid first.

}  // namespace zyl

/// Interns planes and points, so that equal requests get the same object. Each answer carries a reference for the
/// caller and outlives the factory. Requests may come from many threads at once, but not during
/// `SetGriddingTolerance`, `Size`, `Tass` or destruction.
class ZYL_API ZylQevBSPObjectFactory {
 public:
  /// Chooses a grid that moves no plane by much more than the tolerance inside the box. `kToleranceTooTight` when the
  /// box is more than 2^31 tolerances in radius.
  virtual ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& iBox, double iTolerance) = 0;

  /// `oReversed` tells that the answer faces the other way. Null when a normal is too short to be quantised.
  virtual ZylQevBSPPlane* GetPlane(const zyl::PlaneEquation& iEquation, bool& oReversed, unsigned iFlags) = 0;

  /// The point of three planes, in any order. With a position, a new point is a Cartesian one that trusts it.
  virtual ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3,
                                   const ZylMathPoint* iPosition) = 0;
  /// The Cartesian point at a position. It stays interned as long as the factory lives.
  virtual ZylQevBSPPoint* GetPoint(const ZylMathPoint& iPosition) = 0;
  /// The point of three planes, in any order. `oOk` is false when a plane is missing (null is answered) or when they do
  /// not meet (a point is still answered).
  virtual ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* iP1, ZylQevBSPPlane* iP2, ZylQevBSPPlane* iP3, bool& oOk) = 0;
  virtual ZylQevBSPPoint* GetPoint(const zyl::PlaneTriple& iPlanes, bool& oOk) = 0;

  /// The point where a plane cuts the edge between two points: the same for either order of the ends and for every
  /// coincident cutting plane. `iPlanes` define it when it is new.
  virtual ZylQevBSPPoint* CreatePointOnEdge(const zyl::PlaneTriple& iPlanes, const ZylQevBSPPoint* iA,
                                            const ZylQevBSPPoint* iB, const ZylQevBSPPlane* iCut) = 0;

  /// The number of interned planes and of points interned by their planes.
  virtual std::uint64_t Size() const = 0;

  /// Compacts: forgets the points of three planes that have fewer than two holders outside, then the points on edges
  /// and the planes that have none.
  virtual ZylQevErrorTypes Tass() = 0;

  /// Normalises the vector and rounds it to the grid.
  virtual void QuantizeNormal(ZylMathVector& ioNormal) const = 0;

  virtual ~ZylQevBSPObjectFactory() = default;

  ZylQevBSPObjectFactory& operator=(const ZylQevBSPObjectFactory&) = default;

 protected:
  ZylQevBSPObjectFactory() = default;
};

/// A new factory, which the caller deletes, or null when memory runs out. It tells planes apart by their equations or,
/// with `iUseCoincidence`, by their geometry and orientation.
ZYL_API ZylQevBSPObjectFactory* ZylQevCreateObjectFactory(bool iUseCoincidence);
