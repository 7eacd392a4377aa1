/*
 * Keeps the links, caches and matter sides of tree nodes consistent while subtrees are grown, cut
 * off, copied or freed. A mother holds counted references to her children, while the pointer back
 * to her is plain, so whoever changes a child slot must also keep `m_Mother` right. The
 * sub-hyperplane and the region share one record that exists only while either is set. Walks use a
 * stack of their own instead of recursion, so a deep tree cannot exhaust the call stack. Regions
 * are computed on demand, from the nearest ancestor that has one downwards.
 */
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include <algorithm>
#include <utility>

#include "platform/system/CacheLine.h"
#include "platform/system/Messages.h"
#include "tree/Regions.h"
#include "tree/Walk.h"

using namespace zyl;

// Every thread that builds nodes writes the count, so it starts a cache line and shares none with the planes' count;
// the handles that every thread reads fill lines of their own.
alignas(kCacheLineSize) std::atomic<std::uint32_t> ZylQevBSPTreeNode::m_GID{0};

// A stock holds millions of nodes, and the pool rounds a record of 72 bytes up to 80.
static_assert(sizeof(ZylQevBSPTreeNode) <= 64);

ZylQevBSPTreeNode::~ZylQevBSPTreeNode() {
  if (!IsALeaf()) ReleaseDescendants(Survivors::kStayWhole);
}

// `kStayWhole` spares a descendant that someone else still holds, with all below it; `kAreEmptied`
// strips caches and children from such nodes too.
void ZylQevBSPTreeNode::ReleaseDescendants(Survivors iSurvivors) {
  // A node gives up its children before it dies, so no destructor has another one to call.
  WalkStack<Ref<ZylQevBSPTreeNode>> orphans;
  const auto disown = [&](ZylQevBSPTreeNode& mother) {
    for (Ref<ZylQevBSPTreeNode>* child : {&mother.m_Left, &mother.m_Right}) {
      if (!*child) continue;
      // The child may already hang under another mother, whose link must stay.
      if ((*child)->m_Mother == &mother) (*child)->m_Mother = nullptr;
      orphans.push_back(std::move(*child));
    }
  };

  disown(*this);
  while (!orphans.empty()) {
    const Ref<ZylQevBSPTreeNode> node = std::move(orphans.back());
    orphans.pop_back();
    // The count is zero when the local handle is the only one, so anything above zero means
    // another holder.
    if (iSurvivors == Survivors::kStayWhole && node->GetRefCount() > 0) continue;
    node->DropCaches();
    disown(*node);
  }
}

ZylQevErrorTypes ZylQevBSPTreeNode::FastKillSubTree(ZylQevBSPTreeNode*& ioNode) {
  if (IsNull(ioNode, "FromNode")) return kFailure;
  // Takes over the caller's reference without adding one and nulls the caller's pointer. The top
  // node dies on return unless it is held elsewhere.
  const Ref<ZylQevBSPTreeNode> top = Adopt(std::exchange(ioNode, nullptr));
  top->DropCaches();
  top->ReleaseDescendants(Survivors::kAreEmptied);
  return kSuccess;
}

void ZylQevBSPTreeNode::GetChildrenNodes(ZylQevBSPTreeNode*& oLeft, ZylQevBSPTreeNode*& oRight) const {
  oLeft = m_Left.get();
  oRight = m_Right.get();
}

// Any pointer other than the left child, even null or a stranger, yields the left child if there
// is one.
ZylQevBSPTreeNode* ZylQevBSPTreeNode::GetOtherChild(const ZylQevBSPTreeNode* iChild) const {
  return m_Left != iChild ? m_Left.get() : m_Right.get();
}

ZylQevBSPTreeNode* ZylQevBSPTreeNode::GetMother(MotherSide& oSide) const {
  // The side stays `kNoMother` if the mother no longer has this node in a slot, even though she is
  // still returned.
  oSide = kNoMother;
  if (m_Mother && m_Mother->m_Right == this) oSide = kRight;
  if (m_Mother && m_Mother->m_Left == this) oSide = kLeft;
  return m_Mother;
}

