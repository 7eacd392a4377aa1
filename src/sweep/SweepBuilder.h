#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/sweep/ToolFace.h>
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>

#include "sweep/FacetedTool.h"
#include "sweep/HalfSpace.h"

class ZylQevBSPPlaneFactoryImpl;

namespace zyl {

/// Collects the half-spaces that bound a tool between two positions, and intersects them. Rounding keeps their planes
/// from meeting as the tool's faces do, so which of them give a polygon, and between which edges, is computed exactly.
class SweepBuilder {
 public:
  using Generator = ZylQevBSPSweepGenerator;
  using Piece = Generator::PieceOfSweepResult_t;

  /// A half-space and what it comes from: a face or a silhouette edge.
  struct Bound {
    HalfSpace halfSpace{};  ///< Without plane, for a face or a silhouette, until `InternPlanes`.
    ToolFacePosition::Position position;
    const ToolFace* face = nullptr;
    const ToolFaceEdge* edge = nullptr;
    std::optional<Generator::BoundingPlane> place = std::nullopt;
    /// How far a face's normal goes along the move, taken while the tool still stands as for this sweep.
    double advance = 0;
    ZylQevBSPPolygon* polygon = nullptr;  ///< Borrowed from the piece, once that is built.
  };

  /// No margin may be smaller: a sweep stays half of it away from its box, and a floor may sink by the other half.
  static constexpr double kLeastBoxMargin = 0.01;

  /// The box holds the sweep with a margin. The factory may be null.
  SweepBuilder(const FacetedTool& tool, const ZylMathPoint& start, const ZylMathPoint& end, const ZylMathOBB& box,
               ZylQevBSPObjectFactory* factory);

  /// A unit vector, or zero for a tool at rest.
  const ZylMathVector& Direction() const { return m_Direction; }
  const ZylMathPoint& TipAt(ToolFacePosition::Position position) const;
  const ZylMathOBB& Box() const { return m_Box; }

  void AddFace(const ToolFace& face, ToolFacePosition::Position position);
  /// The bottom face, on a plane of the caller's choice.
  void AddFloor(HalfSpace floor, ToolFacePosition::Position position);
  /// The plane that holds the edge and the direction, which must not be parallel.
  void AddSilhouette(const ToolFaceEdge& edge, std::optional<Generator::BoundingPlane> place);

  /// Gives the faces and silhouettes added since the last call their planes, asked of the factory in their order: at
  /// once from the library's own factory, which lets it fetch their slots ahead, and one by one from a host's.
  /// `BuildPiece` calls it; a caller that has the factory make another plane after such bounds calls it first, so that
  /// the planes are made in the order of the bounds.
  void InternPlanes();

  /// A convex piece with a polygon for each bound that matters, in their order, or without polyhedron when they leave
  /// no volume. Only those bounds are left afterwards. Without a tree and once `InternPlanes` has run, this reads
  /// neither the tool nor the factory, so any thread may build the piece while the tool is turned and classified for
  /// the next sweeps.
  Piece BuildPiece(bool withTree);

  std::span<const Bound> Bounds() const { return m_Bounds; }
  /// `isReversed` tells that the tool really goes from the end to the start.
  Generator::BoundingPlanes GetBoundingPlanes(bool isReversed) const;
  void ReportOrigins(Generator::PlaneOrigins& origins) const;

 private:
  /// More than the faces and silhouettes of a move.
  static constexpr std::size_t kWaitingInPlace = 160;

  Ref<ZylQevBSPPolyhedron> Intersect();
  Ref<ZylQevBSPTree> BuildTree(const ZylQevBSPPolyhedron* polyhedron) const;

  const FacetedTool& m_Tool;
  ZylMathPoint m_Start;
  ZylMathPoint m_End;
  ZylMathVector m_Direction;
  ZylMathOBB m_Box;
  ZylQevBSPObjectFactory* m_Factory;
  /// The planes of the library's own factory, which answer a batch at once; null for a host's factory, which is asked
  /// one plane after the other, in the same order.
  ZylQevBSPPlaneFactoryImpl* m_Planes;
  std::vector<Bound> m_Bounds;
  /// The bounds still without a plane, and their equations.
  boost::container::small_vector<std::size_t, kWaitingInPlace> m_Waiting;
  boost::container::small_vector<PlaneEquation, kWaitingInPlace> m_Equations;
};

}  // namespace zyl
