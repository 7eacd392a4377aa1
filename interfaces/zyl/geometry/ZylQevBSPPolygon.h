#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <tbb/spin_mutex.h>

#include <zyl/geometry/EdgeLoop.h>
#include <zyl/geometry/ListView.h>
#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/ZylQevBSPExtraAttribute.h>
#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/geometry/ZylQevBSPPoint.h>
#include <zyl/geometry/ZylQevBSPPolygonEdge.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/InlineList.h>

namespace zyl {

/// Where the normal of an edge plane points from its polygon, or that of a supporting plane from its solid.
inline constexpr char kOutward = 1;
inline constexpr char kInward = -1;
inline constexpr char kUnknownOrientation = 0;

constexpr char Opposite(char iOrientation) { return static_cast<char>(-iOrientation); }

/// A polygon with up to this many edges is a single allocation.
inline constexpr std::size_t kInlineEdges = EdgeLoop::kInline;

/// What a polygon lends of its loop, valid until an edge is added or removed.
using PlaneList = std::span<ZylQevBSPPlane* const>;
using PointList = std::span<ZylQevBSPPoint* const>;
using OrientationList = InlineList<char, sizeof(void*)>;

}  // namespace zyl

/// A convex polygon given by a supporting plane and a loop of edge planes, counter-clockwise around the normal. Vertex
/// i is where the support meets edge planes i and i + 1, so edge i runs from vertex i - 1 to vertex i. Vertices and
/// edge orientations are computed when first needed. The polygon holds a reference on every plane and vertex in its
/// lists. Many threads may call its const operations at once.
class ZYL_API ZylQevBSPPolygon : public zyl::RefCounted<ZylQevBSPPolygon> {
 public:
  ZylQevBSPPolygon() = default;
  /// No edge yet, but room for `iNbEdges`.
  ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, std::size_t iNbEdges);
  /// Copies the lists, whatever their container, and takes references of its own. `iPoints` is empty or has a slot per
  /// edge, which may be null; orientations that are not given are unknown.
  ZylQevBSPPolygon(ZylQevBSPPlane* iSupport, zyl::ListView<ZylQevBSPPlane*> iEdges,
                   zyl::ListView<ZylQevBSPPoint*> iPoints, zyl::ListView<char> iOrientations = {});
  ZylQevBSPPolygon(const ZylQevBSPPolygon&) = delete;
  ZylQevBSPPolygon& operator=(const ZylQevBSPPolygon&) = delete;

  virtual void ReserveNbEdges(std::size_t iNbEdges);
  /// Appends edge planes of unknown orientation. Here and below, null planes are ignored.
  virtual void AddBoundaries(zyl::ListView<ZylQevBSPPlane*> iPlanes);
  /// Sets the edge plane at an index, growing the lists when it must.
  virtual void AddBoundary(ZylQevBSPPlane* iPlane, std::size_t iIndex, char iOrientation);
  /// Appends an edge plane.
  virtual void AddBoundary(ZylQevBSPPlane* iPlane, char iOrientation);
  /// Makes the loop run the other way round; edge plane 0 stays first, and vertices, if any, follow their planes.
  virtual ZylQevErrorTypes ReverseLoop();
  /// Reverses the lists of edge planes and orientations, for a polygon that has no vertex yet.
  virtual ZylQevErrorTypes ReverseLoopWithoutPoint();

  /// Appends an edge together with the vertex at which it ends: the quickest way to build a loop whose vertices are
  /// known. Neither may be null, and all edges must come this way.
  void AddEdge(ZylQevBSPPlane* iPlane, char iOrientation, ZylQevBSPPoint* iEnd) {
    m_Loop.push_back(iPlane, iEnd, iOrientation);
    iPlane->AddRef();
    iEnd->AddRef();
    m_HasPointSlots.store(true, std::memory_order_relaxed);
  }

  ZylQevBSPPlane* GetSupportingPlane() const { return m_Support; }
  void SetSupportingPlane(ZylQevBSPPlane* iPlane) { ZylQevBSPPlane::Replace(m_Support, iPlane); }
  const ZylQevBSPExtraAttribute& GetAttribute() const { return m_Attribute; }
  void SetAttribute(const ZylQevBSPExtraAttribute& iAttribute) { m_Attribute = iAttribute; }

  /// A buried face of a swept piece bounds the piece but lies in the neighbouring piece of the same tool, which takes
  /// it away: a boolean builds no visible boundary on it.
  bool IsBuried() const { return m_IsBuried; }
  void SetBuried(bool iBuried) { m_IsBuried = iBuried; }

  std::size_t GetNbEdges() const { return m_Loop.size(); }
  ZylQevBSPPlane* GetEdge(std::size_t iIndex) const { return m_Loop.Plane(iIndex); }
  zyl::PlaneList GetAllEdges() const { return m_Loop.Planes(); }
  std::span<ZylQevBSPPlane*> GetAllEdges() { return m_Loop.Planes(); }

  /// `kOutward` or `kInward`; `kUnknownOrientation` only for a polygon that lies in its edge plane.
  char GetEdgeOrientation(std::size_t iIndex) const {
    const char known = GetKnownEdgeOrientation(iIndex);
    return known != zyl::kUnknownOrientation ? known : ComputeEdgeOrientation(iIndex);
  }
  /// The orientation as it stands, which may still be unknown. Unlike the list, safe while others compute it.
  char GetKnownEdgeOrientation(std::size_t iIndex) const {
    return std::atomic_ref(m_Loop.Orientation(iIndex)).load(std::memory_order_relaxed);
  }
  std::span<const char> GetAllEdgeOrientations() const { return m_Loop.Orientations(); }
  std::span<char> GetAllEdgeOrientations() { return m_Loop.Orientations(); }

  /// The vertex slots: none, or one per edge. A thread that shares the polygon calls `UpdatePoints` before it reads.
  zyl::PointList GetPoints() const { return m_Loop.Points().first(GetNbPoints()); }
  std::span<ZylQevBSPPoint*> GetPoints() { return m_Loop.Points().first(GetNbPoints()); }
  std::size_t GetNbPoints() const { return m_HasPointSlots.load(std::memory_order_acquire) ? m_Loop.size() : 0; }

  /// Lends a vertex, computing it when it is missing.
  ZylQevBSPPoint* GetCachedPoint(std::size_t iIndex) const {
    ZylQevBSPPoint* const known = FindPoint(iIndex);
    return known ? known : ComputePoint(iIndex);
  }
  /// Computes every missing vertex. It always succeeds.
  ZylQevErrorTypes UpdatePoints() const {
    GetVertices();
    return zyl::kSuccess;
  }
  /// The vertices after `UpdatePoints`; only a missing plane leaves one null.
  zyl::PointList GetVertices() const {
    for (std::size_t i = 0; i < m_Loop.size(); ++i) GetCachedPoint(i);
    return m_Loop.Points();
  }

  /// Makes an empty slot for each edge that has none.
  void ResizePoints();
  /// Stores a vertex, unless it is null or its slot is taken.
  void SetCachedPoint(std::size_t iIndex, ZylQevBSPPoint* iPoint);
  void ReplacePoint(ZylQevBSPPoint* iOldPoint, ZylQevBSPPoint* iNewPoint);
  /// Splits edge `iIndex` at a new vertex, which takes that index, as the plane does. `kFailure` when either is null.
  ZylQevErrorTypes InsertPointOnEdge(std::size_t iIndex, ZylQevBSPPoint* iPoint, ZylQevBSPPlane* iPlane,
                                     char iOrientation);
  /// Removes each listed vertex, with the edge that ends at it.
  ZylQevErrorTypes RemovePoints(zyl::ListView<ZylQevBSPPoint*> iPoints);
  void DEBUG_ClearAllPoints();

  /// (vertex i - 1, vertex i).
  ZylQevBSPPolygonEdge GetPolygonEdge(std::size_t iIndex) const;
  /// Every edge, its ends in loop order or else in address order.
  std::vector<ZylQevBSPPolygonEdge> GetAllPolygonEdges(bool iKeepOrder) const;

  /// The first index of an edge that is given in address order.
  bool FindEdgePosition(const ZylQevBSPPolygonEdge& iEdge, std::size_t& oPosition) const;
  bool FindEdgePosition(const ZylQevBSPPlane* iPlane, std::size_t& oPosition) const;
  bool FindPointPosition(const ZylQevBSPPoint* iPoint, std::size_t& oPosition) const;
  /// The index of an edge whose ends are in either order, or -1.
  std::int32_t GetEdgePosition(const ZylQevBSPPolygonEdge& iEdge) const;

  /// A thin box in the supporting plane, centred on the vertices. Its extent also spans the origin's projection.
  ZylQevErrorTypes GetOBB(ZylMathOBB& oBox) const;
  /// An axis-aligned box that certainly holds the exact polygon.
  ZylMathBox GetEnclosure() const;

  /// Prints and counts the edge planes that are parallel to the support or to the next edge plane.
  std::int32_t Check() const;
  std::uint32_t EstimateInternalSize() const;

 protected:
  friend zyl::RefCounted<ZylQevBSPPolygon>;
  virtual ~ZylQevBSPPolygon();

 private:
  ZylQevBSPPoint* FindPoint(std::size_t index) const {
    if (index >= m_Loop.size()) return nullptr;
    return std::atomic_ref(m_Loop.Point(index)).load(std::memory_order_acquire);
  }
  ZylQevBSPPoint* ComputePoint(std::size_t index) const;
  char ComputeEdgeOrientation(std::size_t index) const;
  void MakePointSlots() const;

  mutable tbb::spin_mutex m_UpdateLock;
  /// Whether the polygon shows its vertex slots. Every edge has one, empty until its vertex is known.
  mutable std::atomic<bool> m_HasPointSlots{false};
  bool m_IsBuried = false;
  ZylQevBSPPlane* m_Support = nullptr;
  ZylQevBSPExtraAttribute m_Attribute;
  zyl::EdgeLoop m_Loop;
};
