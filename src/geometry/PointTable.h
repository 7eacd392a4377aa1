#pragma once

#include <cstddef>
#include <type_traits>

#include <boost/unordered/unordered_flat_map.hpp>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/platform/system/Ref.h>

namespace zyl {

/// The points of three planes that one boolean makes without a factory, each made once: the boundaries of several nodes
/// are cut along the same line, and a vertex of the piece's cell is often the point of such a cut too. Whoever asks for
/// the point of the same three planes, in any order, gets the same record, which the closure of the export then need
/// not merge. A table of all the stock's points would cost more than the repeats; one boolean's is small and
/// short-lived.
///
/// The table holds a reference on each of its points, so that none that it hands out is freed while it lives; when it
/// goes, so do the points that nobody else holds. It serves the thread that opened it, through `PointScope`.
class PointTable {
 public:
  /// The point, from the table or else made and kept. Null only for a missing plane.
  Ref<ZylQevBSPPoint> Get(const PlaneTriple& planes);

  std::size_t Size() const { return m_Points.size(); }

  /// Makes room for what one boolean on a tool's move usually makes, so that the table seldom grows.
  void Reserve() { m_Points.reserve(kUsualSize); }

  /// The table of the scope that this thread opened last, or null.
  static PointTable* Current();

 private:
  /// Most booleans of a finishing program make 256 to 1,024 points.
  static constexpr std::size_t kUsualSize = 1024;

  struct Hash {
    using is_avalanching = std::true_type;
    std::size_t operator()(const PlaneTriple& planes) const;
  };

  /// Keyed by the planes in order of address, which the points hold alive.
  boost::unordered_flat_map<PlaneTriple, Ref<ZylQevBSPPoint>, Hash> m_Points;
};

/// Opens a table of points on this thread for as long as it lives, and then restores the one before. A task of the
/// boolean that another thread takes on meanwhile makes its points in that thread's table, if it has one open, or
/// else without one; a task of another boolean that this thread takes on while it waits makes them in this one. Only
/// this thread reads the table, and every point rounds alike whichever table makes it, so that either way the tree is
/// the same.
class PointScope {
 public:
  PointScope();
  ~PointScope();
  PointScope(const PointScope&) = delete;
  PointScope& operator=(const PointScope&) = delete;

  PointTable& Table() { return m_Table; }

 private:
  PointTable m_Table;
  PointTable* m_Outer;
};

/// The planes in order of address: the key of the point of three planes, named in any order.
PlaneTriple SortedByAddress(PlaneTriple planes);

/// Whether a point found by such a key still holds the planes. One that has exchanged a plane no longer keeps its key's
/// plane alive, whose address may be another's by now.
inline bool HoldsPlanes(const ZylQevBSPPoint& point, const PlaneTriple& planes) {
  return point.HasPlane(planes[0]) && point.HasPlane(planes[1]) && point.HasPlane(planes[2]);
}

/// The planes in an order that depends on their equations alone, so that a point placed from them in doubles rounds
/// alike whoever makes it and in whatever order it names them.
PlaneTriple CanonicalOrder(PlaneTriple planes);

/// The point where three planes meet, placed from them in `CanonicalOrder`: interned when there is a factory, else from
/// the table that this thread has open, if any. Null only for a missing plane.
Ref<ZylQevBSPPoint> MeetingPoint(const PlaneTriple& planes, ZylQevBSPObjectFactory* factory);

/// The same point, placed alike, but made for the caller alone and kept in no table: for a vertex that is likely to be
/// let go before anybody else would share it. Null only for a missing plane.
Ref<ZylQevBSPPoint> LonePoint(const PlaneTriple& planes);

}  // namespace zyl
