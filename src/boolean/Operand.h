#pragma once

#include <optional>
#include <span>

#include <zyl/boolean/ZylQevBSPPieceOfOperand.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevErrorTypes.h>

#include "boolean/CellStore.h"
#include "boolean/Fragments.h"
#include "boolean/Side.h"

namespace zyl {

/// Where the cell of a node lies with respect to a piece.
enum class Cover { kOutside, kInside, kPartial };

/// What a piece is within the cell of one node. Its surface there is all that does not lie on the cell's border.
struct OperandPart {
  Cover cover = Cover::kOutside;
  /// The intersection with the node's cell: of a convex piece itself, or else of a box around the piece.
  CellStore::Cell cell;
  /// The surface of a piece that is not convex.
  Ref<ZylQevBSPPolyhedron> surface;
};

/// A part, divided by the plane of its node.
struct Division {
  bool IsCrossing() const { return parts[kRear].cover == Cover::kPartial && parts[kFront].cover == Cover::kPartial; }

  BySide<OperandPart> parts;
  Ref<ZylQevBSPPolyhedron> coplanar;  ///< The faces in the plane, which go to neither part; null when there are none.
};

/// One piece on its way down a tree. The parts stay closed, so the cover of a child that the surface does not enter is
/// known exactly, without the regions of the tree's nodes. Parts are handles, valid as long as the cells in them.
///
/// One thread at a time. The piece and the planes that divide it are borrowed.
class Operand {
 public:
  explicit Operand(ZylQevBSPObjectFactory* factory) : m_Factory(factory) {}

  /// Takes the piece on at the start node of a tree. Below the root it may be just the surface within that cell.
  ZylQevErrorTypes Enter(const ZylQevBSPPieceOfOperand& piece, const ZylQevBSPTree& tree,
                         const ZylQevBSPTreeNode& start, OperandPart& oPart);

  /// Takes on a part of another operand, which is only read and must outlive this one.
  OperandPart Import(const Operand& source, const OperandPart& part);

  /// Keeps only these parts, which stay valid, and gives back the room of all the others. A part that covers its cell
  /// wholly or not at all keeps only its cover.
  void Compact(std::span<OperandPart> ioParts);

  /// Uses the part up. Its cover must be partial. The part on the side `coverOnly`, if the plane cuts one off there,
  /// tells only its cover, unless the piece is not convex: nothing below that side may need its cell. The side comes by
  /// reference: passed by value, its flag is written as a byte and read back in a word, which waits for the store.
  ZylQevErrorTypes Divide(const OperandPart& part, ZylQevBSPPlane& plane, Division& oDivision,
                          const std::optional<Side>& coverOnly = std::nullopt);

  Ref<ZylQevBSPPolyhedron> GetSurface(const OperandPart& part);

  CellStore& Cells() { return m_Cells; }
  const CellStore& Cells() const { return m_Cells; }

  /// Whether the piece is a complement, which holds all that is far away.
  bool IsUnbounded() const { return m_FarAway == Cover::kInside; }

 private:
  ZylQevErrorTypes Wrap(ZylQevBSPPolyhedron& surface, ZylMathBox box, OperandPart& oPart);
  ZylQevErrorTypes DivideSurface(const OperandPart& part, ZylQevBSPPlane& plane, Division& ioDivision);
  ZylQevErrorTypes FindCover(Ref<ZylQevBSPPolygon> witness, Ref<ZylQevBSPPolyhedron> surface, Cover& oCover) const;

  ZylQevBSPObjectFactory* m_Factory;
  CellStore m_Cells;
  Ref<ZylQevBSPPolyhedron> m_Box;     ///< Around a piece that is not convex.
  Cover m_FarAway = Cover::kOutside;  ///< The cover of what lies outside that box.
};

/// What a piece covers of the plane that has divided it, on either side.
class Section {
 public:
  /// All is borrowed. The surface of the piece must cross the plane or have a face in it.
  Section(const Operand& operand, const Division& division, const ZylQevBSPPlane& plane, ZylQevBSPTree& tree)
      : m_Operand(operand), m_Division(division), m_Plane(plane), m_Tree(tree) {}

  /// A box outside which nothing is covered, when there is one.
  std::optional<ZylMathBox> GetEnclosure() const;

  /// Selects from a polygon in the plane and in the node's cell, by what lies just off this side of the plane.
  ZylQevErrorTypes Select(ZylQevBSPPolygon& polygon, Side side, Keep keep, PolygonCutter& cutter, Fragments& oSelected);

 private:
  ZylQevErrorTypes BuildSubtree(Side side);

  const Operand& m_Operand;
  const Division& m_Division;
  const ZylQevBSPPlane& m_Plane;
  ZylQevBSPTree& m_Tree;

  // A side's part in a form to select with, made for the first polygon that needs it. The flags stand apart: an
  // optional list would have its inline room cleared at every node whose boundary the piece reaches.
  BySide<Bounds> m_Bounds;
  BySide<bool> m_HasBounds{};
  BySide<Ref<ZylQevBSPTreeNode>> m_Subtrees;
};

}  // namespace zyl
