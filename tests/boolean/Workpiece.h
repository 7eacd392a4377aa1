/*
 * Sets up a tree to run booleans on and the means to check the result against a model. A Workpiece
 * owns the factory, the tree and the settings; Prepare copies the settings into a fresh operator,
 * and Apply and Probe run one on a piece. While isReplayed is set, the operator reports to the
 * Replay, whose set of polygons can then be compared with the one read from the tree. Combine
 * gives the expected answer for a single point.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>

#include "support/Oracles.h"
#include "support/Solids.h"

namespace zyl::test {

using Operation = ZylQevErrorTypes (ZylQevBSPBooleanOperator::*)(unsigned char, ZylQevBSPPlaneSelector*);

inline constexpr Operation kUnite = &ZylQevBSPBooleanOperator::RunUnion;
inline constexpr Operation kSubtract = &ZylQevBSPBooleanOperator::RunSubstract;
inline constexpr Operation kIntersect = &ZylQevBSPBooleanOperator::RunIntersection;
inline constexpr Operation kProbe = &ZylQevBSPBooleanOperator::RunIntersectionNoModification;

/// What a boolean makes of one point.
inline bool Combine(Operation operation, bool inSolid, bool inPiece) {
  // The comparison binds tighter than the conjunction: an intersection needs the point in the
  // piece, a subtraction needs it outside.
  return operation == kUnite ? inSolid || inPiece : inSolid && inPiece == (operation == kIntersect);
}

/// A box of the integer grid, within the cube of the random solids.
inline Ref<ZylQevBSPPolyhedron> RandomGridBox(Random& random, ZylQevBSPObjectFactory* factory = nullptr) {
  ZylMathPoint low;
  ZylMathPoint high;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // The high end lies between first + 1 and kSolidSize, so the box has a thickness of at least 1
    // on each axis, even when first is kSolidSize - 1.
    const std::size_t first = random() % kSolidSize;
    low[axis] = static_cast<double>(first);
    high[axis] = static_cast<double>(first + 1 + random() % (kSolidSize - first));
  }
  return MakeBox(low, high, factory);
}

// Zero is free to mean no partition, since Subdivide refuses it as a ratio.
inline constexpr double kNoPartition = 0;
/// The ratio that cuts a workpiece along the integer grid.
inline constexpr double kUnitCells = 0.2;

/// Keeps the set of visible polygons from the notifications alone.
class Replay : public ZylQevBSPVisuCallback {
 public:
  void OnVisuPolygonsAdded(const std::vector<ZylQevBSPPolygon*>& polygons) override {
    const std::lock_guard lock(m_Mutex);
    for (ZylQevBSPPolygon* polygon : polygons) EXPECT_TRUE(shown.insert(polygon).second);
    ++nbCalls;
  }
  // Takes no lock itself: the call it forwards to locks the mutex, which is not recursive.
  void OnVisuPolygonRemoved(ZylQevBSPPolygon* polygon) override { OnVisuPolygonsRemoved({polygon}); }
  void OnVisuPolygonsRemoved(const std::vector<ZylQevBSPPolygon*>& polygons) override {
    const std::lock_guard lock(m_Mutex);
    for (ZylQevBSPPolygon* polygon : polygons) EXPECT_EQ(shown.erase(polygon), 1u);
    ++nbCalls;
  }

  // Bare pointers that serve as identities. A polygon added twice, or removed without having been
  // shown, fails the test at once.
  std::set<ZylQevBSPPolygon*> shown;
  std::size_t nbCalls = 0;

 private:
  std::mutex m_Mutex;
};

/// A tree that starts empty, in a box around the random solids, and the settings of the booleans on it.
struct Workpiece {
  explicit Workpiece(double cellRatio = kNoPartition) {
    const bool isPartitioned = cellRatio != kNoPartition;
    ZylQevBSPTreeNode* inner = tree->GetRootNode();
    // The left children lead through the sides of the box to the leaf inside them. These nodes are
    // flagged too, so that with a partition the flagged nodes form one connected top of the tree.
    for (; !inner->IsALeaf(); inner = inner->GetLeftChild()) inner->SetSpatialPartionFlag(isPartitioned);
    inner->SetMatterSide(MatterSide::kOut);
    if (!isPartitioned) return;
    // The box is 8 wide, so kUnitCells sets a limit of 1.6 and the sides go 8, 4, 2, 1, which
    // makes 512 cells.
    EXPECT_EQ(ZylWoxSDEDBSPSpatialPartition(inner, factory.get(), box).Subdivide(cellRatio), kSuccess);
    tree->SetTreeContainSpatialNodes(true);
  }

  // The fields are read here, so a change to one of them reaches only the operators prepared
  // afterwards.
  ZylQevBSPBooleanOperator Prepare(const Ref<ZylQevBSPPolyhedron>& piece, bool isConvex = true) {
    ZylQevBSPBooleanOperator boolean;
    boolean.SetObjectFactory(factory.get());
    boolean.SetVisuCallback(isReplayed ? &replay : nullptr);
    boolean.SetRebuildNbSteps(rebuildSteps);
    boolean.SetFirstOperand(tree.get(), nullptr, nullptr);
    EXPECT_EQ(boolean.SetSecondOperand(piece.get(), nullptr, isConvex, nullptr), kSuccess);
    return boolean;
  }

  void Apply(Operation operation, const Ref<ZylQevBSPPolyhedron>& piece, bool isConvex = true) {
    EXPECT_EQ((Prepare(piece, isConvex).*operation)(simplify, nullptr), kSuccess);
  }

  /// The boundary of the intersection with the piece.
  Ref<ZylQevBSPPolyhedron> Probe(const Ref<ZylQevBSPPolyhedron>& piece, bool isConvex = true) {
    ZylQevBSPBooleanOperator boolean = Prepare(piece, isConvex);
    EXPECT_EQ(boolean.RunIntersectionNoModification(simplify, nullptr), kSuccess);
    auto boundary = MakeRef<ZylQevBSPPolyhedron>();
    boundary->AddPolygons(boolean.GetResultIntersection());
    return boundary;
  }

  Ref<ZylQevBSPPolyhedron> Boundary() const { return VisibleBoundary(*tree); }

  std::set<ZylQevBSPPolygon*> ShownPolygons() const {
    const Ref<ZylQevBSPPolyhedron> boundary = Boundary();
    return {boundary->GetBeginPolygonIterator(), boundary->GetEndPolygonIterator()};
  }

  // Declared before the tree, whose initializer reads it.
  const ZylMathBox box{{-2, -2, -2}, {6, 6, 6}};
  const std::unique_ptr<ZylQevBSPObjectFactory> factory{ZylQevCreateObjectFactory(false)};
  const Ref<ZylQevBSPTree> tree = MakeRef<ZylQevBSPTree>(ZylMathOBB(box), nullptr, MatterSide::kIn);
  Replay replay;
  bool isReplayed = true;
  bool simplify = true;
  std::size_t rebuildSteps = 0;
};

}  // namespace zyl::test
