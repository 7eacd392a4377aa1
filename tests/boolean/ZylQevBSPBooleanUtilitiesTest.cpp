/*
 * Checks how a node's region is placed inside or outside a set of pieces by testing points of the
 * node's polygon. The cases share one node and differ in their pieces, from which a return code, a
 * side and a console message are expected. One enclosing piece is enough for inside, even between
 * two that lie apart, and an empty list means outside.
 */
#include <vector>

#include <gtest/gtest.h>

#include <zyl/boolean/ZylQevBSPBooleanUtilities.h>

#include "support/Console.h"
#include "support/Solids.h"

namespace zyl::test {
namespace {

TEST(BooleanUtilities, TheFirstVertexOffThePiecesDecides) {
  // The node shows the unit square in the plane x = 1.
  const auto node = MakeRef<ZylQevBSPTreeNode>();
  node->SetVisuPolyhedron(MakeBox({1, 1, 1}, {2, 2, 2}));
  const auto piece = [](const Ref<ZylQevBSPPolyhedron>& polyhedron, ZylQevBSPConvexity convexity) {
    return ZylQevBSPPieceOfOperand(polyhedron.get(), convexity, {}, nullptr);
  };
  // Of the square's corners, three lie on this box's faces and just (1, 2, 2) is strictly inside,
  // so the answer has to come from that corner.
  const auto around = piece(MakeBox({0, 1, 1}, {3, 3, 3}), kConvex);
  const auto apart = piece(MakeBox({2, 0, 0}, {3, 3, 3}), kConvex);
  const auto bent =
      MakeVoxels({{0, 1, 1}, {1, 1, 1}, {0, 2, 1}, {1, 2, 1}, {0, 1, 2}, {1, 1, 2}, {0, 2, 2}, {1, 2, 2}, {2, 1, 1}});

  const struct {
    std::vector<ZylQevBSPPieceOfOperand> pieces;
    ZylQevErrorTypes code;
    MatterSide side;
  } cases[] = {
      {{around}, kSuccess, MatterSide::kIn},
      {{apart}, kSuccess, MatterSide::kOut},
      {{apart, around, apart}, kSuccess, MatterSide::kIn},
      {{}, kSuccess, MatterSide::kOut},
      {{piece(bent, kNotConvex)}, kSuccess, MatterSide::kIn},
      {{piece(MakeVoxels({{3, 3, 3}, {3, 2, 3}}), kNotConvex)}, kSuccess, MatterSide::kOut},
      {{piece(MakeBox({1, 0, 0}, {3, 3, 3}), kConvex)}, kCheckFailed, MatterSide::kUndetermined},
      {{piece(MakeBox({1, 0, 0}, {3, 3, 3}), kNotConvex)}, kCheckFailed, MatterSide::kUndetermined},
      {{piece(nullptr, kNotConvex)}, kFailure, MatterSide::kUndetermined},
  };
  for (const auto& [pieces, code, expected] : cases) {
    const CapturedConsole console;
    // Starts at a value that no case expects, so failing calls must write kUndetermined too.
    MatterSide side = MatterSide::kInternal;
    EXPECT_EQ(ZylQevBSPBooleanUtilities::ClassifyRegionByPointClassification(pieces, node.get(), side), code);
    EXPECT_EQ(side, expected);
    EXPECT_EQ(console.Contains(" : unable to classify !!!"), code == kCheckFailed);
  }
}

}  // namespace
}  // namespace zyl::test
