/*
 * Builds a convex faceted tool from its outline and a number of meridians, then turns it,
 * classifies its faces and boxes its moves. The constructor settles the topology once: corners and
 * faces get their storage, and edges point straight into it. TurnTo then overwrites only the axis,
 * corner coordinates, normals and reference points, so the links survive each turn. Classify and
 * the box methods read what the last turn left, so they must come after it.
 */
#include "sweep/FacetedTool.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/platform/math/Constants.h>

#include "sweep/HalfSpace.h"

namespace zyl {
namespace {

/// Two unit vectors whose cross product has a smaller squared length are too nearly parallel to span a frame.
constexpr double kLeastSquaredSine = 1e-8;

// Shared by all tools in the process, so tools built on different threads still draw distinct
// identifiers until the 32-bit counters wrap.
std::atomic<std::uint32_t> nextFaceIdentifier{0};
std::atomic<std::uint32_t> nextEdgeIdentifier{0};

/// The direction of meridian 0.
ZylMathVector Perpendicular(const ZylMathVector& axis) {
  // For a unit axis the squared norm is the squared sine of its angle to X. Axis (0, 0, 1) gives
  // (0, 1, 0); an axis along X gives zero and falls back to Y.
  const ZylMathVector fromX = Cross(axis, {1, 0, 0});
  return (fromX.SquareNorm() < kLeastSquaredSine ? Cross(axis, {0, 1, 0}) : fromX).Normalized();
}

void AddEdge(ToolFace& face, const ZylMathPoint& start, const ZylMathPoint& end, const ToolFace& neighbour) {
  face.edges.push_back({.neighbour = &neighbour, .owner = &face, .start = &start, .end = &end});
}

// The edges form a closed loop, so summing their starts counts each corner once. A face without
// edges would divide by zero.
ZylMathPoint MeanOfCorners(const ToolFace& face) {
  ZylMathVector sum;
  for (const ToolFaceEdge& edge : face.edges) sum += edge.start->AsVector();
  return ZylMathPoint{} + sum / static_cast<double>(face.edges.size());
}

}  // namespace

FacetedTool::FacetedTool(ToolOutline outline, std::size_t nbMeridians) : m_Outline(std::move(outline)) {
  for (std::size_t k = 0; k < nbMeridians; ++k) {
    const double angle = Zyl2PI * static_cast<double>(k) / static_cast<double>(nbMeridians);
    m_Meridians.push_back({std::cos(angle), std::sin(angle)});
  }
  const bool isPointed = m_Outline.IsPointed();
  // Edges hold addresses of corners and faces, so both vectors need their final size before
  // linking and must not be resized later. With three circles and eight meridians, a pointed tool
  // has 17 corners and 17 faces, a blunt one 24 and 18.
  m_Corners.resize(NbRings() * nbMeridians + (isPointed ? 1 : nbMeridians));
  m_Faces.resize(NbRings() * nbMeridians + (isPointed ? 1 : 2));

  LinkDiscs();
  for (std::size_t ring = 0; ring < NbRings(); ++ring) {
    for (std::size_t k = 0; k < nbMeridians; ++k) LinkRingFace(ring, k);
  }
  GiveIdentifiers();
}

ZylMathPoint& FacetedTool::Corner(std::size_t circle, std::size_t meridian) {
  const bool isApex = circle == NbRings() && m_Outline.IsPointed();
  return m_Corners[circle * NbMeridians() + (isApex ? 0 : meridian % NbMeridians())];
}

ToolFace& FacetedTool::RingFace(std::size_t ring, std::size_t meridian) {
  // Slot 0 is the bottom disc, hence the 1: with eight meridians, ring 1 and meridian 3 give slot
  // 12.
  return m_Faces[1 + ring * NbMeridians() + meridian % NbMeridians()];
}

void FacetedTool::LinkDiscs() {
  ToolFace& bottom = m_Faces.front();
  bottom.isFlat = true;
  // Counting down runs the loop counterclockwise as seen from below, which is outside; the top
  // disc counts up for the same reason.
  for (std::size_t k = NbMeridians(); k-- > 0;) AddEdge(bottom, Corner(0, k + 1), Corner(0, k), RingFace(0, k));
  if (m_Outline.IsPointed()) return;

  ToolFace& top = m_Faces.back();
  top.isFlat = true;
  for (std::size_t k = 0; k < NbMeridians(); ++k) {
    AddEdge(top, Corner(NbRings(), k), Corner(NbRings(), k + 1), RingFace(NbRings() - 1, k));
  }
}

// Edge order and direction matter: TurnTo takes the last edge as the base and the first as the
// ascent, and their cross product must point outwards.
void FacetedTool::LinkRingFace(std::size_t ring, std::size_t meridian) {
  const std::size_t next = meridian + 1;
  const std::size_t upper = ring + 1;
  const bool isLastRing = upper == NbRings();
  ToolFace& face = RingFace(ring, meridian);

  AddEdge(face, Corner(ring, next), Corner(upper, next), RingFace(ring, next));
  // At an apex this edge would join a corner to itself, so the last ring of a pointed tool
  // consists of triangles.
  if (!isLastRing || !m_Outline.IsPointed()) {
    AddEdge(face, Corner(upper, next), Corner(upper, meridian),
            isLastRing ? m_Faces.back() : RingFace(upper, meridian));
  }
  // Adding the count before subtracting keeps the unsigned index from wrapping: of eight
  // meridians, 0 gets neighbour 7.
  AddEdge(face, Corner(upper, meridian), Corner(ring, meridian), RingFace(ring, meridian + NbMeridians() - 1));
  AddEdge(face, Corner(ring, meridian), Corner(ring, next), ring == 0 ? m_Faces.front() : RingFace(ring - 1, meridian));
}

void FacetedTool::GiveIdentifiers() {
  for (ToolFace& face : m_Faces) {
    face.id = nextFaceIdentifier++;
    for (ToolFaceEdge& edge : face.edges) edge.id = nextEdgeIdentifier++;
  }
}

void FacetedTool::TurnTo(const ZylMathVector& axis, const ZylQevBSPObjectFactory* factory) {
  m_Axis = axis;
  const std::vector<ZylMathPoint2D>& circles = m_Outline.Circles();
  const ZylMathVector u = Perpendicular(axis);
  const ZylMathVector v = Cross(axis, u).Normalized();
  for (std::size_t k = 0; k < NbMeridians(); ++k) {
    const ZylMathVector radial = u * m_Meridians[k].x + v * m_Meridians[k].y;
    for (std::size_t i = 0; i < circles.size(); ++i) {
      Corner(i, k) = ZylMathPoint{} + radial * circles[i].x + axis * circles[i].y;
    }
  }

  for (ToolFace& face : m_Faces) {
    if (face.isFlat) {
      const bool isBottom = &face == &Bottom();
      face.normal = ToGridNormal(isBottom ? -axis : axis, factory);
      face.referencePoint = ZylMathPoint{} + axis * (isBottom ? circles.front() : circles.back()).y;
    } else {
      const ToolFaceEdge& base = face.edges.back();
      const ToolFaceEdge& ascent = face.edges.front();
      face.normal = ToGridNormal(Cross(*base.end - *base.start, *ascent.end - *ascent.start), factory);
      // Rounding the normal can tilt the plane off the corners; passing it through their mean
      // spreads the error.
      face.referencePoint = MeanOfCorners(face);
    }
  }
}

// Turning leaves orientations as they were, so this must run again after a turn as well as for a
// new direction.
void FacetedTool::Classify(const ZylMathVector& direction) {
  for (ToolFace& face : m_Faces) {
    face.orientation = static_cast<ToolFace::Orientation>(ZylQevBSPPredicates::SignOf3DimDotProduct(
        {face.normal.x, face.normal.y, face.normal.z}, {direction.x, direction.y, direction.z}));
  }
}

/// A short move fits best in a box along the tool axis, a long ramp in one along the move.
ZylMathOBB FacetedTool::GetBoxAlong(const ZylMathPoint& start, const ZylMathPoint& end) const {
  const ZylMathVector direction = (end - start).Normalized();
  const ZylMathVector sideways = Cross(m_Axis, direction);
  if (sideways.SquareNorm() < kLeastSquaredSine) return GetBoxInFrame(m_Axis, Perpendicular(m_Axis), start, end);

  const ZylMathOBB upright = GetBoxInFrame(m_Axis, sideways.Normalized(), start, end);
  const ZylMathOBB leaning = GetBoxInFrame(direction, sideways.Normalized(), start, end);
  return leaning.Volume() < upright.Volume() ? leaning : upright;
}

ZylMathOBB FacetedTool::GetBoxInFrame(const ZylMathVector& first, const ZylMathVector& second,
                                      const ZylMathPoint& start, const ZylMathPoint& end) const {
  const ZylMathOBB::Axes axes{first, second, Cross(first, second)};
  const ZylMathVector halfMove = (end - start) / 2;
  ZylMathPoint center = start + halfMove;
  ZylMathVector halfExtents;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const double ahead = m_Outline.Reach(m_Axis, axes[i]);
    const double behind = m_Outline.Reach(m_Axis, -axes[i]);
    // With a reach of 10 ahead and 0 behind, and a move of 6 along this axis, the centre lies 3 +
    // 5 = 8 from the start and the half extent is 5 + 3 = 8, covering 0 to 16.
    center += axes[i] * ((ahead - behind) / 2);
    halfExtents[i] = (ahead + behind) / 2 + std::abs(Dot(halfMove, axes[i]));
  }
  return {axes, halfExtents, center};
}

}  // namespace zyl
