#pragma once

#include <array>
#include <cstdint>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tree/ZylQevBSPTree.h>

/// The values of a piece's `nonConvex` flag. Any other value means `kNotConvex` too.
enum ZylQevBSPConvexity : std::uint32_t { kConvex = 0, kNotConvex = 1 };

/// One solid of a boolean's second operand. A value: every copy holds its own references.
struct ZylQevBSPPieceOfOperand {
  /// Room for the host, which follows the piece and which the library never reads.
  struct Reserved {
    std::uint64_t integer = 0;
    std::array<double, 6> values{};
    double last = -1;
  };

  /// Takes a reference on the polyhedron and on the tree; either may be null.
  ZylQevBSPPieceOfOperand(ZylQevBSPPolyhedron* iPolyhedron, std::uint32_t iNonConvex, const ZylMathOBB& iBox,
                          ZylQevBSPTree* iTree)
      : box(iBox), polyhedron(iPolyhedron), nonConvex(iNonConvex), tree(iTree) {}

  ZylMathOBB box;  ///< Holds the polyhedron. A piece cut from another keeps the box of the whole.
  zyl::Ref<ZylQevBSPPolyhedron> polyhedron;
  std::uint32_t nonConvex;
  zyl::Ref<ZylQevBSPTree> tree;  ///< The same solid as a tree, when its maker has one. No boolean needs it.
  Reserved reserved;
};
