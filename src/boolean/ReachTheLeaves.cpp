#include "boolean/ReachTheLeaves.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "boolean/NodeBoundary.h"
#include "boolean/Sprouts.h"
#include "geometry/Parallel.h"
#include "platform/system/CacheLine.h"
#include "platform/system/Messages.h"
#include "tree/Walk.h"

namespace zyl {
namespace {

/// What a branch weighs besides the polygons of a surface that is not convex.
constexpr std::size_t kPolygonsPerBranch = 8;

/// A part that waits at a node.
struct Branch {
  Place place;
  OperandPart part;
};

/// Starts loading an object, which may be null.
template <class Object>
[[gnu::always_inline]] inline void Fetch(const Object* object) {
  if (!object) return;
  const char* const bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(Object); offset += kCacheLineSize) __builtin_prefetch(bytes + offset);
  __builtin_prefetch(bytes + sizeof(Object) - 1);
}

/// A large tree is mostly out of the cache. While a part is divided at a node, what the walk may read next is on its
/// way: each object one visit after the one that points to it.
[[gnu::always_inline]] inline void FetchAhead(const ZylQevBSPTreeNode& node) {
#pragma GCC unroll 2
  for (const Side side : {kRear, kFront}) {
    const ZylQevBSPTreeNode* const child = Child(node, side);
    if (!child) continue;
    Fetch(child->GetPlane());
    Fetch(child->GetVisuPolyhedron());
    Fetch(child->GetLeftChild());
    Fetch(child->GetRightChild());
  }
  const ZylQevBSPPolyhedron* const shown = node.GetVisuPolyhedron();
  if (shown && shown->GetNbPolygons() > 0) Fetch(shown->GetPolygons().front());
}

/// A depth-first walk by one thread.
///
/// The loops over the two sides that a visit runs are unrolled: g++ keeps them as loops that read each side from the
/// array of sides and pick the child and the part from it, about a seventh of a visit's own instructions. They name
/// the sides as constants: unrolled over the array, each side is still loaded from it, tested and scaled to an index.
class Walk {
 public:
  Walk(const Boolean& boolean, Operand& operand, ReachTheLeavesResult_t& result)
      : m_Boolean(boolean), m_Operand(operand), m_Result(result), m_Sprouts(operand.Cells(), result) {}

  /// Walks the spatial partition, and answers the branches that leave it. They are independent.
  std::vector<Branch> RunThroughPartition(Branch start) {
    std::vector<Branch> branches;
    Push(start.place.node, start.place.spatialNode, std::move(start.part));
    while (!m_Stack.empty()) {
      Branch branch = Pop().branch;
      const ZylQevBSPTreeNode& node = *branch.place.node;
      if (node.IsASpatialPartitionLeaf()) m_Result.impactedSpatialNodes.push_back(branch.place.node);
      if (node.IsSpartialPartitionNode() && !node.IsALeaf()) {
        VisitInternalNode(branch);
      } else if (!node.IsALeaf() || m_Boolean.rule.ActsOn(node)) {
        branches.push_back(std::move(branch));
      }
    }
    return branches;
  }

  void Run(Branch start) {
    const CellStore::Mark before = m_Operand.Cells().GetMark();
    ZylQevBSPTree::Growth visits{.spatialLeaf = start.place.spatialNode};
    m_Visits = &visits;
    Push(start.place.node, start.place.spatialNode, std::move(start.part));
    // Right after a node is entered, the step on top is one that it has just pushed, or its own: the store is then as
    // the child's step found it, and rewinding it would only cost the call.
    bool isEntered = false;
    while (!m_Stack.empty()) {
      Step& step = m_Stack.back();
      const auto& [place, part] = step.branch;
      if (step.entered) {
        m_Sprouts.Leave(place, part.cell, *step.entered);
        m_Stack.pop_back();
        isEntered = false;
        continue;
      }
      ++visits.nbVisits;
      if (!std::exchange(isEntered, false)) m_Operand.Cells().Rewind(step.mark);
      if (place.node->IsALeaf()) {
        VisitLeaf(step.branch);
        m_Stack.pop_back();
      } else {
        Enter(step);
        isEntered = true;
      }
    }
    m_Visits = nullptr;
    m_Sprouts.Flush(0);
    m_Operand.Cells().Rewind(before);
    // The two cells of a spatial leaf come one after the other.
    if (!m_Result.visits.empty() && m_Result.visits.back().spatialLeaf == visits.spatialLeaf) {
      m_Result.visits.back().nbVisits += visits.nbVisits;
    } else {
      m_Result.visits.push_back(visits);
    }
  }

