#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/SmallObject.h>

class ZylQevBSPObjectFactory;

/// A node of a BSP tree. An internal node has a plane, with its left child behind it and its right child in front; a
/// leaf is a convex cell inside or outside the material. A node may also keep its region (the cell that it covers), its
/// sub-hyperplane (its plane within that cell) and its visu polyhedron (the material's boundary on that plane).
///
/// Getters lend and setters take a reference of their own. One thread at a time may change a node. Subtrees of any
/// depth are walked and released without recursion.
class ZYL_API ZylQevBSPTreeNode final : public zyl::RefCounted<ZylQevBSPTreeNode> {
 public:
  enum MatterSide : std::uint8_t {
    kUndetermined = 0,
    kIn = 1,
    kOut = 2,
    kInternal = 3,  ///< Also a leaf that is about to be replaced.
  };

  /// Which child of its mother a node is.
  enum MotherSide : std::uint8_t { kNoMother = 0, kLeft = 1, kRight = 2 };

  /// Counts constructions, for debugging. Threads that construct at the same moment may lose a count.
  static std::atomic<std::uint32_t> m_GID;

  explicit ZylQevBSPTreeNode(MatterSide iSide = kUndetermined) : m_MatterSide(iSide) {
    m_GID.store(m_GID.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  ZylQevBSPTreeNode(const ZylQevBSPTreeNode&) = delete;
  ZylQevBSPTreeNode& operator=(const ZylQevBSPTreeNode&) = delete;

  ZylQevBSPPlane* GetPlane() const { return m_Plane.get(); }
  ZylQevBSPTreeNode* GetLeftChild() const { return m_Left.get(); }
  ZylQevBSPTreeNode* GetRightChild() const { return m_Right.get(); }
  void GetChildrenNodes(ZylQevBSPTreeNode*& oLeft, ZylQevBSPTreeNode*& oRight) const;
  /// The left child, unless that is `iChild`.
  ZylQevBSPTreeNode* GetOtherChild(const ZylQevBSPTreeNode* iChild) const;

  /// Null for a root, and for a node that its mother has let go.
  ZylQevBSPTreeNode* GetMother() const { return m_Mother; }
  ZylQevBSPTreeNode* GetMother(MotherSide& oSide) const;
  void GetMotherAndSide(ZylQevBSPTreeNode*& oMother, MotherSide& oSide) const { oMother = GetMother(oSide); }

  ZylQevBSPPolygon* GetSubHyperplane() const { return m_Caches ? m_Caches->subHyperplane.get() : nullptr; }
  /// The region: null when it has not been computed or the cell is empty.
  ZylQevBSPPolyhedron* GetBoundaryPolyhedron() const { return m_Caches ? m_Caches->region.get() : nullptr; }
  ZylQevBSPPolyhedron* GetVisuPolyhedron() const { return m_Visu.get(); }
  MatterSide GetMatterSide() const { return m_MatterSide; }
  ZylQevBSPExtraAttribute GetAttribute() const { return m_Attribute; }

  bool IsALeaf() const { return !m_Left && !m_Right; }
  bool IsRegionAvailable() const { return GetBoundaryPolyhedron() != nullptr; }
  /// For a leaf, whether its region is computed; else, whether its sub-hyperplane and its children's regions are.
  bool IsRegionUpToDate() const { return m_IsRegionUpToDate; }
  /// Whether a boolean made this node and all booleans since have kept its visu polyhedron current, so that having none
  /// proves that no boundary lies on its plane.
  bool IsVisuTracked() const { return m_IsVisuTracked; }
  bool IsSpartialPartitionNode() const { return m_IsSpatial; }
  /// Whether the spatial partition ends here: the node belongs to it, and has no child or two that do not.
  bool IsASpatialPartitionLeaf() const {
    return m_IsSpatial && (IsALeaf() || (m_Left && m_Right && !m_Left->m_IsSpatial && !m_Right->m_IsSpatial));
  }

  void SetPlane(ZylQevBSPPlane* iPlane) { m_Plane = iPlane; }
  /// The child setters also make this node the child's mother.
  void SetLeftChild(ZylQevBSPTreeNode* iChild) { SetChild(m_Left, iChild); }
  void SetRightChild(ZylQevBSPTreeNode* iChild) { SetChild(m_Right, iChild); }
  /// The link alone, which holds no reference.
  void SetMother(ZylQevBSPTreeNode* iMother) { m_Mother = iMother; }
  /// Complains on the console when a leaf is given a polygon.
  void SetSubHyperplane(ZylQevBSPPolygon* iPolygon);
  void SetBoundaryPolyhedron(ZylQevBSPPolyhedron* iRegion) { StoreRegion(zyl::Share(iRegion)); }
  void SetVisuPolyhedron(ZylQevBSPPolyhedron* iPolyhedron) { m_Visu = iPolyhedron; }
  /// Takes over the handle's reference, which saves a new polyhedron a locked instruction.
  void SetVisuPolyhedron(zyl::Ref<ZylQevBSPPolyhedron> iPolyhedron) { m_Visu = std::move(iPolyhedron); }
  void SetMatterSide(MatterSide iSide) { m_MatterSide = iSide; }
  void SetAttribute(const ZylQevBSPExtraAttribute& iAttribute) { m_Attribute = iAttribute; }
  void SetRegionIsUpToDate(bool iIsUpToDate) { m_IsRegionUpToDate = iIsUpToDate; }
  void SetVisuIsTracked(bool iIsTracked) { m_IsVisuTracked = iIsTracked; }
  void SetSpatialPartionFlag(bool iIsSpatial) { m_IsSpatial = iIsSpatial; }

  /// Makes this an internal node on the plane, with two new childless nodes of the given sides in place of any children
  /// that it had. Its region stays, and waits to be split.
  void Branch(ZylQevBSPPlane* iPlane, MatterSide iBehind, MatterSide iInFront);

  /// Makes this a leaf, without plane and sub-hyperplane if it had children. All else stays.
  ZylQevErrorTypes SetLeaf(MatterSide iSide);

  /// Exchanges IN and OUT throughout the subtree.
  ZylQevErrorTypes InvertSubTree();

  /// The number of levels below this node.
  std::uint32_t GetLocalDepth() const;

  /// Takes the source's side and flags, and shares its plane, sub-hyperplane and region. Null changes nothing.
  void CopyAttributeFrom(const ZylQevBSPTreeNode* iSource);

  /// Copies the subtree, each node as by `CopyAttributeFrom`. A null `ioCopy` receives a new node for the caller.
  ZylQevErrorTypes FullyDuplicate(ZylQevBSPTreeNode*& ioCopy) const;
  ZylQevErrorTypes FullyDuplicate(ZylQevBSPTreeNode& oTarget) const;

  /// Computes the region, unless there is one, by splitting down from the nearest ancestor that has one. A root without
  /// region takes `iRootRegion`. An empty cell succeeds and stays without region. Both arguments may be null.
  ZylQevErrorTypes ComputeRegionAtNode(ZylQevBSPPolyhedron* iRootRegion, ZylQevBSPObjectFactory* iFactory);

  /// Takes the subtree apart, releases the caller's reference and clears the pointer. Nodes that are held elsewhere
  /// survive without children, region and sub-hyperplane.
  static ZylQevErrorTypes FastKillSubTree(ZylQevBSPTreeNode*& ioNode);

  /// Appends the spatial-partition leaves below `iStart` that are not OUT, from left to right, without references.
  static ZylQevErrorTypes CollectSpatialPartitionLeaves(ZylQevBSPTreeNode* iStart,
                                                        std::vector<ZylQevBSPTreeNode*>& ioLeaves);

 private:
  friend class zyl::RefCounted<ZylQevBSPTreeNode>;
  ~ZylQevBSPTreeNode();

  /// What a node that loses its mother keeps when it has another holder.
  enum class Survivors { kStayWhole, kAreEmptied };

  /// The region and the sub-hyperplane, which few nodes hold at a time: kept apart, they leave a node 64 bytes.
  struct Caches : zyl::SmallObject {
    zyl::Ref<ZylQevBSPPolygon> subHyperplane;
    zyl::Ref<ZylQevBSPPolyhedron> region;
  };

  void SetChild(zyl::Ref<ZylQevBSPTreeNode>& ioSlot, zyl::Ref<ZylQevBSPTreeNode> iChild);
  /// The stores drop the record once it holds nothing.
  void StoreSubHyperplane(zyl::Ref<ZylQevBSPPolygon> iPolygon);
  void StoreRegion(zyl::Ref<ZylQevBSPPolyhedron> iRegion);
  template <class Object>
  void Store(zyl::Ref<Object> Caches::* iSlot, zyl::Ref<Object> iObject);
  void DropCaches() { m_Caches.reset(); }
  void ReleaseDescendants(Survivors iSurvivors);

  // The bytes fill the padding after the count; what a descent reads comes first.
  MatterSide m_MatterSide;
  bool m_IsRegionUpToDate = false;
  bool m_IsVisuTracked = false;
  bool m_IsSpatial = false;
  zyl::Ref<ZylQevBSPPlane> m_Plane;
  zyl::Ref<ZylQevBSPTreeNode> m_Left;
  zyl::Ref<ZylQevBSPTreeNode> m_Right;
  zyl::Ref<ZylQevBSPPolyhedron> m_Visu;
  ZylQevBSPTreeNode* m_Mother = nullptr;
  std::unique_ptr<Caches> m_Caches;
  ZylQevBSPExtraAttribute m_Attribute;
};

namespace zyl {

using MatterSide = ZylQevBSPTreeNode::MatterSide;

}  // namespace zyl
