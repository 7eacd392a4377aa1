#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <span>
#include <unordered_set>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>
#include <tbb/concurrent_vector.h>

#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

class ZylQevBSPObjectFactory;
class ZylQevBSPPoint;
class ZylQevBSPVisuCallback;
class ZylQevPerfo;

/// A solid as an exact BSP tree within a box, which is the root's region.
///
/// Walks visit a node before its children and the right subtree before the left one; a null start means the root. Any
/// number of threads may read a tree that nobody changes.
class ZYL_API ZylQevBSPTree : public zyl::RefCounted<ZylQevBSPTree> {
 public:
  /// Sees a node before its children are read, so it may change them. Setting the flag ends the walk.
  using NodeVisitor = std::function<void(ZylQevBSPTreeNode*, bool&)>;
  /// Sees each internal node of a descent with the point's side, and each leaf with `kUndecided`.
  using DescentVisitor = std::function<void(const ZylQevBSPTreeNode*, const ZylQevExtendedBool&)>;
  using Polyhedra = std::vector<ZylQevBSPPolyhedron*>;

  /// A tree without root. The factory is borrowed and may be null.
  explicit ZylQevBSPTree(ZylQevBSPObjectFactory* iFactory = nullptr) : m_Factory(iFactory) {}
  /// The tree of a box: a chain of six nodes, each with an OUT leaf outside its face, down to a leaf of the given side.
  ZylQevBSPTree(const ZylMathOBB& iBox, ZylQevBSPObjectFactory* iFactory, ZylQevBSPTreeNode::MatterSide iInnerSide);
  ZylQevBSPTree(const ZylQevBSPTree&) = delete;
  ZylQevBSPTree& operator=(const ZylQevBSPTree&) = delete;

  ZylQevBSPTreeNode* GetRootNode() const { return m_Root.get(); }
  void SetRootNode(ZylQevBSPTreeNode* iNode) { m_Root = iNode; }
  /// The root, which is made, of undetermined side, when there is none.
  ZylQevBSPTreeNode* BuildRootNode();

  ZylQevBSPObjectFactory* GetFactory() const { return m_Factory; }
  /// The spy is borrowed, and only carried for the operators that work on the tree.
  ZylQevPerfo* GetPerfoSpy() const { return m_Spy; }
  void SetPerfoSpy(ZylQevPerfo* iSpy) { m_Spy = iSpy; }

  const ZylMathOBB& GetOBB() const;
  ZylMathBox GetAABoundingBox() const { return GetOBB().GetBox(); }
  /// The root's region, lent.
  ZylQevBSPPolyhedron* GetOBBAsPolyhedron() const { return m_Root ? m_Root->GetBoundaryPolyhedron() : nullptr; }
  /// Drops all regions and gives the root that of the new box.
  void SetOBB(const ZylMathOBB& iBox);
  /// Drops all regions and gives the root this convex one, or none. The box around it is fitted on first request.
  void SetOBBAsPolyhedron(ZylQevBSPPolyhedron* iPolyhedron);

  /// Drops every region and sub-hyperplane, the root's included.
  void InvalidateAllRegions();
  std::uint8_t AreNodesRegionsUpToDate() const;
  /// Computes what is not up to date. This also removes nodes that split nothing and merges leaves of one side.
  ZylQevErrorTypes ComputeAllRegionOfTree();

  /// These compute all regions, then hand out those below `iStart` with one reference each for the caller: of the IN
  /// leaves, of the OUT leaves, of all nodes, or appended to three lists by kind.
  Polyhedra GatherRegionForAllInternalLeafs(ZylQevErrorTypes& oError, ZylQevBSPTreeNode* iStart = nullptr);
  Polyhedra GatherRegionForAllOutLeaves(ZylQevErrorTypes& oError, ZylQevBSPTreeNode* iStart = nullptr);
  Polyhedra GatherRegionForAllNodes(ZylQevErrorTypes& oError, ZylQevBSPTreeNode* iStart = nullptr);
  ZylQevErrorTypes GatherRegionForAllNodes(ZylQevBSPTreeNode* iStart, Polyhedra& ioInLeaves, Polyhedra& ioOutLeaves,
                                           Polyhedra& ioInternalNodes);

