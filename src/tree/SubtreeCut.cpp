#include "tree/SubtreeCut.h"

#include <array>
#include <cstddef>
#include <utility>

#include "tree/Regions.h"

namespace zyl {
namespace {

constexpr int kBehindSide = 0;
constexpr int kInFrontSide = 1;

using Reach = SubtreeCut::Reach;
static_assert(static_cast<int>(Reach::kBehind) == kBehindSide && static_cast<int>(Reach::kInFront) == kInFrontSide);

Reach ReachOf(const ZylQevBSPPolyhedron* region, const ZylQevBSPPlane& plane) {
  bool isBehind = false;
  bool isInFront = false;
  for (const ZylQevBSPPolygon* face : region ? region->GetPolygons() : PolygonList{}) {
    for (std::size_t i = 0; i < face->GetNbEdges(); ++i) {
      const ZylQevExtendedBool side = SideOfVertex(*face, i, plane);
      isBehind = isBehind || side == kBehind;
      isInFront = isInFront || side == kInFront;
    }
    if (isBehind && isInFront) return Reach::kBoth;
  }
  // A cell with every corner in the plane has no inside.
  return isBehind ? Reach::kBehind : isInFront ? Reach::kInFront : Reach::kNone;
}

/// Where the part of a convex cell on one side of a plane lies, when the cut does not cross it: by a corner of the cell
/// strictly on that side, which lies in that part. `kUnknown` when all such corners lie on the cut.
Reach ReachOfSide(const ZylQevBSPPolyhedron& region, const ZylQevBSPPlane& plane, ZylQevExtendedBool side,
                  const ZylQevBSPPlane& cut) {
  bool hasCorner = false;
  for (const ZylQevBSPPolygon* face : region.GetPolygons()) {
    for (std::size_t i = 0; i < face->GetNbEdges(); ++i) {
      if (SideOfVertex(*face, i, plane) != side) continue;
      hasCorner = true;
      const ZylQevExtendedBool sideOfCut = SideOfVertex(*face, i, cut);
      if (sideOfCut != kOnPlane) return sideOfCut == kBehind ? Reach::kBehind : Reach::kInFront;
    }
  }
  // Without a corner strictly on that side, the part has no inside.
  return hasCorner ? Reach::kUnknown : Reach::kNone;
}

bool Reaches(Reach reach, int side) { return reach == Reach::kBoth || static_cast<int>(reach) == side; }

/// Where a polygon that lies on one side of the plane goes.
int SideIndex(ZylQevExtendedBool side) { return side == kBehind ? kBehindSide : kInFrontSide; }

/// The side whose part alone a split must build, given the sides that need one; `kOnPlane` for both.
ZylQevExtendedBool OnlySide(const std::array<bool, 2>& needs) {
  if (needs[kBehindSide] == needs[kInFrontSide]) return kOnPlane;
  return needs[kBehindSide] ? kBehind : kInFront;
}

/// A node in place of `old` on one side, without children, visible polygons or caches yet. Its region is said to be
/// up to date only where it will receive one, from the old node's.
Ref<ZylQevBSPTreeNode> NodeLike(const ZylQevBSPTreeNode& old) {
  auto node = MakeRef<ZylQevBSPTreeNode>(old.GetMatterSide());
  node->SetPlane(old.GetPlane());
  node->SetAttribute(old.GetAttribute());
  node->SetVisuIsTracked(old.IsVisuTracked());
  node->SetSpatialPartionFlag(old.IsSpartialPartitionNode());
  node->SetRegionIsUpToDate(old.IsRegionUpToDate() && old.IsRegionAvailable());
  return node;
}

/// A leaf for a cell without inside, which holds no material whatever its side.
Ref<ZylQevBSPTreeNode> EmptyLeafLike(const ZylQevBSPTreeNode& old) {
  auto leaf = MakeRef<ZylQevBSPTreeNode>(old.IsALeaf() ? old.GetMatterSide() : MatterSide::kOut);
  leaf->SetAttribute(old.GetAttribute());
  // Up to date without a region is how a node says that its cell is empty.
  leaf->SetRegionIsUpToDate(true);
  return leaf;
}

}  // namespace

ZylQevErrorTypes SubtreeCut::Run(ZylQevBSPTreeNode& top, ZylQevBSPPolyhedron& region, ZylQevBSPPolygon& section) {
  std::vector<Crossed> stack{
      {&top, Share(&region), Share(&section), {Slot{nullptr, kBehindSide}, Slot{nullptr, kInFrontSide}}}};
  while (!stack.empty()) {
    Crossed crossed = std::move(stack.back());
    stack.pop_back();
    if (const auto error = Divide(crossed, stack)) return error;
  }
  // Each new node that stays has a new child by now, since a cell that the plane crosses has a child that it crosses.
  for (auto& [node, sub] : m_SubHyperplanes) {
    if (node->IsALeaf()) return kFailure;
    node->SetSubHyperplane(sub.get());
  }
  m_SubHyperplanes.clear();
  return kSuccess;
}

std::array<Ref<ZylQevBSPTreeNode>, 2> SubtreeCut::Graft() {
  for (Move& move : m_Moves) Put(move.slot, move.subtree);
  m_Moves.clear();
  return std::move(m_Tops);
}

ZylQevErrorTypes SubtreeCut::Divide(const Crossed& crossed, std::vector<Crossed>& ioStack) {
  ++m_NbDivided;
  const ZylQevBSPTreeNode& node = *crossed.node;
  if (node.IsALeaf()) return DivideLeaf(crossed);

  Children children;
  children.nodes = {node.GetLeftChild(), node.GetRightChild()};
  if (const auto error = PlaceChildren(crossed, children)) return error;
  const Halves halves = Stay(node, children, crossed.slots);
  if (!halves[0] && !halves[1] && children.reaches[0] == children.reaches[1]) return kFailure;
  if (const auto error = HandOn(children, halves, crossed.slots, ioStack)) return error;
  if (const auto error = DealShown(node, halves)) return error;
  return DealCaches(node, halves);
}

ZylQevErrorTypes SubtreeCut::PlaceChildren(const Crossed& crossed, Children& ioChildren) {
  ZylQevBSPPlane* const plane = crossed.node->GetPlane();
  const auto& nodes = ioChildren.nodes;
  if (!nodes[0] || !nodes[1] || !plane || !HasAllPlanes(crossed.section.get())) return kFailure;

  // Where the section meets the node's plane tells which children the cut crosses. A child that it does not cross lies
  // on one side of the cut, which a corner of the cell on that child's side tells.
  auto& reaches = ioChildren.reaches;
  ioChildren.sections = {crossed.section, crossed.section};
  const PolygonPlacement placement = PlacePolygon(*crossed.section, *plane);
  if (placement.side == kOnPlane && placement.contact == Contact::kCut) {
    PolygonCut cut = m_SectionCutter.Cut(*crossed.section, *plane);
    ioChildren.sections = {std::move(cut.behind), std::move(cut.inFront)};
  } else {
    for (const int child : {0, 1}) {
      const ZylQevExtendedBool side = child == 0 ? kBehind : kInFront;
      if (placement.side != side) reaches[child] = ReachOfSide(*crossed.region, *plane, side, m_Plane);
    }
  }

  const auto needsRegion = [&](int child) {
    return reaches[child] == Reach::kUnknown || (reaches[child] == Reach::kBoth && !nodes[child]->IsALeaf());
  };
  const std::array needs{needsRegion(0), needsRegion(1)};
  if (!needs[0] && !needs[1]) return kSuccess;
  RegionSplit split;
  // The cells only decide where the children go and die with the cut, so their corners are not interned.
  if (const auto error = split.Compute(crossed.region.get(), plane, nullptr, OnlySide(needs))) return error;
  ioChildren.regions = {split.behind, split.inFront};
  for (const int child : {0, 1}) {
    if (reaches[child] == Reach::kUnknown) reaches[child] = ReachOf(ioChildren.regions[child].get(), m_Plane);
    if (reaches[child] == Reach::kBoth && !nodes[child]->IsALeaf() && !ioChildren.regions[child]) return kFailure;
  }
  return kSuccess;
}

SubtreeCut::Halves SubtreeCut::Stay(const ZylQevBSPTreeNode& node, const Children& children, const Slots& slots) {
  // The node stays on a side where both children have some inside, or where one has none at all; elsewhere its plane
  // splits nothing, and the child that reaches that side takes its place.
  Halves halves{};
  for (const int side : {kBehindSide, kInFrontSide}) {
    const auto keeps = [&](Reach reach) { return reach == Reach::kNone || Reaches(reach, side); };
    if (!keeps(children.reaches[0]) || !keeps(children.reaches[1])) continue;
    const Ref<ZylQevBSPTreeNode> half = NodeLike(node);
    Put(slots[side], half);
    halves[side] = half.get();
  }
  return halves;
}

ZylQevErrorTypes SubtreeCut::HandOn(const Children& children, const Halves& halves, const Slots& slots,
                                    std::vector<Crossed>& ioStack) {
  for (const int child : {0, 1}) {
    Slots below = slots;
    for (const int side : {kBehindSide, kInFrontSide}) {
      if (halves[side]) below[side] = {halves[side], child};
    }
    ZylQevBSPTreeNode* const node = children.nodes[child];
    switch (children.reaches[child]) {
      case Reach::kBoth:
        ioStack.push_back({node, children.regions[child], children.sections[child], below});
        break;
      case Reach::kBehind:
      case Reach::kInFront:
        m_Moves.push_back({below[static_cast<int>(children.reaches[child])], Share(node)});
        break;
      case Reach::kUnknown:
        return kFailure;
      case Reach::kNone:
        // The other child has all the cell, and the node stays on both sides.
        if (!halves[0] || !halves[1]) return kFailure;
        m_Moves.push_back({below[kBehindSide], Share(node)});
        Put(below[kInFrontSide], EmptyLeafLike(*node));
        break;
    }
  }
  return kSuccess;
}

ZylQevErrorTypes SubtreeCut::DivideLeaf(const Crossed& crossed) {
  Halves halves{};
  for (const int side : {kBehindSide, kInFrontSide}) {
    const Ref<ZylQevBSPTreeNode> half = NodeLike(*crossed.node);
    Put(crossed.slots[side], half);
    halves[side] = half.get();
  }
  if (const auto error = DealShown(*crossed.node, halves)) return error;
  return DealCaches(*crossed.node, halves);
}

ZylQevErrorTypes SubtreeCut::DealShown(const ZylQevBSPTreeNode& node, const Halves& halves) {
  const ZylQevBSPPolyhedron* const shown = node.GetVisuPolyhedron();
  if (!shown) return kSuccess;
  std::array<Ref<ZylQevBSPPolyhedron>, 2> shares;
  const auto give = [&](int side, Ref<ZylQevBSPPolygon> polygon, char orientation) {
    if (!halves[side]) return false;
    if (!shares[side]) shares[side] = MakeRef<ZylQevBSPPolyhedron>();
    shares[side]->AddAPolygon(std::move(polygon), orientation);
    return true;
  };

  for (std::size_t i = 0; i < shown->GetNbPolygons(); ++i) {
    ZylQevBSPPolygon& polygon = *shown->GetPolygon(i);
    const char orientation = shown->GetPolygonOrientation(i);
    if (!HasAllPlanes(&polygon)) return kFailure;
    const PolygonPlacement placement = PlacePolygon(polygon, m_Plane);
    if (placement.side != kOnPlane) {
      // A polygon on a side where the node does not stay would lie outside the node's cell there.
      if (!give(SideIndex(placement.side), Share(&polygon), orientation)) return kFailure;
      continue;
    }
    if (placement.contact == Contact::kInPlane) return kFailure;
    PolygonCut cut = m_Cutter.Cut(polygon, m_Plane);
    m_CutPolygons.push_back(&polygon);
    m_Pieces.push_back(cut.behind.get());
    m_Pieces.push_back(cut.inFront.get());
    if (!give(kBehindSide, std::move(cut.behind), orientation) ||
        !give(kInFrontSide, std::move(cut.inFront), orientation)) {
      return kFailure;
    }
  }
  for (const int side : {kBehindSide, kInFrontSide}) {
    if (shares[side]) halves[side]->SetVisuPolyhedron(std::move(shares[side]));
  }
  return kSuccess;
}

ZylQevErrorTypes SubtreeCut::DealCaches(const ZylQevBSPTreeNode& node, const Halves& halves) {
  if (ZylQevBSPPolygon* const sub = node.GetSubHyperplane(); sub && !node.IsALeaf() && HasAllPlanes(sub)) {
    // The new nodes get theirs once they have children.
    const auto give = [&](int side, Ref<ZylQevBSPPolygon> piece) {
      if (halves[side]) m_SubHyperplanes.emplace_back(halves[side], std::move(piece));
    };
    const PolygonPlacement placement = PlacePolygon(*sub, m_Plane);
    if (placement.side != kOnPlane) {
      give(SideIndex(placement.side), Share(sub));
    } else if (placement.contact == Contact::kCut) {
      PolygonCut cut = m_Cutter.Cut(*sub, m_Plane);
      give(kBehindSide, std::move(cut.behind));
      give(kInFrontSide, std::move(cut.inFront));
    }
  }
  ZylQevBSPPolyhedron* const region = node.GetBoundaryPolyhedron();
  if (region && (halves[kBehindSide] || halves[kInFrontSide])) {
    RegionSplit split;
    const std::array needs{halves[kBehindSide] != nullptr, halves[kInFrontSide] != nullptr};
    if (const auto error = split.Compute(region, &m_Plane, m_Factory, OnlySide(needs))) return error;
    if (halves[kBehindSide]) halves[kBehindSide]->SetBoundaryPolyhedron(split.behind.get());
    if (halves[kInFrontSide]) halves[kInFrontSide]->SetBoundaryPolyhedron(split.inFront.get());
  }
  return kSuccess;
}

void SubtreeCut::Put(const Slot& slot, const Ref<ZylQevBSPTreeNode>& node) {
  if (!slot.mother) {
    m_Tops[slot.child] = node;
  } else if (slot.child == 0) {
    slot.mother->SetLeftChild(node.get());
  } else {
    slot.mother->SetRightChild(node.get());
  }
}

}  // namespace zyl