 private:
  /// A node to be entered, or to be left.
  ///
  /// The walk reads a step where it lies on the stack, and a step is made there from the fields that it takes: a step
  /// built aside and copied in, or copied out, is read in wider words than it was just written in, which the processor
  /// cannot forward, and the walk would wait at every visit.
  struct Step {
    Step(ZylQevBSPTreeNode* node, ZylQevBSPTreeNode* spatialNode, OperandPart&& part, const CellStore::Mark& cells)
        : branch{{node, spatialNode}, std::move(part)}, mark(cells) {}

    Branch branch;
    CellStore::Mark mark;  ///< All that is younger belongs to branches which end before this one starts.
    std::optional<Sprouts::Mark> entered;
  };

  /// Lets go of what a visit's division holds as the visit ends, as a division of its own would, so that the next visit
  /// finds it as the division expects it: the coplanar faces are set only where there are some.
  class LetGoAfter {
   public:
    explicit LetGoAfter(Division& division) : m_Division(division) {}
    LetGoAfter(const LetGoAfter&) = delete;
    LetGoAfter& operator=(const LetGoAfter&) = delete;
    ~LetGoAfter() {
      m_Division.coplanar = nullptr;
      m_Division.parts[kFront].surface = nullptr;
      m_Division.parts[kRear].surface = nullptr;
    }

   private:
    Division& m_Division;
  };

  /// The place comes in its two pointers, which go to the step from the registers that hold them.
  void Push(ZylQevBSPTreeNode* node, ZylQevBSPTreeNode* spatialNode, OperandPart&& part) {
    m_Stack.emplace_back(node, spatialNode, std::move(part), m_Operand.Cells().GetMark());
  }

  /// Visits the node of the step on top of the stack, which then stays there to leave the node after the steps of its
  /// children. The visit pushes those last, once it no longer reads the step, which the stack may then move.
  void Enter(Step& step) {
    const std::size_t at = m_Stack.size() - 1;
    step.entered = m_Sprouts.GetMark();
    VisitInternalNode(step.branch);
    // Leaving needs the cell alone.
    m_Stack[at].branch.part.surface = nullptr;
  }

  Step Pop() {
    Step step = std::move(m_Stack.back());
    m_Stack.pop_back();
    return step;
  }

  void VisitLeaf(const Branch& branch) {
    const auto& [place, part] = branch;
    if (!m_Boolean.rule.ActsOn(*place.node)) return;
    if (m_Boolean.onlyReports) {
      if (!m_Boolean.reportsSurface) return;
      m_Result.report.Add(m_Operand.GetSurface(part).get());
      if (place.spatialNode) m_Result.report.spatialNodes.push_back(place.spatialNode);
    } else if (part.surface) {
      m_Result.grafts.push_back({place, part.surface, /*isConvex=*/false});
    } else {
      m_Sprouts.AddLeaf(place, part.cell);
    }
  }

  /// Reads the branch only before it pushes the steps of the children, which may move the one that holds it.
  void VisitInternalNode(const Branch& branch) {
    ZylQevBSPTreeNode& node = *branch.place.node;
    FetchAhead(node);
    const std::optional<Side> idle = FindIdleChild(node);
    Division& division = m_Division;
    const LetGoAfter letGo(division);
    if (const auto error = Divide(branch, idle, division)) {
      if (!m_Result.failure) m_Result.failure = error;
      m_Sprouts.AddObstacle();
      return;
    }
    // A subtree that the walk leaves without an obstacle below it is replaced by the chain of the piece's faces that
    // reached leaves on which the boolean acts (`Sprouts`). That is sound because the visible boundary holds exactly
    // the faces between leaves of different sides, each on the plane of the node that separates them. Below a
    // swallowed node that boundary is gone after the update, no face of the piece lies on the plane, and a child that
    // the piece passes by is a leaf or wholly inside the piece; a face through a leaf that the boolean leaves alone has
    // that leaf's side on both of its sides. So the only boundary left in the cell is those faces, and their inner
    // half-spaces meet in a convex cell K that holds the piece's part. K has no boundary inside, so it takes the side
    // of the piece's inside; outside each face there is no boundary either, since the other faces bound K, and the
    // leaf that the face reached gives it the side that the boolean acts on. That is the chain.
    if (!IsSwallowed(node, division)) m_Sprouts.AddObstacle();

    ZylQevBSPTreeNode* spatialNode = node.IsSpartialPartitionNode() ? &node : branch.place.spatialNode;
#pragma GCC unroll 2
    for (const Side side : {kRear, kFront}) {
      if (division.parts[side].cover != Cover::kPartial) PassBy(branch.place, side, division);
    }
#pragma GCC unroll 2
    for (const Side side : {kFront, kRear}) {
      OperandPart& part = division.parts[side];
      if (part.cover != Cover::kPartial) continue;
      // Below the partition, the walk counts a visit to an idle leaf and has nothing more to do there.
      if (side == idle && m_Visits) {
        ++m_Visits->nbVisits;
        continue;
      }
      Push(Child(node, side), spatialNode, std::move(part));
    }
  }

