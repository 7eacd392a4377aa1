#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

/// Finds where lines parallel to a coordinate axis meet a mesh. The depth of a point is its coordinate on that axis.
///
/// A triangle is tested twice, exactly and with a tolerance, and a hit that only the exact test sees draws a warning.
/// The tolerant test snaps a line to a vertex within 0.01 of it.
class ZYL_API ZylJuvPointsProjectionAlongCanonicalDirOpe {
 public:
  /// A line is given by its (y, z), (x, z) or (x, y).
  enum Direction : std::int32_t { kAlongX = 0, kAlongY = 1, kAlongZ = 2 };

  enum MeshOverlap : std::int32_t {
    kSingleLayer = 0,  ///< The mesh is a height field, so the first triangle found answers.
    kManyLayers = 1,
  };

  /// Depths, each with its triangle.
  using Hits = std::deque<std::pair<double, int>>;

  virtual ~ZylJuvPointsProjectionAlongCanonicalDirOpe() = default;

  /// Restricts the queries to these triangles, unless the list is empty. Refused while a restriction is in force.
  virtual void SetReduction(const std::vector<int>& iTriangles) = 0;
  virtual void UnsetReduction() = 0;

  /// Moves the point along the axis, either way, to its nearest hit by the tolerant test; false when there is none.
  virtual bool ComputeProjection(const ZylMathPoint& iPoint, ZylMathPoint& oPoint) = 0;

  /// The hits by ascending depth, less those within the tolerance of the previous one; false when there is none.
  virtual bool ComputeIntersectionsWithRay(const ZylMathPoint2D& iPoint, Hits& oHits, double iTolerance,
                                           bool iPriorityToExact) = 0;
};

/// An operator that the caller deletes, or null when memory runs out while it reads the mesh. The mesh is borrowed and
/// must not change. Without a mesh or a valid direction the operator finds nothing.
ZYL_API ZylJuvPointsProjectionAlongCanonicalDirOpe* ZylJuvCreatePointsProjectionAlongCanonicalDirOpe(
    const ZylIPolyMesh* iMesh, ZylJuvPointsProjectionAlongCanonicalDirOpe::Direction iDirection,
    ZylJuvPointsProjectionAlongCanonicalDirOpe::MeshOverlap iOverlap);
