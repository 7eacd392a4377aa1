/*
 * Estimates volume and centroid by drawing random points in the tree's bounding box and keeping
 * those that the tree classifies as kTrue. The seed comes from the clock, so repeated calls give
 * slightly different results.
 */
#include <zyl/tree/check/ZylQevBSPRoughTreeVolumeOpe.h>

#include <chrono>
#include <cstddef>
#include <random>

#include <zyl/tree/ZylQevBSPTree.h>

using namespace zyl;

ZylJuvMassProperties ZylQevBSPRoughTreeVolumeOpe::ComputeGeometricProperties() const {
  ZylJuvMassProperties properties;
  if (!m_Tree) return properties;

  std::mt19937 random(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_real_distribution<double> unit;
  const ZylMathBox box = m_Tree->GetAABoundingBox();
  ZylMathVector sum;
  std::uint32_t inside = 0;
  for (std::uint32_t i = 0; i < m_SampleCount; ++i) {
    ZylMathPoint sample = box.GetLowLimit();
    for (const std::size_t axis : {2, 1, 0}) sample[axis] += unit(random) * box.GetDiagonal()[axis];
    if (m_Tree->ClassifyPoint(sample, m_Fast) != kTrue) continue;
    sum += sample.AsVector();
    ++inside;
  }
  // Also covers a sample count of zero, before either division.
  if (inside == 0) return properties;

  properties.centroid = {sum.x / inside, sum.y / inside, sum.z / inside};
  // With 250 of 1000 samples inside a box of volume 8, the result is 8 * 0.25 = 2.
  properties.volume = box.Volume() * (static_cast<double>(inside) / m_SampleCount);
  return properties;
}