  /// Divides the part by the node's plane, and sees to the boundary there.
  ZylQevErrorTypes Divide(const Branch& branch, const std::optional<Side>& idle, Division& oDivision) {
    ZylQevBSPTreeNode& node = *branch.place.node;
    if (!node.GetPlane() || !node.GetLeftChild() || !node.GetRightChild()) {
      return Fail(kFailure, "An internal node lacks its plane or a child");
    }
    if (const auto error = m_Operand.Divide(branch.part, *node.GetPlane(), oDivision, idle)) return error;

    if (!m_Boolean.updatesVisu) {
      if (!m_Boolean.onlyReports) node.SetVisuIsTracked(false);
    } else if (oDivision.coplanar || (oDivision.IsCrossing() && node.GetVisuPolyhedron())) {
      if (const auto error = UpdateVisuInNode(branch.place, oDivision)) {
        return Fail(error, "ZylQevBSPBooleanOperator::UpdateVisuInNode");
      }
    }
    return kSuccess;
  }

  /// A child that the piece's part in it would not serve: a leaf that the boolean leaves alone, whose side is the one
  /// that a boolean makes where it does not act. The boundary on the node's plane then has the matter on the side on
  /// which the boolean acts, by the other child, so that its update reads the part there only. The host's
  /// classification is told the part on the other side of a child that it passes by, and keeps both.
  std::optional<Side> FindIdleChild(const ZylQevBSPTreeNode& node) const {
    if (m_Boolean.classificationCallback || !node.GetLeftChild() || !node.GetRightChild()) return std::nullopt;
    const MatterSide idle = m_Boolean.rule.actsOnMatter ? MatterSide::kOut : MatterSide::kIn;
#pragma GCC unroll 2
    for (const Side side : {kRear, kFront}) {
      const ZylQevBSPTreeNode& child = *Child(node, side);
      if (child.IsALeaf() && child.GetMatterSide() == idle) return side;
    }
    return std::nullopt;
  }

  /// Whether no boundary remains on the node's plane, nor in a child that the piece passes by. A child wholly inside
  /// the piece swallows the node's plane with it: the plane's boundary lies on that child's faces.
  bool IsSwallowed(const ZylQevBSPTreeNode& node, const Division& division) const {
    if (!m_Boolean.mayRegrow || !node.IsVisuTracked() || division.coplanar) return false;
#pragma GCC unroll 2
    for (const Side side : {kRear, kFront}) {
      if (division.parts[side].cover == Cover::kInside) return true;
      if (division.parts[side].cover == Cover::kOutside && !Child(node, side)->IsALeaf()) return false;
    }
    return !node.GetVisuPolyhedron();
  }

  ZylQevErrorTypes UpdateVisuInNode(const Place& place, const Division& division) {
    BoundaryChange change;
    if (const auto error = FindBoundaryChange(m_Boolean, *place.node, m_Operand, division, change)) return error;
    if (change.IsEmpty()) return kSuccess;

    if (m_Boolean.onlyReports) {
      IntersectionReport& report = m_Result.report;
      report.polygons.insert(report.polygons.end(), change.added.begin(), change.added.end());
      if (place.spatialNode && place.spatialNode->IsASpatialPartitionLeaf()) {
        report.spatialNodes.push_back(place.spatialNode);
      }
    } else {
      ApplyBoundaryChange(*place.node, std::move(change), m_Boolean.visuCallback);
      m_Result.isVisuModified = true;
      if (!place.node->GetVisuPolyhedron()) m_Result.blankedNodes.emplace_back(place.node);
    }
    return kSuccess;
  }

