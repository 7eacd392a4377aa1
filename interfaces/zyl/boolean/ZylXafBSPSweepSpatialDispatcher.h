#pragma once

#include <cstddef>
#include <unordered_map>

#include <tbb/concurrent_unordered_set.h>
#include <tbb/concurrent_vector.h>

#include <zyl/boolean/DispatcherElem.h>
#include <zyl/boolean/ZylQevBSPBooleanOperationType.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPObjectFactory;

/// Pushes operand pieces down a tree, level by level, without changing its solid. Tree and factory are borrowed.
class ZYL_API ZylXafBSPSweepSpatialDispatcher {
 public:
  using DispatcherElem = ZylXafBSPSweepSpatialDispatcherNS::DispatcherElem;
  using Elements = tbb::concurrent_vector<DispatcherElem>;
  using Pieces = tbb::concurrent_vector<ZylQevBSPPieceOfOperand>;
  using NodeSet = tbb::concurrent_unordered_set<ZylQevBSPTreeNode*>;

  explicit ZylXafBSPSweepSpatialDispatcher(ZylQevBSPTree* iTree);
  ZylXafBSPSweepSpatialDispatcher(const ZylXafBSPSweepSpatialDispatcher&) = default;
  ZylXafBSPSweepSpatialDispatcher& operator=(const ZylXafBSPSweepSpatialDispatcher&) = default;
  virtual ~ZylXafBSPSweepSpatialDispatcher() = default;

  /// With `kBoxOnly`, adds to `GetFiltrageResult` the spatial cells that the pieces' boxes may touch. With the type of
  /// a boolean, cuts the pieces by the node planes and replaces `GetResult`. A failure stops only the piece that met
  /// it, and the first one is answered. The last argument has no effect.
  ZylQevErrorTypes DispatchOBB(const Pieces& iPieces, ZylQevBSPBooleanOperationType iType, double iUnused);

  /// Compares the box with the box of the node's region, which must have been computed: true means "maybe".
  ZylQevErrorTypes IsIntersecting(const ZylMathOBB& iBox, ZylQevBSPTreeNode* iNode, bool& oIntersecting) const;

  /// The parts that reached a leaf which the boolean may change. Unless the dispatcher just splits polygons, a child
  /// that a part passed by is listed too, with that part: from the seventh level on, and at every level for an
  /// intersection, which must empty it.
  Elements& GetResult() { return m_Result; }
  const Elements& GetResult() const { return m_Result; }

  NodeSet& GetFiltrageResult() { return m_FiltrageResult; }

  /// Prints how many pieces the elements hold and how deep they lie.
  static void DumpStatOnDispatcher(const Elements& iElements);

  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// The two halves of a piece that is not convex become convex pieces when they pass the convexity check.
  void ReCheckConvexity(bool iRecheck) { m_RecheckConvexity = iRecheck; }

  /// A polygon that lies in a node's plane goes on with the half that it bounds.
  void SetJustSplitPolygons() { m_JustSplitPolygons = true; }

  /// The limits of `DoTreeMustGrow`.
  void SetMaxTreeDepth(std::size_t iDepth) { m_MaxTreeDepth = iDepth; }
  void SetMaxNbPolygonsInCell(std::size_t iCount) { m_MaxNbPolygonsInCell = iCount; }

  /// No operation consults these three.
  void SetKeepCoplanarPolygons() {}
  void SetOctreeRefinementOnly() {}
  void SetPlanesForDispatching(const std::unordered_map<ZylQevBSPPlane*, int>& /*iPlanes*/) {}

 protected:
  /// Whether the element's cell is shallow, crowded and large enough to be worth refining. No dispatch asks.
  virtual bool DoTreeMustGrow(const DispatcherElem& iElement) const;

 private:
  struct Outcome;

  ZylQevErrorTypes DispatchForLevel(const DispatcherElem& iElement, ZylQevBSPBooleanOperationType iType,
                                    Outcome& oOutcome);
  ZylQevErrorTypes DispatchBox(const ZylQevBSPPieceOfOperand& iPiece, ZylQevBSPTreeNode& iNode, Outcome& oOutcome);
  ZylQevErrorTypes DispatchPolyhedron(const ZylQevBSPPieceOfOperand& iPiece, const DispatcherElem& iElement,
                                      ZylQevBSPBooleanOperationType iType, Outcome& oOutcome) const;

  Elements m_Result;
  NodeSet m_FiltrageResult;
  ZylQevBSPTree* m_Tree;
  ZylQevBSPObjectFactory* m_Factory = nullptr;
  std::size_t m_MaxTreeDepth = 22;
  std::size_t m_MaxNbPolygonsInCell = 25;
  double m_MinRegionVolume;
  bool m_RecheckConvexity = false;
  bool m_JustSplitPolygons = false;
};
