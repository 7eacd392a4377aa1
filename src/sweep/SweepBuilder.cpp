/*
 * Collects the planes that bound a swept tool and intersects their half-spaces into one convex
 * piece, with a tree on request. The Add methods record bounds, most of them with only an
 * equation; BuildPiece then turns the waiting equations into planes together, clips the box by
 * each bound and discards bounds that got no polygon. GetBoundingPlanes and ReportOrigins read the
 * planes of the remaining bounds, so they belong after BuildPiece.
 */
#include "sweep/SweepBuilder.h"

#include <cstddef>
#include <tuple>
#include <utility>

#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

#include "geometry/ZylQevBSPPlaneFactoryImpl.h"
#include "sweep/ConvexCell.h"
#include "tree/Graft.h"

namespace zyl {
namespace {

/// Drops all that can be computed again from the root's region, and answers the one IN leaf.
ZylQevBSPTreeNode* StripBoxTree(const ZylQevBSPTree& tree) {
  ZylQevBSPTreeNode* inside = nullptr;
  tree.IterateOverNodeAndCallFunction([&](ZylQevBSPTreeNode* node, bool&) {
    if (node->GetMatterSide() == MatterSide::kIn) inside = node;
    if (node != tree.GetRootNode()) node->SetBoundaryPolyhedron(nullptr);
    node->SetSubHyperplane(nullptr);
    node->SetRegionIsUpToDate(false);
  });
  return inside;
}

}  // namespace

SweepBuilder::SweepBuilder(const FacetedTool& tool, const ZylMathPoint& start, const ZylMathPoint& end,
                           const ZylMathOBB& box, ZylQevBSPObjectFactory* factory)
    : m_Tool(tool),
      m_Start(start),
      m_End(end),
      m_Direction((end - start).Normalized()),
      m_Box(box),
      m_Factory(factory),
      m_Planes(PlaneFactoryOf(factory)) {
  m_Bounds.reserve(tool.Faces().size() + 2 * (tool.NbMeridians() + tool.Outline().Circles().size()));
}

const ZylMathPoint& SweepBuilder::TipAt(ToolFacePosition::Position position) const {
  return position == ToolFacePosition::kAtEnd ? m_End : m_Start;
}

void SweepBuilder::AddFace(const ToolFace& face, ToolFacePosition::Position position) {
  // Taken before the push, the size is the index of the bound added below. Indices stay valid when
  // m_Bounds grows, and m_Waiting and m_Equations must grow together because InternPlanes pairs
  // them by position.
  m_Waiting.push_back(m_Bounds.size());
  m_Equations.push_back(
      ZylQevBSPPlaneNS::CreatePlaneEquation(TipAt(position) + face.referencePoint.AsVector(), face.normal));
  // The advance is the cosine between normal and move: 1 for a face straight ahead, -1 for one
  // straight behind.
  m_Bounds.push_back({.position = position,
                      .face = &face,
                      .place = &face == m_Tool.Top() ? std::optional(Generator::kTop) : std::nullopt,
                      .advance = Dot(face.normal, m_Direction)});
}

void SweepBuilder::AddFloor(HalfSpace floor, ToolFacePosition::Position position) {
  // The floor arrives with its plane ready, so it does not join the waiting list.
  m_Bounds.push_back({.halfSpace = std::move(floor),
                      .position = position,
                      .face = &m_Tool.Bottom(),
                      .place = Generator::kBottom,
                      .advance = Dot(m_Tool.Bottom().normal, m_Direction)});
}

void SweepBuilder::AddSilhouette(const ToolFaceEdge& edge, std::optional<Generator::BoundingPlane> place) {
  const ZylMathVector along = *edge.end - *edge.start;
  const ZylMathVector normal = Cross(m_Direction, along);
  // The cross product may point either way, so the adjoining faces decide. For a move along (1, 0,
  // 0) and an edge along (0, 0, 1) it is (0, -1, 0); if the two normals lean towards +Y, the dot
  // product is negative and the normal is flipped to (0, 1, 0). An edge parallel to the move would
  // give no normal at all.
  const bool isOutward = Dot(normal, edge.owner->normal + edge.neighbour->normal) > 0;
  // The plane contains the direction of the move, so the start position serves as well as the end.
  const ZylMathPoint middle = m_Start + edge.start->AsVector() + along / 2;
  m_Waiting.push_back(m_Bounds.size());
  m_Equations.push_back(
      ZylQevBSPPlaneNS::CreatePlaneEquation(middle, ToGridNormal(isOutward ? normal : -normal, m_Factory)));
  m_Bounds.push_back({.position = ToolFacePosition::kSilhouette, .edge = &edge, .place = place});
}

void SweepBuilder::InternPlanes() {
  constexpr unsigned kFlags = kQuantize | kReuseOpposite;
  if (m_Planes) {
    boost::container::small_vector<ZylQevBSPPlane*, kWaitingInPlace> answers(m_Waiting.size());
    boost::container::small_vector<bool, kWaitingInPlace> reversed(m_Waiting.size());
    m_Planes->GetPlanes(m_Equations, kFlags, answers, reversed);
    for (std::size_t i = 0; i < m_Waiting.size(); ++i) {
      // A reused plane may face the opposite way; the flag beside it keeps the half-space on the
      // right side.
      m_Bounds[m_Waiting[i]].halfSpace = {Adopt(answers[i]), reversed[i]};
    }
  } else {
    for (std::size_t i = 0; i < m_Waiting.size(); ++i) {
      HalfSpace& halfSpace = m_Bounds[m_Waiting[i]].halfSpace;
      halfSpace.plane = PlaneOfEquation(m_Equations[i], m_Factory, halfSpace.isReversed, kFlags);
    }
  }
  // Emptied so that bounds added later are not paired with old equations.
  m_Waiting.clear();
  m_Equations.clear();
}

SweepBuilder::Piece SweepBuilder::BuildPiece(bool withTree) {
  InternPlanes();
  Piece piece{.box = m_Box, .polyhedron = Intersect(), .tree = nullptr, .isConvex = true};
  // Only now may bounds go, since Intersect matches faces to bounds by index.
  std::erase_if(m_Bounds, [](const Bound& bound) { return !bound.polygon; });
  if (withTree) piece.tree = BuildTree(piece.polyhedron.get());
  return piece;
}

Ref<ZylQevBSPPolyhedron> SweepBuilder::Intersect() {
  ZylMathOBB limits = m_Box;
  // A negative inflation shrinks the cell's limits to lie inside m_Box, from which the tree is
  // built, so the cell's polygons stay off the box's own planes.
  limits.Inflate(-kLeastBoxMargin / 2);
  ConvexCell cell(limits, m_Bounds.size());
  for (const Bound& bound : m_Bounds) cell.Clip(bound.halfSpace);
  if (cell.IsEmpty()) return nullptr;

  std::vector<ConvexCell::Face> faces = cell.BuildFaces();
  // Face i belongs to bound i, so each bound must be clipped, in order. The raw pointers are taken
  // before the faces are moved out below, and last only as long as the polyhedron keeps its
  // polygons.
  for (std::size_t i = 0; i < m_Bounds.size(); ++i) m_Bounds[i].polygon = faces[i].polygon.get();
  auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
  polyhedron->Reserve(m_Bounds.size());
  for (auto& [polygon, orientation] : faces) polyhedron->AddAPolygon(std::move(polygon), orientation);
  return polyhedron;
}

/// The chain of the box's planes, then of the polyhedron's.
Ref<ZylQevBSPTree> SweepBuilder::BuildTree(const ZylQevBSPPolyhedron* polyhedron) const {
  auto tree = MakeRef<ZylQevBSPTree>(m_Box, m_Factory, MatterSide::kIn);
  ZylQevBSPTreeNode* inside = StripBoxTree(*tree);
  if (!polyhedron) {
    // An empty intersection leaves nothing inside, so the box's one IN leaf turns OUT.
    inside->SetMatterSide(MatterSide::kOut);
    return tree;
  }
  for (const auto& [polygon, orientation] : polyhedron->GetAllPolygonsAndOrientations()) {
    // Each cut continues from the leaf that is still IN, so the tree grows as a chain with one
    // more step per polygon.
    inside = CarveHalfSpace(*inside, polygon->GetSupportingPlane(), orientation == kOutward, MatterSide::kIn);
  }
  return tree;
}

SweepBuilder::Generator::BoundingPlanes SweepBuilder::GetBoundingPlanes(bool isReversed) const {
  Generator::BoundingPlanes planes{};
  double rear = ZylMathInfinite;
  double front = -ZylMathInfinite;
  for (const Bound& bound : m_Bounds) {
    ZylQevBSPPlane* const plane = bound.halfSpace.plane.get();
    if (bound.place) planes[*bound.place] = plane;
    if (!bound.face) continue;
    // Ties go to the first bound for the rear and to the last for the front. Two faces that both
    // have advance 0 thus supply two different planes, while a single face supplies both.
    if (bound.advance < rear) std::tie(rear, planes[Generator::kRear]) = std::pair(bound.advance, plane);
    if (bound.advance >= front) std::tie(front, planes[Generator::kFront]) = std::pair(bound.advance, plane);
  }
  if (isReversed) {
    std::swap(planes[Generator::kFirstSide], planes[Generator::kSecondSide]);
    std::swap(planes[Generator::kRear], planes[Generator::kFront]);
  }
  return planes;
}

void SweepBuilder::ReportOrigins(Generator::PlaneOrigins& origins) const {
  for (const Bound& bound : m_Bounds) {
    ToolFacePosition origin{bound.face, bound.position, std::nullopt};
    if (bound.edge) origin.edge = {*bound.edge->start, *bound.edge->end};
    // Bounds can share one plane; the first of them to be added gives its origin.
    origins.try_emplace(bound.halfSpace.plane.get(), origin);
  }
}

}  // namespace zyl
