#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/check/ZylJuvMassProperties.h>

class ZylQevBSPPolyhedron;
class ZylQevBSPTree;

/// Measures a closed polyhedron, which it borrows, from the approximate positions of its vertices.
class ZYL_API ZylQevBSPPolyhedronVolumeOpe {
 public:
  explicit ZylQevBSPPolyhedronVolumeOpe(const ZylQevBSPPolyhedron& iPolyhedron) : m_Polyhedron(iPolyhedron) {}

  /// The volume is negative when the polyhedron is inside out. Without volume the centroid is the origin.
  ZylJuvMassProperties ComputeGeometricProperties() const;

  /// Adds up the regions of the IN leaves. The caller computes them first: a leaf without region counts for nothing.
  static ZylQevErrorTypes ComputeBSPVolume(ZylQevBSPTree& iTree, double& oVolume);

 private:
  const ZylQevBSPPolyhedron& m_Polyhedron;
};
