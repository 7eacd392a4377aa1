#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <boost/range/adaptor/reversed.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "tree/split/PolygonCutter.h"

using namespace zyl;

namespace {

bool FaceTheSameWay(const ZylQevBSPPlane* a, const ZylQevBSPPlane* b) {
  return a == b || ZylQevBSPPredicates::CoincidentOrientation(*a, *b) == kTrue;
}

const ZylQevBSPTreeNode* ChildOn(ZylQevExtendedBool side, const ZylQevBSPTreeNode& node) {
  return side == kBehind ? node.GetLeftChild() : node.GetRightChild();
}

/// Drops the emptied slots and keeps the order of the others.
void CloseGaps(ZylQevBSPPolyhedron& polyhedron) {
  PolygonList& polygons = polyhedron.GetPolygons();
  OrientationList& orientations = polyhedron.GetPolygonsOrientations();
  std::size_t size = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (!polygons[i]) continue;
    polygons[size] = polygons[i];
    orientations[size++] = orientations[i];
  }
  polygons.resize(size);
  orientations.resize(size);
}

}  // namespace

/// Takes the polygons down the tree one at a time, depth first.
class ZylQevBSPClassifyPolyhedronInTreeOpe::Descent {
 public:
  explicit Descent(ZylQevBSPClassifyPolyhedronInTreeOpe& owner) : m_Owner(owner), m_Cutter(owner.m_Factory) {
    if (owner.m_IsBorderOnly) m_OwnPoints.emplace(owner.m_Factory);
  }

  ZylQevErrorTypes Classify(ZylQevBSPPolygon* polygon, char orientation) {
    m_Orientation = orientation;
    Descend(
        {Share(polygon), m_Owner.m_StartNode},
        [&](Ref<ZylQevBSPPolygon> piece, MatterSide matter) { File(std::move(piece), matter, matter, nullptr); },
        [&](Piece& piece) { ClassifyInPlane(std::exchange(piece, {})); });
    return m_Error;
  }

 private:
  struct Piece {
    Ref<ZylQevBSPPolygon> polygon;
    const ZylQevBSPTreeNode* node = nullptr;
  };

  /// Cuts a piece down to the leaves. `inPlane` gets a piece that lies in its node's plane, and moves or clears it.
  template <class AtLeaf, class InPlane>
  void Descend(Piece piece, AtLeaf&& atLeaf, InPlane&& inPlane) {
    const std::size_t bottom = m_Waiting.size();
    while (true) {
      while (piece.node && !piece.node->IsALeaf()) {
        if (!StepDown(piece)) inPlane(piece);
      }
      if (piece.node) {
        const MatterSide matter = piece.node->GetMatterSide();
        if (matter == MatterSide::kIn || matter == MatterSide::kOut) {
          atLeaf(std::move(piece.polygon), matter);
        } else {
          m_Owner.m_HasDroppedPieces = true;
        }
      }
      if (m_Waiting.size() == bottom) return;
      piece = std::move(m_Waiting.back());
      m_Waiting.pop_back();
    }
  }

  /// Moves the piece into a child, leaving its front to wait when it is cut. False when it lies in the node's plane.
  bool StepDown(Piece& piece) {
    const ZylQevBSPTreeNode& node = *piece.node;
    if (!node.GetPlane()) {
      m_Error = kFailure;
      piece = {};
      return true;
    }
    // The sides that place the piece are those that cut it, so they are found once.
    const auto [side, contact] = PlacePolygon(*piece.polygon, *node.GetPlane(), m_Sides);
    if (side != kOnPlane) {
      piece.node = ChildOn(side, node);
      return true;
    }
    if (contact == Contact::kInPlane) return false;

    PolygonCut cut = m_Cutter.Cut(*piece.polygon, *node.GetPlane(), {m_Sides.data(), m_Sides.size()});
    if (m_Owner.m_RememberCuts) m_Owner.m_Cuts.push_back({std::move(piece.polygon), cut.behind, cut.inFront});
    m_Waiting.push_back({std::move(cut.inFront), node.GetRightChild()});
    piece = {std::move(cut.behind), node.GetLeftChild()};
    return true;
  }

