#pragma once

#include <cstdint>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/check/ZylJuvMassProperties.h>

class ZylQevBSPTree;

/// Estimates the volume and centroid of a tree, which it borrows, from random points of its box. It needs no regions.
class ZYL_API ZylQevBSPRoughTreeVolumeOpe {
 public:
  explicit ZylQevBSPRoughTreeVolumeOpe(const ZylQevBSPTree* iTree) : m_Tree(iTree) {}

  void SetNumberOfSamples(std::uint32_t iCount) { m_SampleCount = iCount; }

  /// Whether the samples are classified in plain floating point.
  void SetUseFastArithmetics(bool iFast) { m_Fast = iFast; }
  bool GetUseFastArithmetics() const { return m_Fast; }

  /// Draws new samples at every call. All is zero without a tree or without a sample inside it.
  ZylJuvMassProperties ComputeGeometricProperties() const;

 private:
  const ZylQevBSPTree* m_Tree;
  std::uint32_t m_SampleCount = 10000;
  bool m_Fast = false;
};