void ZylQevBSPTreeNode::SetChild(Ref<ZylQevBSPTreeNode>& ioSlot, Ref<ZylQevBSPTreeNode> iChild) {
  // The former child is held until the end, so its subtree is released only after the new child is
  // linked. This matters when the new child comes from inside the former one.
  const Ref<ZylQevBSPTreeNode> former = std::exchange(ioSlot, std::move(iChild));
  if (ioSlot) ioSlot->m_Mother = this;
  // The former child may outlive this node.
  if (former && former->m_Mother == this && former != m_Left && former != m_Right) former->m_Mother = nullptr;
}

void ZylQevBSPTreeNode::SetSubHyperplane(ZylQevBSPPolygon* iPolygon) {
  // This only warns; the polygon is stored all the same.
  if (iPolygon && IsALeaf()) PrintLine("ZylQevBSPTreeNode::SetSubHyperplane : i am a leaf !!!");
  StoreSubHyperplane(Share(iPolygon));
}

void ZylQevBSPTreeNode::StoreSubHyperplane(Ref<ZylQevBSPPolygon> iPolygon) {
  Store(&Caches::subHyperplane, std::move(iPolygon));
}

void ZylQevBSPTreeNode::StoreRegion(Ref<ZylQevBSPPolyhedron> iRegion) { Store(&Caches::region, std::move(iRegion)); }

template <class Object>
void ZylQevBSPTreeNode::Store(Ref<Object> Caches::* iSlot, Ref<Object> iObject) {
  // Clearing a slot must not allocate a record just to hold nulls.
  if (!iObject && !m_Caches) return;
  if (!m_Caches) m_Caches = std::make_unique<Caches>();
  (*m_Caches).*iSlot = std::move(iObject);
  // The record goes with its last entry, so nodes without caches pay only for the pointer.
  if (!m_Caches->subHyperplane && !m_Caches->region) DropCaches();
}

// Former children are replaced. The node's own region stays, since cutting a cell does not change
// the cell itself, but the cleared flag makes the next descent visit it.
void ZylQevBSPTreeNode::Branch(ZylQevBSPPlane* iPlane, MatterSide iBehind, MatterSide iInFront) {
  m_Plane = iPlane;
  m_MatterSide = kInternal;
  m_IsRegionUpToDate = false;
  m_IsVisuTracked = false;
  StoreSubHyperplane(nullptr);
  SetChild(m_Left, MakeRef<ZylQevBSPTreeNode>(iBehind));
  SetChild(m_Right, MakeRef<ZylQevBSPTreeNode>(iInFront));
}

ZylQevErrorTypes ZylQevBSPTreeNode::SetLeaf(MatterSide iSide) {
  if (!IsALeaf()) {
    // Descendants held elsewhere are emptied as well. The region of this node is kept, as its cell
    // is still the same.
    ReleaseDescendants(Survivors::kAreEmptied);
    m_Plane.reset();
    StoreSubHyperplane(nullptr);
  }
  m_MatterSide = iSide;
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPTreeNode::InvertSubTree() {
  ForEachNode(this, [](ZylQevBSPTreeNode& node) {
    const MatterSide side = node.m_MatterSide;
    // Internal nodes keep their value. Planes and regions need no update, because only the sides
    // are exchanged.
    node.m_MatterSide = side == kIn ? kOut : side == kOut ? kIn : side;
  });
  return kSuccess;
}

// Counts levels below this node: a leaf gives 0, a node with two leaves gives 1.
std::uint32_t ZylQevBSPTreeNode::GetLocalDepth() const {
  std::uint32_t deepest = 0;
  WalkStack<std::pair<const ZylQevBSPTreeNode*, std::uint32_t>> stack{{this, 0}};
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (node->m_Left) stack.emplace_back(node->m_Left.get(), depth + 1);
    if (node->m_Right) stack.emplace_back(node->m_Right.get(), depth + 1);
  }
  return deepest;
}

// Plane, sub-hyperplane and region are shared with the source, not cloned. Children and mother are
// left alone.
void ZylQevBSPTreeNode::CopyAttributeFrom(const ZylQevBSPTreeNode* iSource) {
  if (!iSource) return;
  m_MatterSide = iSource->m_MatterSide;
  m_IsRegionUpToDate = iSource->m_IsRegionUpToDate;
  m_IsSpatial = iSource->m_IsSpatial;
  m_Plane = iSource->m_Plane;
  StoreSubHyperplane(Share(iSource->GetSubHyperplane()));
  StoreRegion(Share(iSource->GetBoundaryPolyhedron()));
}