  /// A piece in a node's plane is cut by the cells behind the plane, and each fragment by the cells in front.
  ///
  /// The cuts behind the plane are those of the regions of the cells there, whose vertices their nodes' own cuts will
  /// need; the cuts in front overlay the cells of both sides, and most of their points end in pieces that have the
  /// same matter on both sides. When only the border is wanted, those points are interned only once a piece on the
  /// border holds them.
  void ClassifyInPlane(Piece piece) {
    const ZylQevBSPTreeNode& node = *piece.node;
    DescendBeside(std::move(piece.polygon), node, kBehind, [&](Ref<ZylQevBSPPolygon> fragment, MatterSide behind) {
      if (m_Owner.m_IsBorderOnly && IsClearInFront(*fragment, node, behind)) return;
      if (m_OwnPoints) m_Cutter.SetOwnPoints(&*m_OwnPoints);
      DescendBeside(std::move(fragment), node, kInFront, [&](Ref<ZylQevBSPPolygon> cell, MatterSide inFront) {
        File(std::move(cell), behind, inFront, node.GetPlane());
      });
      m_Cutter.SetOwnPoints(nullptr);
    });
  }

  /// Whether every piece of the fragment would reach a cell in front of the node's plane with the matter behind it, and
  /// so none would be on the border. The whole fragment is placed at each node and follows both children where the
  /// plane crosses it: that reaches every cell that a piece would reach, and maybe more, without cutting or making a
  /// point. A cell of other matter, or a node that the descent would fail at, answers no, and the descent decides.
  bool IsClearInFront(const ZylQevBSPPolygon& fragment, const ZylQevBSPTreeNode& node, MatterSide behind) {
    bool reached = false;
    m_Probes.assign(1, node.GetRightChild());
    while (!m_Probes.empty()) {
      const ZylQevBSPTreeNode* const at = m_Probes.back();
      m_Probes.pop_back();
      // A piece that reaches no node is let go, as in the descent.
      if (!at) continue;
      if (at->IsALeaf()) {
        if (at->GetMatterSide() != behind) return false;
        reached = true;
        continue;
      }
      if (!at->GetPlane()) return false;
      const auto [side, contact] = PlacePolygon(fragment, *at->GetPlane());
      if (side != kOnPlane) {
        m_Probes.push_back(ChildOn(side, *at));
      } else if (contact == Contact::kInPlane) {
        m_Probes.push_back(ChildOn(FaceTheSameWay(at->GetPlane(), node.GetPlane()) ? kInFront : kBehind, *at));
      } else {
        m_Probes.push_back(at->GetRightChild());
        m_Probes.push_back(at->GetLeftChild());
      }
    }
    return reached;
  }

  /// Descends as if the polygon lay just off the node's plane on one side, which settles the nodes that repeat it.
  template <class AtLeaf>
  void DescendBeside(Ref<ZylQevBSPPolygon> polygon, const ZylQevBSPTreeNode& node, ZylQevExtendedBool side,
                     AtLeaf&& atLeaf) {
    bool arrived = false;
    Descend(
        {std::move(polygon), ChildOn(side, node)},
        [&](Ref<ZylQevBSPPolygon> fragment, MatterSide matter) {
          arrived = true;
          atLeaf(std::move(fragment), matter);
        },
        [&](Piece& piece) {
          const bool alike = FaceTheSameWay(piece.node->GetPlane(), node.GetPlane());
          piece.node = ChildOn(alike ? side : ExchangeBool(side), *piece.node);
        });
    if (!arrived && !m_Error) m_Error = kUnresolved;
  }

  /// Adds a piece to the result that the matter behind and in front of `plane` calls for.
  void File(Ref<ZylQevBSPPolygon> piece, MatterSide behind, MatterSide inFront, const ZylQevBSPPlane* plane) {
    Ref<ZylQevBSPPolyhedron>* list = behind == MatterSide::kIn ? &m_Owner.m_In : &m_Owner.m_Out;
    if (behind != inFront) {
      const bool facesFront = FaceTheSameWay(piece->GetSupportingPlane(), plane) == (m_Orientation == kOutward);
      list = facesFront == (behind == MatterSide::kIn) ? &m_Owner.m_BorderSame : &m_Owner.m_BorderOpposite;
      if (m_Owner.m_IsBorderOnly) InternVertices(*piece);
    } else if (m_Owner.m_IsBorderOnly) {
      return;
    }
    if (!*list) *list = MakeRef<ZylQevBSPPolyhedron>();
    (*list)->AddAPolygon(std::move(piece), m_Orientation);
  }

