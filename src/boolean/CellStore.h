#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/container/static_vector.hpp>
#include <boost/container/vector.hpp>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "boolean/Side.h"
#include "geometry/ErrorBounds.h"

namespace zyl {

/// The side of a plane that a face of this orientation bounds.
struct Bound {
  ZylQevBSPPlane* plane;
  char orientation;
};

using Bounds = boost::container::small_vector<Bound, 16>;

/// A convex solid and the closed cells that planes cut from it, exactly.
///
/// A boolean cuts its piece thousands of times and keeps next to none of the results, so a cell is no polyhedron: it is
/// a list of edges in a store that grows and shrinks like a stack. A vertex is three planes and an estimate, and
/// becomes a point only for a polygon or for a side that the estimate cannot tell. The faces of a cell are either
/// surface, which is what remains of the solid's own, or caps left by the cuts.
///
/// The solid and the planes are borrowed. A store serves one thread at a time.
class CellStore {
 public:
  using Index = std::uint32_t;
  static constexpr Index kNone = std::numeric_limits<Index>::max();

  struct Range {
    Index first = 0;
    Index size = 0;
  };

  /// A handle, valid until the store is rewound to a mark older than the cell. The default cell is empty.
  struct Cell {
    bool IsEmpty() const { return edges.size == 0; }

    Range corners;
    Range edges;
    Index cap = kNone;  ///< The face that lies in the plane of the latest split, if any.
    /// How many edges run along the cap, when they are the cell's last and no other edge meets it; 0 when not known.
    /// A cut closes each half with them, and the faces around the cap are then found without going over the rest.
    std::uint16_t nbCapEdges = 0;
    bool hasSurface = false;
    /// Only whether it is empty and whether it has surface are known: the cell serves nothing else.
    bool isCoverOnly = false;
  };

  struct Halves {
    BySide<Cell> cells;
    /// The surface face that lay in the plane and has become a cap, or null.
    Ref<ZylQevBSPPolyhedron> coplanar;
  };

  struct Mark {
    Index vertices;
    Index faces;
    Index corners;
    Index edges;
  };

  /// Takes over the room of a store that has gone on this thread, if any.
  CellStore();
  /// Leaves its room to the next store on this thread.
  ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  /// Fills an empty store. Answers nothing, and stays empty, unless the polygons close up on shared vertex objects into
  /// a solid that is strictly convex at every edge.
  std::optional<Cell> Load(const ZylQevBSPPolyhedron& solid);

  /// Fills an empty store with a cell of another, which is only read and must outlive this one: its points are lent.
  Cell Import(const CellStore& source, const Cell& cell);

  /// Asks for what an import of the cell reads, without waiting for it: a thread that is to import it soon from a store
  /// that another thread wrote then finds it on its way.
  void Fetch(const Cell& cell) const;

  /// Keeps only these cells, whose handles it updates, and gives back the room of all the others. The vertices keep
  /// their order, so the cells are the same to every later operation.
  void Compact(std::span<Cell* const> ioCells);

  /// Uses the cell up. A side on which it has no volume gets an empty cell. A half that the plane cuts off on the side
  /// `coverOnly` is left cover only, which spares building its corners and its cap.
  Halves Split(const Cell& cell, ZylQevBSPPlane& plane, std::optional<Side> coverOnly = std::nullopt);

  /// Appends the surface faces, each once.
  void ListSurface(const Cell& cell, std::vector<Index>& ioFaces);

  /// The polygons of these faces of the cell, each once and in the order of the solid's, buried where the solid's are.
  /// The list is used up.
  Ref<ZylQevBSPPolyhedron> MakeFaces(const Cell& cell, std::span<Index> faces);

  /// The cap of the latest split, as a polygon.
  Ref<ZylQevBSPPolygon> MakeCap(const Cell& cell) { return MakePolygon(cell, cell.cap); }

  /// The half-spaces of the surface faces around that cap.
  void ListSurfaceAroundCap(const Cell& cell, Bounds& ioBounds) const;

  /// A box that certainly holds that cap.
  ZylMathBox GetCapEnclosure(const Cell& cell) const;

  Mark GetMark() const;
  /// Forgets all that was made since the mark.
  void Rewind(const Mark& mark);