ZylQevErrorTypes ZylQevBSPTreeNode::FullyDuplicate(ZylQevBSPTreeNode*& ioCopy) const {
  // A node created here belongs to the caller; a node passed in is overwritten.
  if (!ioCopy) ioCopy = new ZylQevBSPTreeNode;
  return FullyDuplicate(*ioCopy);
}

ZylQevErrorTypes ZylQevBSPTreeNode::FullyDuplicate(ZylQevBSPTreeNode& oTarget) const {
  // The copy is finished before the target changes, since the target may be above or below the source.
  const auto top = MakeRef<ZylQevBSPTreeNode>();
  WalkStack<std::pair<const ZylQevBSPTreeNode*, ZylQevBSPTreeNode*>> stack{{this, top.get()}};
  while (!stack.empty()) {
    const auto [source, copy] = stack.back();
    stack.pop_back();
    copy->CopyAttributeFrom(source);
    for (const auto child : {&ZylQevBSPTreeNode::m_Left, &ZylQevBSPTreeNode::m_Right}) {
      if (!(source->*child)) continue;
      copy->SetChild(copy->*child, MakeRef<ZylQevBSPTreeNode>());
      stack.emplace_back((source->*child).get(), (copy->*child).get());
    }
  }
  oTarget.CopyAttributeFrom(top.get());
  // `SetChild` points the children at the target first, so when `top` dies it finds them held and
  // under another mother, and leaves them whole.
  oTarget.SetChild(oTarget.m_Left, top->m_Left);
  oTarget.SetChild(oTarget.m_Right, top->m_Right);
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPTreeNode::ComputeRegionAtNode(ZylQevBSPPolyhedron* iRootRegion,
                                                        ZylQevBSPObjectFactory* iFactory) {
  // Up to date without a region means that the cell is known to be empty.
  if (IsRegionAvailable() || (m_Mother && m_IsRegionUpToDate)) return kSuccess;

  // The path runs from this node up to the nearest ancestor with a region. If that is the
  // grandmother, she is split first, then the mother, and the loop ends at this node after two
  // splits.
  auto path = PathToNearestRegion(*this);
  if (!path.back()->IsRegionAvailable()) path.back()->SetBoundaryPolyhedron(iRootRegion);
  for (; path.back() != this; path.pop_back()) {
    ZylQevBSPTreeNode& ancestor = *path.back();
    // Ending here still returns `kSuccess`, so callers must check `IsRegionAvailable`. A root
    // without a region does not stop here but goes on to the split.
    if (!ancestor.IsRegionAvailable() && ancestor.m_Mother) break;  // An empty cell, like all below it.
    if (const auto error = SplitRegionOf(ancestor, iFactory)) {
      PrintLine("ZylQevBSPTreeNode::ComputeRegionAtNode : error in PolyhedronSplitter.Run()");
      return error;
    }
  }
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPTreeNode::CollectSpatialPartitionLeaves(ZylQevBSPTreeNode* iStart,
                                                                  std::vector<ZylQevBSPTreeNode*>& ioLeaves) {
  if (!iStart) return kFailure;
  WalkStack<ZylQevBSPTreeNode*> stack{iStart};
  while (!stack.empty()) {
    ZylQevBSPTreeNode* const node = stack.back();
    stack.pop_back();
    // A node that is not spatial ends its branch, so the cuts inside a cell are not searched.
    if (!node || !node->m_IsSpatial) continue;
    if (!node->IsASpatialPartitionLeaf()) {
      // The right child is pushed first so that the left one is taken first, the reverse of
      // `ForEachNode`.
      stack.push_back(node->m_Right.get());
      stack.push_back(node->m_Left.get());
    } else if (node->m_MatterSide != kOut) {
      // OUT cells are left out. The pointers carry no reference, so they are valid only while the
      // tree keeps the nodes.
      ioLeaves.push_back(node);
    }
  }
  return kSuccess;
}