  /// The surface of the piece does not enter this child.
  void PassBy(const Place& mother, Side side, const Division& division) {
    ZylQevBSPTreeNode* child = Child(*mother.node, side);
    const Cover cover = division.parts[side].cover;
    if (m_Boolean.classificationCallback && !division.coplanar) {
      m_Boolean.classificationCallback->OnChildClassified(child,
                                                          m_Operand.GetSurface(division.parts[Other(side)]).get(),
                                                          cover == Cover::kInside ? MatterSide::kIn : MatterSide::kOut);
    }
    if (m_Boolean.Concerns(cover)) {
      m_Result.children.push_back({{child, mother.spatialNode}, cover, division.coplanar ? nullptr : mother.node});
    }
  }

  const Boolean& m_Boolean;
  Operand& m_Operand;
  ReachTheLeavesResult_t& m_Result;
  Sprouts m_Sprouts;
  WalkStack<Step> m_Stack;
  /// The division of the node being visited, which every visit overwrites. A division made at each visit was cleared
  /// whole first, 88 bytes in one string store that the processor is slow to start: a twentieth of a visit's samples.
  Division m_Division;
  ZylQevBSPTree::Growth* m_Visits = nullptr;  ///< The count of the cell that `Run` walks through.
};

std::size_t CountPolygons(const std::vector<Branch>& branches) {
  std::size_t count = 0;
  for (const auto& [place, part] : branches) {
    count += kPolygonsPerBranch + (part.surface ? part.surface->GetNbPolygons() : 0);
  }
  return count;
}

}  // namespace

void IntersectionReport::Add(const ZylQevBSPPolyhedron* polyhedron) {
  for (std::size_t i = 0; polyhedron && i < polyhedron->GetNbPolygons(); ++i) {
    polygons.emplace_back(polyhedron->GetPolygon(i), polyhedron->GetPolygonOrientation(i));
  }
}

void IntersectionReport::Append(IntersectionReport&& other) {
  MoveAll(other.polygons, polygons);
  MoveAll(other.spatialNodes, spatialNodes);
}

void ReachTheLeavesResult_t::Append(ReachTheLeavesResult_t&& other) {
  MoveAll(other.grafts, grafts);
  MoveAll(other.children, children);
  MoveAll(other.impactedSpatialNodes, impactedSpatialNodes);
  MoveAll(other.blankedNodes, blankedNodes);
  MoveAll(other.visits, visits);
  report.Append(std::move(other.report));
  isVisuModified |= other.isVisuModified;
  if (!failure) failure = other.failure;
}

ReachTheLeavesResult_t ReachTheLeaves(const Boolean& boolean, const ZylQevBSPPieceOfOperand& piece, const Place& start,
                                      const Arrival* arrival) {
  ReachTheLeavesResult_t result;
  Operand whole(boolean.factory);
  OperandPart part;
  if (!arrival) {
    result.failure = whole.Enter(piece, boolean.tree, *start.node, part);
    if (result.failure) return result;
  } else if (arrival->part.cover == Cover::kPartial) {
    part = whole.Import(arrival->operand, arrival->part);
  } else {
    part.cover = arrival->part.cover;
  }
  if (part.cover != Cover::kPartial) {
    if (boolean.Concerns(part.cover)) result.children.push_back({start, part.cover, nullptr});
    return result;
  }

  Walk walk(boolean, whole, result);
  const std::vector<Branch> branches = walk.RunThroughPartition({start, part});
  if (CountPolygons(branches) < kParallelFromPolygons) {
    for (const Branch& branch : branches) walk.Run(branch);
    return result;
  }

  std::vector<ReachTheLeavesResult_t> results(branches.size());
  ForEachIndex(branches.size(), ParallelFrom(kParallelFromPolygons), [&](std::size_t i) {
    Operand operand(boolean.factory);
    Walk(boolean, operand, results[i]).Run({branches[i].place, operand.Import(whole, branches[i].part)});
  });
  for (ReachTheLeavesResult_t& found : results) result.Append(std::move(found));
  return result;
}

}  // namespace zyl
