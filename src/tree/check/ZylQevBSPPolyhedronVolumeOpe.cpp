#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>

#include <optional>

#include <boost/container/small_vector.hpp>

#include <zyl/tree/ZylQevBSPTree.h>

#include "geometry/ErrorBounds.h"
#include "geometry/Formulas.h"
#include "tree/Walk.h"

using namespace zyl;

namespace {

/// Beyond this uncertainty relative to its coordinates, a vertex is measured from its exact coordinates. Where nearly
/// parallel planes meet, doubles may place the corner far less well than that, and two trees of one solid, with other
/// planes through their corners, would measure differently. Few corners are that uncertain, and measuring all of them
/// exactly would make the measure several times slower.
constexpr double kFineRelativeError = 0x1p-32;

ZylMathPoint MeasuredPosition(const ZylQevBSPPoint& vertex) {
  const ZylMathPoint& estimate = vertex.GetApproximatedPoint();
  if (vertex.IsCartesian() || !(vertex.GetUncertainty() > LargestMagnitude(estimate) * kFineRelativeError)) {
    return estimate;
  }
  const Representation<Exact> exact = vertex.GetCartesianRepresentation_FloatRing();
  if (!exact || exact[kLast].Sign() == 0) return estimate;
  return EstimatePosition(*exact.Get());
}

/// Integrates 1, x, y and z over a solid from the outward triangles of its boundary, by the divergence theorem.
///
/// The rounded corners of a closed boundary leave it a little open, and what the gaps add to an integral grows with
/// their distance to the point that the integral is taken about: by default the first corner.
class Integrals {
 public:
  explicit Integrals(const std::optional<ZylMathPoint>& reference) : m_Origin(reference) {}

  void AddPolygon(const ZylQevBSPPolygon& polygon, char orientation) {
    const PointList& vertices = polygon.GetVertices();
    boost::container::small_vector<std::optional<ZylMathPoint>, kInlineEdges> positions;
    for (const ZylQevBSPPoint* vertex : vertices) {
      positions.push_back(vertex ? std::optional(MeasuredPosition(*vertex)) : std::nullopt);
      if (!m_Origin) m_Origin = positions.back();
    }
    const auto at = [&](std::size_t i) { return positions[i] ? *positions[i] - *m_Origin : ZylMathVector{}; };
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
      orientation > 0 ? AddTriangle(at(0), at(i), at(i + 1)) : AddTriangle(at(0), at(i + 1), at(i));
    }
  }

  ZylJuvMassProperties GetProperties() const {
    ZylJuvMassProperties properties;
    properties.volume = m_SixVolumes / 6;
    if (properties.volume == 0) return properties;
    const ZylMathPoint centroid = *m_Origin + m_TwentyFourMoments / 24 / properties.volume;
    properties.centroid = {centroid.x, centroid.y, centroid.z};
    return properties;
  }

 private:
  void AddTriangle(const ZylMathVector& a, const ZylMathVector& b, const ZylMathVector& c) {
    const ZylMathVector normal = Cross(b - a, c - a);
    const ZylMathVector sum = a + b + c;
    m_SixVolumes += normal.x * sum.x;
    for (std::size_t w = 0; w < 3; ++w) {
      m_TwentyFourMoments[w] += normal[w] * (a[w] * a[w] + a[w] * b[w] + b[w] * b[w] + c[w] * sum[w]);
    }
  }

  std::optional<ZylMathPoint> m_Origin;
  double m_SixVolumes = 0;
  ZylMathVector m_TwentyFourMoments;
};

}  // namespace

ZylJuvMassProperties ZylQevBSPPolyhedronVolumeOpe::ComputeGeometricProperties() const {
  Integrals integrals(m_Reference);
  for (std::size_t i = 0; i < m_Polyhedron.GetNbPolygons(); ++i) {
    const ZylQevBSPPolygon* const polygon = m_Polyhedron.GetPolygon(i);
    if (polygon) integrals.AddPolygon(*polygon, m_Polyhedron.GetPolygonOrientation(i));
  }
  return integrals.GetProperties();
}

ZylQevErrorTypes ZylQevBSPPolyhedronVolumeOpe::ComputeBSPVolume(ZylQevBSPTree& iTree, double& oVolume) {
  oVolume = 0;
  ForEachNode(iTree.GetRootNode(), [&](const ZylQevBSPTreeNode& node) {
    if (node.GetMatterSide() != MatterSide::kIn || !node.IsRegionAvailable()) return;
    oVolume += ZylQevBSPPolyhedronVolumeOpe(*node.GetBoundaryPolyhedron()).ComputeGeometricProperties().volume;
  });
  return kSuccess;
}
