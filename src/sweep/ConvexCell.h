#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevExtendedBool.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Ref.h>

#include "sweep/HalfSpace.h"

namespace zyl {

/// A box that half-spaces cut down, exactly. Only the graph of its vertices is kept meanwhile, so a cut costs what it
/// removes; points and polygons are made once, at the end.
///
/// A vertex that lies on a new plane stays, as if each plane stood a little further out than those before it. Every
/// vertex therefore joins just three faces, at the price of edges without length, which `BuildFaces` leaves out.
class ConvexCell {
 public:
  struct Face {
    Ref<ZylQevBSPPolygon> polygon;  ///< Null when the half-space touches the cell in less than a face.
    char orientation = kOutward;
  };

  /// The box has right-handed axes and some volume.
  ConvexCell(const ZylMathOBB& box, std::size_t nbExpectedCuts);

  /// Keeps what lies in the half-space, whose plane is borrowed for the life of the cell.
  void Clip(const HalfSpace& halfSpace);

  /// Whether no volume is left.
  bool IsEmpty() const { return m_IsEmpty; }

  /// The closed boundary of a cell that is not empty: a face for each cut, in order, then six for the box.
  std::vector<Face> BuildFaces() const;

 private:
  using Index = std::uint32_t;
  static constexpr Index kNone = ~Index{0};
  static constexpr std::size_t kNbBoxWalls = 6;

  struct Wall {
    ZylQevBSPPlane* plane;
    bool isReversed;
    ZylMathVector normal;  ///< With the offset, the equation turned outward.
    double offset;
    Index newVertex = kNone;  ///< During a cut, the new vertex that has this wall first.
  };

  struct Vertex {
    /// The walls, counter-clockwise as seen from outside, which makes the weight positive.
    std::array<Index, 3> walls;
    /// Neighbour i is at the other end of the edge between walls i and i + 1.
    std::array<Index, 3> neighbours;
    bool isCutOff;
    ZylMathVector scaledPosition;  ///< Homogeneous coordinates, rounded.
    double weight;

    std::size_t SlotOf(Index wall) const { return walls[0] == wall ? 0 : walls[1] == wall ? 1 : 2; }
  };

  /// An edge that a cut crosses: that of a vertex which goes, to its neighbour in the slot.
  struct Crossing {
    Index vertex;
    std::size_t slot;
  };

  Index AddWall(const HalfSpace& halfSpace);
  Index AddVertex(const std::array<Index, 3>& walls, const std::array<Index, 3>& neighbours);
  void AddBoxCorners();

  ZylQevExtendedBool SideOf(const Vertex& vertex, const Wall& wall) const;
  ZylQevExtendedBool ExactSideOf(const Vertex& vertex, const Wall& wall) const;
  Index FindVertex(ZylQevExtendedBool side, const Wall& wall) const;
  bool CutOffFrom(Index seed, const Wall& wall);
  void Cap(Index wall);

  Ref<ZylQevBSPPoint> CreatePoint(const Vertex& vertex) const;
  std::vector<Ref<ZylQevBSPPoint>> CreatePoints(std::span<const Index> kept) const;
  void ShareWithCoincidentVertices(Index seed, std::vector<Ref<ZylQevBSPPoint>>& points) const;
  Face BuildFace(Index wall, Index firstVertex, std::size_t nbMostEdges,
                 const std::vector<Ref<ZylQevBSPPoint>>& points) const;

  std::array<HalfSpace, kNbBoxWalls> m_Box;
  std::vector<Wall> m_Walls;
  std::vector<Vertex> m_Vertices;  ///< In the order of their creation, those cut off included.
  std::vector<Index> m_Pending;
  std::vector<Crossing> m_Crossings;
  double m_LargestComponent = 1;
  double m_LargestOffset = 1;
  double m_ErrorBound = 0;
  bool m_MayHaveCoincidentVertices = false;
  bool m_IsEmpty = false;
};

}  // namespace zyl
