#pragma once

#include <memory>
#include <vector>

#include <zyl/tree/ZylQevBSPTree.h>

#include "support/Solids.h"

/// Trees for tests, and what is expected of any tree that holds a solid.
namespace zyl::test {

/// The tree of an axis-aligned box whose inside is IN.
Ref<ZylQevBSPTree> MakeBoxTree(const ZylMathPoint& low, const ZylMathPoint& high,
                               ZylQevBSPObjectFactory* factory = nullptr);

/// The first IN leaf in the order of a walk.
ZylQevBSPTreeNode* FirstInLeaf(const ZylQevBSPTree& tree);

/// Grows the solid, with its visible boundary, from a node of the tree.
void Graft(ZylQevBSPTree& tree, ZylQevBSPTreeNode* node, const Ref<ZylQevBSPPolyhedron>& solid, bool isConvex);

/// The solid, with its visible boundary, inside the tree of `WorldBox`.
Ref<ZylQevBSPTree> MakeTreeInWorld(const Ref<ZylQevBSPPolyhedron>& solid, bool isConvex,
                                   ZylQevBSPObjectFactory* factory = nullptr);

/// Expects that the tree classifies random points as the solid does, and shows a boundary of its volume and area.
void ExpectHolds(const ZylQevBSPTree& tree, const Ref<ZylQevBSPPolyhedron>& solid);

/// A random solid, and the factory that made it, if any.
struct SolidCase {
  std::shared_ptr<ZylQevBSPObjectFactory> factory;
  Ref<ZylQevBSPPolyhedron> solid;
  bool isConvex;
};

/// So many solids of each kind, every other one from a factory; the same at each call.
std::vector<SolidCase> SolidCases(int nbOfEachKind);

}  // namespace zyl::test