  void IterateOverNodeAndCallFunction(const NodeVisitor& iVisitor, ZylQevBSPTreeNode* iStart = nullptr) const;

  /// `kTrue` inside the material, `kFalse` outside, `kUndefined` on its boundary, `kUndecided` when no leaf is reached.
  /// `iFast` chooses the fast side predicate. The visitor may be empty.
  ZylQevExtendedBool ClassifyPoint(const ZylQevBSPPoint* iPoint, bool iFast = false,
                                   const DescentVisitor& iVisitor = {}) const;
  ZylQevExtendedBool ClassifyPoint(const ZylMathPoint& iPoint, bool iFast = false,
                                   const DescentVisitor& iVisitor = {}) const;

  std::uint32_t GetNbNodes() const;
  /// The number of nodes that carry a region.
  std::uint64_t GetNbPolyhedralRegions() const;
  std::uint32_t GetDepth() const { return m_Root ? m_Root->GetLocalDepth() : 0; }
  /// Whether no leaf is IN.
  bool IsEmpty() const;

  /// Appends the visu polyhedra of the subtree, without references.
  ZylQevErrorTypes CollectVisuPolygon(Polyhedra& ioPolyhedra, ZylQevBSPTreeNode* iStart = nullptr) const;
  /// Not supported: the boundary is what `CollectVisuPolygon` gathers.
  ZylQevErrorTypes BuildBoundaryRepresentation(Polyhedra&) const { return zyl::kNotSupported; }

  /// Exchanges IN and OUT. Fails without root.
  ZylQevErrorTypes Invert();

  /// Replaces each node whose children are leaves of one side by such a leaf, then its mother, and so on upwards; nodes
  /// of the spatial partition stay. Candidates, when given, replace the search below `iStart`. Calls that work under
  /// different spatial nodes may run at the same time.
  ZylQevErrorTypes SimplifySameMatterSideLeaves(ZylQevBSPTreeNode* iStart = nullptr,
                                                const std::unordered_set<ZylQevBSPTreeNode*>* iCandidates = nullptr);

  bool DoTreeContainSpatialNodes() const { return m_ContainsSpatialNodes; }
  /// Whatever the flag, also starts to count booleans for each spatial-partition leaf that is new to the tree.
  void SetTreeContainSpatialNodes(bool iContainsSpatialNodes);

  /// Counts one more boolean for each impacted spatial-partition leaf, and rebuilds from their visible boundary the
  /// child subtrees of those whose count passes `iNbSteps`, unless their boundary is stale. Answers `kNotFound` for a
  /// leaf that has no count.
  ZylQevErrorTypes RebuildOldTreeNode(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves,
                                      std::size_t iNbSteps);
  /// The booleans that reached these spatial-partition leaves changed their subtrees without keeping the visible
  /// boundary current, so no rebuild may start from it until the whole boundary is computed anew. Any thread.
  void SetBoundaryStale(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves);
  /// The whole visible boundary has been computed anew.
  void SetBoundaryCurrent();

  /// Halves the two cells of each impacted spatial-partition leaf whose subtree has grown too deep for the pieces that
  /// cross it, across the longest side, by cutting the subtree along the plane: subtrees on one side move whole to that
  /// half, and only the nodes whose cells the plane crosses are divided. The material stays exactly the same; the two
  /// halvings become spatial-partition leaves in place of the impacted one. Needs current visible boundaries. The
  /// callback, when given, hears of the visible polygons that are replaced by their fragments.
  /// Calls for leaves in different subtrees, each subtree in the hands of one thread, may run at the same time.
  void RefineBusySpatialLeaves(const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves,
                               ZylQevBSPVisuCallback* iCallback);

  /// Up to how many nodes a boolean has grown below a spatial-partition leaf, and how many its walk went through there.
  struct Growth {
    const ZylQevBSPTreeNode* spatialLeaf = nullptr;
    std::uint32_t nbNodes = 0;
    std::uint32_t nbVisits = 0;
  };

