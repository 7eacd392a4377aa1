#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathVector2D.h>
#include <zyl/sweep/ToolFace.h>

#include "sweep/ToolOutline.h"

namespace zyl {

/// A tool as a convex polyhedron with its tip at the origin: the bottom disc, a ring of faces between each two circles
/// of the outline, and the top disc unless the tool ends in a point. Turning it keeps its faces and their links.
class FacetedTool {
 public:
  /// Edge of a face in a ring: it runs down the meridian shared with the face before.
  static constexpr std::size_t kDescendingEdge = 2;

  /// `TurnTo` must follow before anything but the outline is read.
  FacetedTool(ToolOutline outline, std::size_t nbMeridians);
  FacetedTool(const FacetedTool&) = delete;
  FacetedTool& operator=(const FacetedTool&) = delete;

  /// Places the corners about a unit axis. The factory, which may be null, rounds the normals.
  void TurnTo(const ZylMathVector& axis, const ZylQevBSPObjectFactory* factory);

  /// Sets the orientation of each face to the exact sign of its normal along the direction.
  void Classify(const ZylMathVector& direction);

  /// A tight box around the tool on its way between two positions of its tip.
  ZylMathOBB GetBoxAlong(const ZylMathPoint& start, const ZylMathPoint& end) const;

  const ToolOutline& Outline() const { return m_Outline; }
  std::size_t NbMeridians() const { return m_Meridians.size(); }
  /// Zero until the tool has been turned.
  const ZylMathVector& Axis() const { return m_Axis; }
  std::span<const ZylMathPoint> Corners() const { return m_Corners; }

  /// From the bottom disc upwards.
  std::span<const ToolFace> Faces() const { return m_Faces; }
  std::span<const ToolFace> FirstRing() const { return Faces().subspan(1, NbMeridians()); }
  const ToolFace& Bottom() const { return m_Faces.front(); }
  /// Null for a tool that ends in a point.
  const ToolFace* Top() const { return m_Faces.back().isFlat ? &m_Faces.back() : nullptr; }

 private:
  std::size_t NbRings() const { return m_Outline.Circles().size() - 1; }
  /// Here and below, meridians count modulo their number.
  ZylMathPoint& Corner(std::size_t circle, std::size_t meridian);
  ToolFace& RingFace(std::size_t ring, std::size_t meridian);

  void LinkDiscs();
  void LinkRingFace(std::size_t ring, std::size_t meridian);
  void GiveIdentifiers();
  ZylMathOBB GetBoxInFrame(const ZylMathVector& first, const ZylMathVector& second, const ZylMathPoint& start,
                           const ZylMathPoint& end) const;

  ToolOutline m_Outline;
  std::vector<ZylMathVector2D> m_Meridians;  ///< Cosine and sine of each one's angle.
  ZylMathVector m_Axis;
  std::vector<ZylMathPoint> m_Corners;
  std::vector<ToolFace> m_Faces;
};

}  // namespace zyl