 private:
  struct Vertex {
    ZylMathPoint position;
    double reach = 0;  ///< As `ZylQevBSPPoint::GetReach`.
    PlaneTriple planes;
    /// Null until it is needed. Borrowed from the solid, from the store that the vertex was imported from, or from
    /// the points that this store has made.
    ZylQevBSPPoint* point = nullptr;

    Index next = kNone;       ///< Scratch of `MakePolygon`: the end of the edge that starts here,
    Index neighbour = kNone;  ///< and the face across that edge.
  };

  struct Face {
    Bound inside;
    const ZylQevBSPPolygon* source = nullptr;  ///< Null for a cap.
    BySide<Index> entry{};                     ///< Scratch of `Cut`: the vertex at which the loop enters each side.
    bool isListed = false;                     ///< Scratch of `ListSurface`.
  };

  /// Seen from outside, the left face's loop runs along the edge and the right face's against it.
  struct Edge {
    Index from;
    Index to;
    Index left;
    Index right;
  };

  /// The lists of a store, with their capacity. A walk down a deep tree grows them far past the room that a solid is
  /// given at first, and each piece would grow its own again, copying the lists each time.
  struct Room {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    boost::container::vector<Index> corners;
    boost::container::vector<Edge> edges;
    std::vector<ZylQevExtendedBool> sides;
  };

  /// The rooms that a thread keeps, in place, so that a store that goes never asks for memory: a walk that hands its
  /// branches to the threads holds two stores on the calling thread.
  using SpareRoomList = boost::container::static_vector<Room, 2>;
  static SpareRoomList& SpareRooms();
  std::size_t RoomBytes() const;

  std::span<const Index> CornersOf(const Cell& cell) const {
    return {m_Corners.data() + cell.corners.first, cell.corners.size};
  }
  std::span<const Edge> EdgesOf(const Cell& cell) const { return {m_Edges.data() + cell.edges.first, cell.edges.size}; }
  bool IsSurface(Index face) const { return face < m_NbSurfaceFaces; }

  void MakeRoom(std::size_t nbFaces);
  bool Stitch(const ZylQevBSPPolyhedron& solid);
  Index AddCap(ZylQevBSPPlane& plane, Side side);
  void LocateNewVertices(Index first, const ZylQevBSPPlane& cut);
  ZylQevBSPPoint& PointOf(Vertex& vertex);
  ZylQevExtendedBool SettleSide(Vertex& vertex, const ZylQevBSPPlane& plane);
  BySide<Index> Classify(const Cell& cell, const ZylQevBSPPlane& plane);

  Halves Cut(const Cell& cell, ZylQevBSPPlane& plane, const BySide<Index>& nbStrictly, std::optional<Side> coverOnly);
  std::span<const Edge> DealEdges(const Cell& cell, BySide<Cell>& ioHalves);
  void CutEdges(std::span<const Edge> edges, ZylQevBSPPlane& plane, BySide<Cell>& ioHalves);
  void CloseHalf(Side side, Index firstExit, Cell& ioHalf);
  Range AddCorners(const Cell& whole, Index firstNewVertex, Side side);
  void AddCorners(const Cell& whole, Index firstNewVertex, const BySide<Index>& nbStrictly, BySide<Cell>& ioHalves);
  Halves Rest(const Cell& cell, ZylQevBSPPlane& plane, Side side);
  Index FindFaceInPlane(const Cell& cell) const;

  Ref<ZylQevBSPPolygon> MakePolygon(const Cell& cell, Index face);

  std::vector<Vertex> m_Vertices;
  std::vector<Face> m_Faces;                  ///< The surface faces come first.
  boost::container::vector<Index> m_Corners;  ///< The vertices of each cell, in increasing order.
  boost::container::vector<Edge> m_Edges;
  Index m_NbSurfaceFaces = 0;
  ZylMathBox m_Box;                         ///< Certainly holds the exact solid, and so every cell cut from it.
  double m_BoxReach = 0;                    ///< The box's `ZylQevBSPPlane::GetReach`.
  std::vector<ZylQevExtendedBool> m_Sides;  ///< Scratch of `Split`: the side of each vertex of the cell.
  /// Every point that the store has made for a vertex, until it goes: rewinding and copying vertices then touch no
  /// reference count, which the threads that copy one piece's cells would otherwise contend for.
  std::vector<Ref<ZylQevBSPPoint>> m_MadePoints;
};

}  // namespace zyl
