#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <tbb/concurrent_unordered_set.h>
#include <tbb/concurrent_vector.h>

#include <zyl/boolean/DispatcherElem.h>
#include <zyl/boolean/ZylQevBSPBooleanOperationType.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPObjectFactory;
class ZylQevBSPPlaneSelector;
class ZylQevBSPVisuCallback;
class ZylQevPerfo;

namespace zyl {
struct IntersectionReport;
struct MergeOutcome;
}  // namespace zyl

/// Merges operand pieces into a tree, in place and exactly, and keeps the visible boundary of its nodes current. The
/// cost follows what the pieces touch, not the size of the tree. The tree's spatial partition is never removed.
///
/// Tree, factory, spy, selector and callbacks are borrowed. One thread calls the operator; the callbacks may be called
/// from several at once. After a failure the tree is valid, but may hold only a part of the result.
class ZYL_API ZylQevBSPBooleanOperator {
 public:
  using Elements = tbb::concurrent_vector<ZylXafBSPSweepSpatialDispatcherNS::DispatcherElem>;
  using Polygons = tbb::concurrent_vector<std::pair<ZylQevBSPPolygon*, char>>;
  using NodeSet = tbb::concurrent_unordered_set<ZylQevBSPTreeNode*>;
  using NodeList = tbb::concurrent_vector<ZylQevBSPTreeNode*>;

  class ClassificationCallBack {
   public:
    virtual ~ClassificationCallBack() = default;

    /// The surface of a piece, `iPiece`, passes by `iChild` without touching its mother's plane with a face. `iSide` is
    /// IN when the child's cell lies inside the piece, else OUT.
    virtual void OnChildClassified(ZylQevBSPTreeNode* iChild, ZylQevBSPPolyhedron* iPiece,
                                   ZylQevBSPTreeNode::MatterSide iSide) = 0;
  };

  ZylQevBSPBooleanOperator() = default;
  ZylQevBSPBooleanOperator(const ZylQevBSPBooleanOperator&) = default;
  ZylQevBSPBooleanOperator& operator=(const ZylQevBSPBooleanOperator&) = default;
  virtual ~ZylQevBSPBooleanOperator() = default;

  /// The pieces enter at `iStartNode`, or at the root when it is null. `iSecondNode` has no effect.
  void SetFirstOperand(ZylQevBSPTree* iTree, ZylQevBSPTreeNode* iStartNode, ZylQevBSPTreeNode* iSecondNode);

  /// The operand is the union of all pieces, each taken inside the cell of its element's node. The elements' subtrees
  /// must not overlap. A run on more than one piece turns the update of the visible boundary off for good. `iFlag` has
  /// no effect.
  ZylQevErrorTypes SetSecondOperand(Elements&& iElements, bool iFlag);

  /// One piece, which enters at the start node set so far. `iTree` and `iBox` may be null.
  ZylQevErrorTypes SetSecondOperand(ZylQevBSPPolyhedron* ipBRep, ZylQevBSPTree* iTree, bool iIsConvex,
                                    const ZylMathOBB* iBox);

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }
  void SetPerfoSpy(ZylQevPerfo* iSpy) { m_Spy = iSpy; }
  void SetVisuCallback(ZylQevBSPVisuCallback* iCallback) { m_VisuCallback = iCallback; }
  void SetClassificationCallback(ClassificationCallBack* iCallback) { m_ClassificationCallback = iCallback; }
  void SetUpdateVisu(bool iUpdate) { m_UpdateVisu = iUpdate; }
  void SetDisableUpdateVisu() { m_UpdateVisu = false; }

  /// A union no longer widens the tree's box for a piece that sticks out of it.
  void DisableOBBInclusionTest() { m_IsOBBInclusionTestDisabled = true; }

  /// A spatial leaf has its subtrees rebuilt from their visible boundary by the run that reaches it after `iSteps`
  /// others. Never when `iSteps` is 0 or the visible boundary is not kept current, nor a subtree whose boundary an
  /// earlier run left stale.
  void SetRebuildNbSteps(std::size_t iSteps) { m_RebuildSteps = iSteps; }

  /// No operation consults these two.
  void SetEnableDebug(bool /*iDebug*/) {}
  void SetProtoPolyhedronBoolean() {}

  /// With `iSimplify`, a run on one piece merges the sibling leaves of one side that it leaves behind, and removes
  /// nodes whose faces it has cut away. `iSelector`, which may be null, orders the faces of a convex piece where they
  /// become nodes; their own order is best when it starts with those that later pieces will leave standing.
  ZylQevErrorTypes RunIntersection(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector);
  ZylQevErrorTypes RunUnion(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector);
  ZylQevErrorTypes RunSubstract(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector);

  /// Changes nothing, and adds to `GetResultIntersection` and `GetImpactedSpatialLeaves`.
  ZylQevErrorTypes RunIntersectionNoModification(unsigned char iSimplify, ZylQevBSPPlaneSelector* iSelector);

  /// The boundary of the intersections, each polygon with its orientation. The operator holds the polygons and releases
  /// them when it dies: take a reference to keep one longer.
  const Polygons& GetResultIntersection() const { return m_ResultPolygons; }

  /// The spatial leaves in which those polygons lie.
  const NodeSet& GetImpactedSpatialLeaves() const { return m_ImpactedSpatialLeaves; }

  /// The spatial leaves that the surface of the pieces passed through in the last run, of whatever kind.
  const NodeList& GetImpactedSpatialNodes() const { return m_ImpactedSpatialNodes; }

 private:
  ZylQevErrorTypes RunBooleanOperation(ZylQevBSPBooleanOperationType iType, bool iSimplify,
                                       ZylQevBSPPlaneSelector* iSelector);
  void UpdateTreeOBB();
  ZylQevErrorTypes FinishRun(const zyl::MergeOutcome& iOutcome, bool iSimplify, std::size_t iNbPieces);
  void KeepReport(const zyl::IntersectionReport& iReport);

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  ZylQevBSPTree* m_BSP = nullptr;
  ZylQevBSPTreeNode* m_StartNode = nullptr;
  Elements m_Elements;

  Polygons m_ResultPolygons;
  std::vector<zyl::Ref<ZylQevBSPPolygon>> m_HeldPolygons;
  NodeSet m_ImpactedSpatialLeaves;
  NodeList m_ImpactedSpatialNodes;

  ZylQevPerfo* m_Spy = nullptr;
  ClassificationCallBack* m_ClassificationCallback = nullptr;
  ZylQevBSPVisuCallback* m_VisuCallback = nullptr;
  bool m_IsOBBInclusionTestDisabled = false;
  bool m_UpdateVisu = true;
  std::size_t m_RebuildSteps = 0;
};
