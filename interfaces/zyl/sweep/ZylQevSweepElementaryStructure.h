#pragma once

#include <vector>

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// One piece of the volume that an elementary move sweeps, on its way to the stock. Every copy holds its own
/// references on the polyhedron and the tree.
class ZYL_API ZylQevSweepElementaryStructure {
 public:
  ZylQevSweepElementaryStructure() = default;
  ZylQevSweepElementaryStructure(const ZylQevSweepElementaryStructure&) = default;
  ZylQevSweepElementaryStructure(ZylQevSweepElementaryStructure&&) noexcept = default;
  ZylQevSweepElementaryStructure& operator=(const ZylQevSweepElementaryStructure&) = default;
  ZylQevSweepElementaryStructure& operator=(ZylQevSweepElementaryStructure&& ioOther) noexcept;
  virtual ~ZylQevSweepElementaryStructure();

  ZylMathOBB GetSweepOBB() const { return m_Box; }
  void SetSweepOBB(const ZylMathOBB& iBox) { m_Box = iBox; }

  /// Planes that bound the piece, borrowed from its polygons.
  std::vector<ZylQevBSPPlane*>& GetBoundingPlanes() { return m_BoundingPlanes; }
  const std::vector<ZylQevBSPPlane*>& GetBoundingPlanes() const { return m_BoundingPlanes; }

  /// Borrowed; may be null.
  ZylQevBSPPolyhedron* GetPolyhedron() const { return m_Polyhedron.get(); }
  /// Takes over the caller's reference. Unless it is released, the reference held before becomes the caller's.
  void SetPolyhedron(ZylQevBSPPolyhedron* iPolyhedron, bool iReleasePrevious);

  /// The tree whose one IN leaf is the piece. Borrowed; may be null.
  ZylQevBSPTree* GetBSPTree() const { return m_Tree.get(); }
  /// Takes over the caller's reference. The reference held before becomes the caller's.
  void SetBSPTree(ZylQevBSPTree* iTree);

  bool IsSweepConvex() const { return m_IsConvex; }
  void SetSweepConvexity(bool iConvex) { m_IsConvex = iConvex; }

  bool HasSweepAsBeenComputed() const { return m_IsComputed; }
  void SetSweepComputationState(bool iComputed) { m_IsComputed = iComputed; }

 private:
  ZylMathOBB m_Box;
  std::vector<ZylQevBSPPlane*> m_BoundingPlanes;
  zyl::Ref<ZylQevBSPPolyhedron> m_Polyhedron;
  zyl::Ref<ZylQevBSPTree> m_Tree;
  bool m_IsConvex = false;
  bool m_IsComputed = false;
};
