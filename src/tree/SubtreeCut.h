#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "tree/split/PolygonCutter.h"

namespace zyl {

/// Cuts a subtree along a plane into two subtrees, one behind it and one in front, that hold the same material on their
/// side as the old one. Only the nodes whose cell the plane crosses are divided, each into a new node on every side
/// where its plane still splits something, with its visible polygons, sub-hyperplane and region cut too; a subtree
/// whose cell lies on one side goes whole to that side, moved and not copied. The work is in proportion to the nodes
/// divided, not to the size of the subtree or of its boundary.
///
/// `Run` only reads the old subtree and builds the new nodes apart, so that cuts of different subtrees may run on
/// different threads and a failure leaves the tree as it was. `Graft` then hangs the moved subtrees under the new nodes
/// and cannot fail; the old subtree must be let go after it. One thread at a time.
class SubtreeCut {
 public:
  /// Both are borrowed and must outlive the cut; the factory may be null.
  SubtreeCut(ZylQevBSPPlane& plane, ZylQevBSPObjectFactory* factory)
      : m_Plane(plane), m_Factory(factory), m_Cutter(factory) {}

  /// `region` is the cell of `top`, which the plane must cross, and `section` the plane within it. Fails when a region
  /// cannot be split, or when a visible polygon lies in the plane, where neither side could show it.
  [[nodiscard]] ZylQevErrorTypes Run(ZylQevBSPTreeNode& top, ZylQevBSPPolyhedron& region, ZylQevBSPPolygon& section);

  /// Hangs the moved subtrees under the new nodes and answers the tops of the two sides, behind first. Once only.
  std::array<Ref<ZylQevBSPTreeNode>, 2> Graft();

  /// The visible polygons that the plane crossed, which live as long as the old subtree, and their pieces, which show
  /// the same boundary. Every other visible polygon stays as it was, on a moved node or on the node that took over from
  /// its own.
  const std::vector<ZylQevBSPPolygon*>& GetCutPolygons() const { return m_CutPolygons; }
  const std::vector<ZylQevBSPPolygon*>& GetPieces() const { return m_Pieces; }

  /// The old nodes that the plane crossed, each of which gave way to one or two new ones.
  std::uint32_t GetNbDividedNodes() const { return m_NbDivided; }

  /// Which sides of the plane a convex cell reaches with its inside: `kBoth` when the plane crosses it, `kNone` when it
  /// is empty, `kUnknown` until it is known.
  enum class Reach : std::uint8_t { kBehind, kInFront, kBoth, kNone, kUnknown };

 private:
  /// Where a node goes on one side: under a new mother, as its left (0) or right (1) child, or without mother as the
  /// top of side `child`.
  struct Slot {
    ZylQevBSPTreeNode* mother;
    int child;
  };
  using Slots = std::array<Slot, 2>;

  /// A node whose cell the plane crosses, with that cell (null for a leaf, which needs none) and the plane within it.
  struct Crossed {
    ZylQevBSPTreeNode* node;
    Ref<ZylQevBSPPolyhedron> region;
    Ref<ZylQevBSPPolygon> section;
    Slots slots;
  };

  /// The new nodes that stand for an old one on each side, or null where it does not stay.
  using Halves = std::array<ZylQevBSPTreeNode*, 2>;

  /// What the cut makes of the two children of a node that it crosses: their regions only where they are needed.
  struct Children {
    std::array<ZylQevBSPTreeNode*, 2> nodes{};
    std::array<Reach, 2> reaches{Reach::kBoth, Reach::kBoth};
    std::array<Ref<ZylQevBSPPolygon>, 2> sections;
    std::array<Ref<ZylQevBSPPolyhedron>, 2> regions;
  };

  struct Move {
    Slot slot;
    Ref<ZylQevBSPTreeNode> subtree;
  };

  ZylQevErrorTypes Divide(const Crossed& crossed, std::vector<Crossed>& ioStack);
  ZylQevErrorTypes PlaceChildren(const Crossed& crossed, Children& ioChildren);
  /// Makes the node's new nodes on the sides where it stays, in its slots there.
  Halves Stay(const ZylQevBSPTreeNode& node, const Children& children, const Slots& slots);
  /// Sends each child down the cut, to the side where it lies or to the new nodes.
  ZylQevErrorTypes HandOn(const Children& children, const Halves& halves, const Slots& slots,
                          std::vector<Crossed>& ioStack);
  ZylQevErrorTypes DivideLeaf(const Crossed& crossed);
  /// Gives the new nodes (null where the node has none) their share of the old one's visible polygons.
  ZylQevErrorTypes DealShown(const ZylQevBSPTreeNode& node, const Halves& halves);
  /// The same for the sub-hyperplane and the region that the old node keeps, if any.
  ZylQevErrorTypes DealCaches(const ZylQevBSPTreeNode& node, const Halves& halves);

  void Put(const Slot& slot, const Ref<ZylQevBSPTreeNode>& node);

  ZylQevBSPPlane& m_Plane;
  ZylQevBSPObjectFactory* m_Factory;
  PolygonCutter m_Cutter;
  /// The sections only guide the cut and die with it, so their corners are not interned.
  PolygonCutter m_SectionCutter{nullptr};
  std::array<Ref<ZylQevBSPTreeNode>, 2> m_Tops;
  std::vector<Move> m_Moves;
  std::vector<std::pair<ZylQevBSPTreeNode*, Ref<ZylQevBSPPolygon>>> m_SubHyperplanes;
  std::vector<ZylQevBSPPolygon*> m_CutPolygons;
  std::vector<ZylQevBSPPolygon*> m_Pieces;
  std::uint32_t m_NbDivided = 0;
};

}  // namespace zyl
