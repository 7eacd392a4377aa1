#include "boolean/Operand.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include "platform/system/Messages.h"
#include "tree/Walk.h"

namespace zyl {
namespace {

/// The room between a surface and the box around it, relative to their coordinates: far more than any rounding.
constexpr double kRelativeClearance = 1e-9;

struct SplitSurface {
  BySide<Ref<ZylQevBSPPolyhedron>> parts;
  Ref<ZylQevBSPPolyhedron> coplanar;
};

ZylQevErrorTypes Split(ZylQevBSPPolyhedron& surface, ZylQevBSPPlane& plane, ZylQevBSPObjectFactory* factory,
                       SplitSurface& oSplit) {
  ZylQevBSPSplitPolyhedronByPlaneOpe splitter(&plane, &surface);
  splitter.SetObjectFactory(factory);
  splitter.SetBuildCoplanarPolyhedron();
  splitter.AllowMultithreading();
  if (const auto error = splitter.Run()) return Fail(error, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run");
  BySide<ZylQevBSPPolyhedron*> parts{};
  splitter.GetResult(parts[kRear], parts[kFront]);
  oSplit = {{parts[kRear], parts[kFront]}, splitter.GetCoplanarPolyhedron()};
  return kSuccess;
}

Cover CoverIf(bool isInside) { return isInside ? Cover::kInside : Cover::kOutside; }

Cover CoverOfConvex(const CellStore::Cell& cell) {
  return cell.hasSurface ? Cover::kPartial : CoverIf(!cell.IsEmpty());
}

}  // namespace

ZylQevErrorTypes Operand::Enter(const ZylQevBSPPieceOfOperand& piece, const ZylQevBSPTree& tree,
                                const ZylQevBSPTreeNode& start, OperandPart& oPart) {
  oPart = {};
  ZylQevBSPPolyhedron& polyhedron = *piece.polyhedron;
  if (polyhedron.GetNbPolygons() == 0) return kSuccess;

  if (const auto cell = piece.nonConvex == kConvex ? m_Cells.Load(polyhedron) : std::nullopt) {
    oPart = {Cover::kPartial, *cell, nullptr};
  } else if (start.GetMother()) {
    // The solid of an open surface can reach anywhere in the cell.
    ZylMathBox box = tree.GetAABoundingBox();
    box.AddInside(polyhedron.GetEnclosure());
    if (const auto error = Wrap(polyhedron, box, oPart)) return error;
  } else {
    if (const auto error = Wrap(polyhedron, polyhedron.GetEnclosure(), oPart)) return error;
    if (const auto error = FindCover(m_Box->GetPolygon(0), &polyhedron, m_FarAway)) return error;
  }

  WalkStack<const ZylQevBSPTreeNode*> path;
  for (const ZylQevBSPTreeNode* node = &start; node->GetMother(); node = node->GetMother()) path.push_back(node);
  for (; !path.empty() && oPart.cover == Cover::kPartial; path.pop_back()) {
    const ZylQevBSPTreeNode& mother = *path.back()->GetMother();
    Division division;
    if (const auto error = Divide(oPart, *mother.GetPlane(), division)) return error;
    oPart = division.parts[mother.GetLeftChild() == path.back() ? kRear : kFront];
  }
  return kSuccess;
}

/// Makes the part of a surface, with a cell that holds the box strictly.
ZylQevErrorTypes Operand::Wrap(ZylQevBSPPolyhedron& surface, ZylMathBox box, OperandPart& oPart) {
  box.Inflate(kRelativeClearance * (box.GetLowLimit().AsVector().Norm() + box.GetHighLimit().AsVector().Norm()));
  if (!box.GetDiagonal().IsFinite() || !(box.Volume() > 0)) return Fail(kInvalidArgument, "The operand has no box");
  m_Box = MakeRef<ZylQevBSPPolyhedron>(ZylMathOBB(box), nullptr);
  const auto cell = m_Cells.Load(*m_Box);
  if (!cell) return Fail(kInvalidArgument, "The operand has no box");
  oPart = {Cover::kPartial, *cell, &surface};
  return kSuccess;
}

OperandPart Operand::Import(const Operand& source, const OperandPart& part) {
  m_FarAway = source.m_FarAway;
  return {part.cover, m_Cells.Import(source.m_Cells, part.cell), part.surface};
}

void Operand::Compact(std::span<OperandPart> ioParts) {
  std::vector<CellStore::Cell*> kept;
  for (OperandPart& part : ioParts) {
    if (part.cover == Cover::kPartial) {
      kept.push_back(&part.cell);
    } else {
      part = {part.cover, {}, nullptr};
    }
  }
  m_Cells.Compact(kept);
}

Ref<ZylQevBSPPolyhedron> Operand::GetSurface(const OperandPart& part) {
  if (part.surface) return part.surface;
  std::vector<CellStore::Index> faces;
  m_Cells.ListSurface(part.cell, faces);
  return m_Cells.MakeFaces(part.cell, faces);
}

ZylQevErrorTypes Operand::Divide(const OperandPart& part, ZylQevBSPPlane& plane, Division& oDivision,
                                 const std::optional<Side>& coverOnly) {
  // The surface of a piece that is not convex is divided with the cells of both halves of its box.
  CellStore::Halves halves = m_Cells.Split(part.cell, plane, part.surface ? std::nullopt : coverOnly);
  // Field by field: a whole part built on the stack is copied in words that straddle its fields' stores, and each
  // such load waits until the stores have gone to memory. The sides are named: a loop over the array of sides loads
  // each from it and scales it to an index, at every division.
#pragma GCC unroll 2
  for (const Side side : {kRear, kFront}) {
    OperandPart& half = oDivision.parts[side];
    half.cover = CoverOfConvex(halves.cells[side]);
    half.cell = halves.cells[side];
    half.surface = nullptr;
  }
  if (part.surface) return DivideSurface(part, plane, oDivision);
  oDivision.coplanar = std::move(halves.coplanar);
  return kSuccess;
}

/// Completes the division of a part that is not convex, whose box has been divided.
ZylQevErrorTypes Operand::DivideSurface(const OperandPart& part, ZylQevBSPPlane& plane, Division& ioDivision) {
  for (const Side side : kSides) {
    if (!ioDivision.parts[side].cell.IsEmpty()) continue;
    ioDivision.parts[side].cover = m_FarAway;
    ioDivision.parts[Other(side)].cover = Cover::kPartial;
    ioDivision.parts[Other(side)].surface = part.surface;
    return kSuccess;
  }

  SplitSurface split;
  if (const auto error = Split(*part.surface, plane, m_Factory, split)) return error;
  ioDivision.coplanar = split.coplanar;
  for (const Side side : kSides) {
    OperandPart& half = ioDivision.parts[side];
    half.surface = split.parts[side];
    if (half.surface) {
      half.cover = Cover::kPartial;
    } else if (const ZylQevBSPPolyhedron* faces = split.coplanar.get()) {
      half.cover = CoverIf(InnerSide(*faces->GetPolygon(0), faces->GetPolygonOrientation(0), plane) == side);
    } else if (const auto error = FindCover(m_Cells.MakeCap(half.cell), part.surface, half.cover)) {
      return Fail(error, "ZylQevBSPBooleanOperator::ClassifyChildNode");
    }
  }
  return kSuccess;
}

/// The cover of a polygon that the surface neither crosses nor overlaps, both lying in one convex cell. This follows
/// the one branch of the surface's tree that some of the polygon takes, outwards where it can, and builds no other.
ZylQevErrorTypes Operand::FindCover(Ref<ZylQevBSPPolygon> witness, Ref<ZylQevBSPPolyhedron> surface,
                                    Cover& oCover) const {
  while (surface) {
    const std::size_t middle = surface->GetNbPolygons() / 2;
    ZylQevBSPPlane& plane = *surface->GetPolygon(middle)->GetSupportingPlane();
    const Side inner = InnerSide(surface->GetPolygonOrientation(middle));

    const PolygonPlacement placement = PlacePolygon(*witness, plane);
    const Side side = placement.side == kOnPlane ? Other(inner) : SideOf(placement.side);
    if (placement.contact == Contact::kCut) {
      const PolygonCut cut = PolygonCutter(nullptr).Cut(*witness, plane);
      witness = side == kRear ? cut.behind : cut.inFront;
    }
    oCover = CoverIf(side == inner);

    SplitSurface split;
    if (const auto error = Split(*surface, plane, nullptr, split)) return error;
    if (!split.coplanar) return Fail(kInconsistentSplit, "A face of the operand does not lie in its own plane");
    surface = split.parts[side];
  }
  return kSuccess;
}

std::optional<ZylMathBox> Section::GetEnclosure() const {
  if (m_Operand.IsUnbounded()) return std::nullopt;
  const CellStore::Cell& rear = m_Division.parts[kRear].cell;
  const Side side = rear.IsEmpty() || rear.isCoverOnly ? kFront : kRear;
  return m_Operand.Cells().GetCapEnclosure(m_Division.parts[side].cell);
}

ZylQevErrorTypes Section::Select(ZylQevBSPPolygon& polygon, Side side, Keep keep, PolygonCutter& cutter,
                                 Fragments& oSelected) {
  const OperandPart& part = m_Division.parts[side];
  if (part.cover != Cover::kPartial) {
    oSelected.assign((part.cover == Cover::kInside) == (keep == Keep::kInside) ? 1 : 0, Share(&polygon));
  } else if (part.surface) {
    if (const auto error = BuildSubtree(side)) return error;
    const Side sideOfPolygon = SameSide(side, m_Plane, *polygon.GetSupportingPlane());
    zyl::Select(polygon, sideOfPolygon, *m_Subtrees[side], keep, cutter, oSelected);
  } else {
    // The other faces around the cap are the border of the node's cell, which the polygon does not pass.
    if (!m_HasBounds[side]) m_Operand.Cells().ListSurfaceAroundCap(part.cell, m_Bounds[side]);
    m_HasBounds[side] = true;
    zyl::Select(polygon, m_Bounds[side], keep, cutter, oSelected);
  }
  return kSuccess;
}

ZylQevErrorTypes Section::BuildSubtree(Side side) {
  if (m_Subtrees[side]) return kSuccess;
  // Grown from a loose node, the subtree costs neither a tree nor its box.
  m_Subtrees[side] = MakeRef<ZylQevBSPTreeNode>();
  ZylQevBSPConvertPolyhedronToTreeOperator converter(*m_Division.parts[side].surface);
  converter.SetTree(&m_Tree, m_Subtrees[side].get());
  return converter.Run();
}

}  // namespace zyl