  /// Gives a kept piece the factory's points in place of those that the cutter made for itself.
  void InternVertices(ZylQevBSPPolygon& piece) {
    for (ZylQevBSPPoint*& vertex : piece.GetPoints()) {
      ZylQevBSPPoint* const interned = m_OwnPoints->Interned(vertex);
      if (interned != vertex) ZylQevBSPPoint::Replace(vertex, interned);
    }
  }

  ZylQevBSPClassifyPolyhedronInTreeOpe& m_Owner;
  /// The points of the cuts in front of a plane when only the border is wanted. They outlive the cutter.
  std::optional<OwnPoints> m_OwnPoints;
  PolygonCutter m_Cutter;
  boost::container::small_vector<Piece, 32> m_Waiting;
  /// The sides of the vertices of the piece placed last.
  VertexSides m_Sides;
  /// The nodes that `IsClearInFront` has yet to look at.
  boost::container::small_vector<const ZylQevBSPTreeNode*, 32> m_Probes;
  char m_Orientation = kOutward;
  ZylQevErrorTypes m_Error = kSuccess;
};

ZylQevErrorTypes ZylQevBSPClassifyPolyhedronInTreeOpe::Run() try {
  if (!m_Polyhedron || !m_StartNode) return kFailure;
  if (!std::ranges::all_of(m_Polyhedron->GetPolygons(),
                           [](const ZylQevBSPPolygon* polygon) { return !polygon || HasAllPlanes(polygon); })) {
    return Fail(kMissingVertices, "ZylQevBSPClassifyPolyhedronInTreeOpe::Run : a polygon lacks a plane");
  }
  Descent descent(*this);
  for (std::size_t i = 0; i < m_Polyhedron->GetNbPolygons(); ++i) {
    ZylQevBSPPolygon* const polygon = m_Polyhedron->GetPolygon(i);
    if (IsNull(polygon, "CurrentPolyg")) return kFailure;
    if (const auto error = descent.Classify(polygon, m_Polyhedron->GetPolygonOrientation(i))) {
      return Fail(error, "A Polygon has not been correctly classified in subtree");
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPClassifyPolyhedronInTreeOpe::Run");
}

ZylQevErrorTypes ZylQevBSPClassifyPolyhedronInTreeOpe::MergePolygons(ZylQevBSPPolyhedron*& ioParts) {
  if (!ioParts || ioParts->GetNbPolygons() < 2) return kSuccess;
  // The only result holds all of the input, unless pieces were dropped at leaves that are neither IN nor OUT.
  if (!IsOnlyResult(ioParts) || m_HasDroppedPieces) {
    UndoCuts(*ioParts);
  } else if (ioParts->GetNbPolygons() != m_Polyhedron->GetNbPolygons()) {
    *ioParts = *m_Polyhedron;
  }
  return kSuccess;
}

bool ZylQevBSPClassifyPolyhedronInTreeOpe::IsOnlyResult(const ZylQevBSPPolyhedron* parts) const {
  const std::array results{m_In.get(), m_Out.get(), m_BorderSame.get(), m_BorderOpposite.get()};
  return std::ranges::count(results, parts) == 1 && std::ranges::count(results, nullptr) == std::ssize(results) - 1;
}

void ZylQevBSPClassifyPolyhedronInTreeOpe::UndoCuts(ZylQevBSPPolyhedron& parts) const {
  if (m_Cuts.empty()) return;
  PolygonList& polygons = parts.GetPolygons();
  OrientationList& orientations = parts.GetPolygonsOrientations();
  boost::unordered_flat_map<const ZylQevBSPPolygon*, std::size_t> positions(polygons.size() + m_Cuts.size());
  for (std::size_t i = 0; i < polygons.size(); ++i) positions.emplace(polygons[i], i);

  // Going backwards, a polygon is whole again before the cut that made it is looked at.
  for (const Cut& cut : boost::adaptors::reverse(m_Cuts)) {
    const auto behind = positions.find(cut.behind.get());
    const auto inFront = positions.find(cut.inFront.get());
    if (behind == positions.end() || inFront == positions.end()) continue;
    const std::size_t kept = behind->second;
    const std::size_t freed = inFront->second;
    if (orientations[kept] != orientations[freed]) {
      PrintLine("@@@@ ZylQevBSPClassifyPolyhedronInTreeOpe::MergePolygons : incoherent orientations");
      continue;
    }
    ZylQevBSPPolygon::Replace(polygons[kept], cut.whole.get());
    ZylQevBSPPolygon::Replace(polygons[freed], nullptr);
    positions.emplace(cut.whole.get(), kept);
  }
  CloseGaps(parts);
}
