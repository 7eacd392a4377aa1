#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/geometry/ZylQevErrorTypes.h>

#include "geometry/FactoryReports.h"
#include "geometry/InternTable.h"

/// Interns the points where planes cut edges, so that the two polygons of an edge get the same new vertex.
class ZylQevBSPPointOnEdgeFactory {
  /// An edge, its ends in address order, and a cutting plane.
  template <class PointPointer, class PlanePointer>
  struct Cut {
    PointPointer low;
    PointPointer high;
    PlanePointer plane;
  };
  /// Keeps what it names alive: otherwise a recycled address would answer another edge's point.
  using Key = Cut<zyl::Ref<const ZylQevBSPPoint>, zyl::Ref<const ZylQevBSPPlane>>;

  struct Hash {
    using is_transparent = void;
    using is_avalanching = std::true_type;
    std::size_t operator()(const auto& cut) const {
      return zyl::HashOf(std::to_address(cut.low), std::to_address(cut.high));
    }
  };

  struct Equal {
    using is_transparent = void;
    bool operator()(const auto& a, const auto& b) const {
      return a.low == b.low && a.high == b.high &&
             ZylQevBSPPredicates::ArePlanesCoincident(*a.plane, *b.plane) == zyl::kTrue;
    }
  };

  using Table = zyl::InternTable<Key, ZylQevBSPPoint, Hash, Equal>;

  Table m_Points;

 public:
  virtual ~ZylQevBSPPointOnEdgeFactory() = default;

  /// The interned point, with a reference for the caller; `planes` define it when it is new.
  ZylQevBSPPoint* CreatePointOnEdge(const zyl::PlaneTriple& planes, const ZylQevBSPPoint* a, const ZylQevBSPPoint* b,
                                    const ZylQevBSPPlane* cut);

  std::uint64_t Size() const { return m_Points.Size(); }

  /// `Compact`, with its report printed.
  ZylQevErrorTypes Tass();
  /// Drops the entries whose point, or one of whose ends, nobody else holds.
  zyl::Compaction Compact();

  auto begin() const { return m_Points.begin(); }
  auto end() const { return m_Points.end(); }
  auto cbegin() const { return begin(); }
  auto cend() const { return end(); }
  friend auto begin(const ZylQevBSPPointOnEdgeFactory& factory) { return factory.begin(); }
  friend auto end(const ZylQevBSPPointOnEdgeFactory& factory) { return factory.end(); }
  friend auto cbegin(const ZylQevBSPPointOnEdgeFactory& factory) { return factory.begin(); }
  friend auto cend(const ZylQevBSPPointOnEdgeFactory& factory) { return factory.end(); }
};
