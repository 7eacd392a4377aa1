#pragma once

#include <array>
#include <map>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>

/// Remembers the bottom planes of a stock's sweeps, so that floors cut at one height lie on one exact plane and not on
/// many that differ in their last bits. One thread at a time may use it.
class ZYL_API ZylQevBSPSweepMemory {
 public:
  /// The factory is borrowed; no plane can be created without one.
  explicit ZylQevBSPSweepMemory(ZylQevBSPObjectFactory* iFactory) : m_Factory(iFactory) {}

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// A plane within 0.001 radian of perpendicular to the normal and within 0.001 of the point, with a reference for the
  /// caller; null when none can be created. A remembered plane keeps its orientation, which may be the opposite one.
  ZylQevBSPPlane* GetOrCreateBottomPlane(const ZylMathVector& iNormal, const ZylMathPoint& iPoint);

  /// Forgets every plane.
  void KillData() { m_Directions.clear(); }

 private:
  /// Compared lexicographically; among several matches the lowest wins.
  using Key = std::array<double, 3>;

  struct Floor {
    Key point;  ///< Of the request that created the plane.
    zyl::Ref<ZylQevBSPPlane> plane;
  };

  /// The floors of one direction.
  struct Stack {
    ZylQevBSPPlane* Find(const ZylMathPoint& iPoint) const;
    void Add(const ZylMathPoint& iPoint, const zyl::Ref<ZylQevBSPPlane>& iPlane);

    ZylMathVector direction;
    double spread = 0;                            ///< How far the floors' unit normals are from the direction, at most.
    std::multimap<double, Floor> floorsByHeight;  ///< By their signed distance from the origin.
  };

  Stack* FindStack(const ZylMathVector& iDirection);

  std::map<Key, Stack> m_Directions;
  ZylQevBSPObjectFactory* m_Factory;
};
