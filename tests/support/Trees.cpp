/*
 * Builds trees around known solids and compares a tree with the solid it should hold.
 * `MakeTreeInWorld` starts from a box tree, finds its IN leaf and lets `Graft` convert the solid
 * there. `SolidCases` supplies solids together with the convexity that `Graft` must be told.
 */
#include "support/Trees.h"

#include <gtest/gtest.h>

#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>

#include "support/Oracles.h"
#include "tree/Walk.h"

namespace zyl::test {

Ref<ZylQevBSPTree> MakeBoxTree(const ZylMathPoint& low, const ZylMathPoint& high, ZylQevBSPObjectFactory* factory) {
  return MakeRef<ZylQevBSPTree>(ZylMathOBB(ZylMathBox(low, high)), factory, MatterSide::kIn);
}

ZylQevBSPTreeNode* FirstInLeaf(const ZylQevBSPTree& tree) {
  return FindNode(tree.GetRootNode(), [](const auto& node) { return node.GetMatterSide() == MatterSide::kIn; });
}

void Graft(ZylQevBSPTree& tree, ZylQevBSPTreeNode* node, const Ref<ZylQevBSPPolyhedron>& solid, bool isConvex) {
  ZylQevBSPConvertPolyhedronToTreeOperator converter(*solid);
  converter.SetTree(&tree, node);
  converter.SetObjectFactory(tree.GetFactory());
  converter.SetInputConvexity(isConvex);
  converter.SetBuildVisu(true);
  EXPECT_EQ(converter.Run(), kSuccess);
}

Ref<ZylQevBSPTree> MakeTreeInWorld(const Ref<ZylQevBSPPolyhedron>& solid, bool isConvex,
                                   ZylQevBSPObjectFactory* factory) {
  auto tree = MakeRef<ZylQevBSPTree>(WorldBox(), factory, MatterSide::kIn);
  // The inside of the world box is still one IN leaf here, and it has room for any random solid.
  Graft(*tree, FirstInLeaf(*tree), solid, isConvex);
  return tree;
}

void ExpectHolds(const ZylQevBSPTree& tree, const Ref<ZylQevBSPPolyhedron>& solid) {
  constexpr int kNbSamples = 60;
  constexpr double kRounding = 1e-9;
  // The default seed makes every call test the same points.
  Random random;
  for (int i = 0; i < kNbSamples; ++i) {
    const ZylMathPoint point = RandomPoint(random);
    // A mismatch leaves this function at once, so the boundary is compared only after all samples
    // agree.
    ASSERT_EQ(tree.ClassifyPoint(point), Contains(solid, point) ? kTrue : kFalse);
  }
  const Ref<ZylQevBSPPolyhedron> boundary = VisibleBoundary(tree);
  EXPECT_NEAR(Volume(boundary, {-1, -2, -3}), Volume(solid), kRounding);
  EXPECT_NEAR(Area(boundary), Area(solid), kRounding);
}

std::vector<SolidCase> SolidCases(int nbOfEachKind) {
  Random random;
  std::vector<SolidCase> cases;
  for (int i = 0; i < nbOfEachKind; ++i) {
    for (const SolidKind kind : kSolidKinds) {
      // Rounds 1, 3, 5 and so on get a factory per solid. The case holds both, and as `solid` is
      // declared after `factory` it is destroyed first.
      std::shared_ptr<ZylQevBSPObjectFactory> factory(i % 2 ? ZylQevCreateObjectFactory(false) : nullptr);
      cases.push_back({factory, RandomSolid(kind, random, factory.get()), IsConvex(kind)});
    }
  }
  return cases;
}

}  // namespace zyl::test
