#pragma once

#include <optional>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/check/ZylJuvMassProperties.h>

class ZylQevBSPPolyhedron;
class ZylQevBSPTree;

/// Measures a closed polyhedron, which it borrows, from the positions of its vertices: the approximate ones, or the
/// exact ones rounded where the approximation is poor.
class ZYL_API ZylQevBSPPolyhedronVolumeOpe {
 public:
  /// The integrals are taken about a corner of the polyhedron, so that one far from the origin is measured as well as
  /// one near it.
  explicit ZylQevBSPPolyhedronVolumeOpe(const ZylQevBSPPolyhedron& iPolyhedron) : m_Polyhedron(iPolyhedron) {}
  /// The integrals are taken about this point: the pieces of one closed boundary, each measured about the same point,
  /// add up to the measure of the whole.
  ZylQevBSPPolyhedronVolumeOpe(const ZylQevBSPPolyhedron& iPolyhedron, const ZylMathPoint& iReference)
      : m_Polyhedron(iPolyhedron), m_Reference(iReference) {}

  /// The volume is negative when the polyhedron is inside out. Without volume the centroid is the origin.
  ZylJuvMassProperties ComputeGeometricProperties() const;

  /// Adds up the regions of the IN leaves. The caller computes them first: a leaf without region counts for nothing.
  static ZylQevErrorTypes ComputeBSPVolume(ZylQevBSPTree& iTree, double& oVolume);

 private:
  const ZylQevBSPPolyhedron& m_Polyhedron;
  std::optional<ZylMathPoint> m_Reference;
};