  /// Tells the spatial-partition leaves how much booleans have grown them, so that a leaf can tell without counting
  /// that its subtree is still below the size at which it is halved, and how much of it their walks went through.
  /// Any thread.
  void NoteGrowth(std::span<const Growth> iGrowth);

  /// The estimate of a spatial-partition leaf that no boolean has reached: a piece that reaches it first cuts the
  /// solid that the stock starts with, and blossoms there more than anywhere else.
  static constexpr std::uint64_t kUnwalked = std::numeric_limits<std::uint64_t>::max();

  /// What the next boolean is likely to walk through below each node, in nodes: for a spatial-partition leaf, what
  /// the booleans' walks went through there on average, the nodes that a half was made with, or `kUnwalked`; 0 for
  /// any other node. Any thread.
  void EstimateWalks(std::span<const ZylQevBSPTreeNode* const> iNodes, std::span<std::uint64_t> oWalks);

  /// Draws a small tree on the console.
  void Dump() const;

 protected:
  friend class zyl::RefCounted<ZylQevBSPTree>;
  virtual ~ZylQevBSPTree();

 private:
  friend class ZylQevBSPRecomputeTreeOpe;

  /// The leaf is held, so that it stays safe to look at, and its address its own, after a boolean has cut it off.
  struct SpatialLeaf {
    zyl::Ref<ZylQevBSPTreeNode> node;
    std::uint64_t booleansSinceRebuild = 0;
    bool isBoundaryStale = false;
    std::uint32_t booleans = 0;
    std::uint32_t booleansSinceCount = 0;
    /// The size of the subtree when the cell was made, which a refinement must outgrow before it repays.
    std::uint32_t nodesAtStart = 0;
    /// The size of the subtree at its latest count, 0 until then, and the nodes grown since: only booleans grow it, so
    /// it holds at most their sum.
    std::uint32_t nodesAtCount = 0;
    std::uint32_t grownSinceCount = 0;
    /// The nodes that the booleans' walks have gone through below the leaf since it was made.
    std::uint64_t visits = 0;
    /// The cell is a half of a cell that was busy, where pieces are likely to keep arriving.
    bool isHalf = false;
  };

  ZylQevBSPTreeNode* StartOrRoot(ZylQevBSPTreeNode* iStart) const { return iStart ? iStart : m_Root.get(); }
  /// Answers the inner leaf.
  ZylQevBSPTreeNode& InitRegionAndHyperplanesForBoxTree(ZylQevBSPPolyhedron& iBox);
  void FillSpatialTreeNodesSet();
  void ForgetDetachedSpatialLeaves();
  /// Counts one more boolean for each impacted spatial-partition leaf, and answers those that are due for halving.
  std::vector<ZylQevBSPTreeNode*> FindBusySpatialLeaves(
      const tbb::concurrent_vector<ZylQevBSPTreeNode*>& iImpactedLeaves);
  Polyhedra GatherRegionForAllLeaves(ZylQevErrorTypes& oError, ZylQevBSPTreeNode::MatterSide iSide,
                                     ZylQevBSPTreeNode* iStart);

  zyl::Ref<ZylQevBSPTreeNode> m_Root;
  ZylQevBSPObjectFactory* m_Factory;
  ZylQevPerfo* m_Spy = nullptr;

  // Most trees are thrown away without anyone asking for their box, so the fit waits for the first reader.
  mutable std::mutex m_BoxMutex;
  mutable zyl::Ref<ZylQevBSPPolyhedron> m_PolyhedronToFit;
  mutable ZylMathOBB m_Box;

  bool m_ContainsSpatialNodes = false;
  /// Cells merged on several threads halve at the same time, each in its own subtree; they share only this table.
  std::mutex m_SpatialLeavesMutex;
  boost::unordered_flat_map<const ZylQevBSPTreeNode*, SpatialLeaf> m_SpatialLeaves;
};
