#pragma once

#include <cstddef>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// Judges of geometry that share no code with the operators under test. A null polyhedron counts as empty.
namespace zyl::test {

/// The volume that oriented polygons enclose, as the sum of their cones to `apex`. For an open surface whose rim lies
/// in a plane through the apex, it is the volume between the two.
double Volume(const Ref<ZylQevBSPPolyhedron>& polygons, const ZylMathPoint& apex = {});

double Area(const Ref<ZylQevBSPPolyhedron>& polygons);

/// The number of directed edges between point objects that lack an opposite: 0 for a watertight surface.
std::size_t CountUnpairedEdges(const Ref<ZylQevBSPPolyhedron>& polygons);

/// Whether every vertex lies on its three planes and behind or on all edges, and the loops turn counter-clockwise.
bool ArePolygonsSound(const Ref<ZylQevBSPPolyhedron>& polygons);

/// Whether the closed surface winds around the point, which must not lie on it.
bool Contains(const Ref<ZylQevBSPPolyhedron>& polygons, const ZylMathPoint& point);

/// Whether the point, which must lie on no plane of the tree, is in an IN leaf.
bool Contains(const ZylQevBSPTree& tree, const ZylMathPoint& point);

/// The visible polygons of all nodes.
Ref<ZylQevBSPPolyhedron> VisibleBoundary(const ZylQevBSPTree& tree);

}  // namespace zyl::test
