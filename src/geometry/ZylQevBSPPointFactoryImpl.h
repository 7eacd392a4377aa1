#pragma once

#include <type_traits>

#include "geometry/InternTable.h"
#include "geometry/RecentEntries.h"
#include "geometry/ZylQevBSPPointFactory.h"
#include "geometry/ZylQevBSPPointOnEdgeFactory.h"

/// Interns points in three tables: by their planes, by their coordinates and by the edges that they cut.
class ZylQevBSPPointFactoryImpl final : public ZylQevBSPPointFactory {
 public:
  ~ZylQevBSPPointFactoryImpl() override;

  ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* p1, ZylQevBSPPlane* p2, ZylQevBSPPlane* p3,
                           const ZylMathPoint* position) override;
  ZylQevBSPPoint* GetPoint(const ZylMathPoint& position) override;
  ZylQevBSPPoint* GetPoint(const zyl::PlaneTriple& planes, bool& ok) override;
  ZylQevBSPPoint* CreatePointOnEdge(const zyl::PlaneTriple& planes, const ZylQevBSPPoint* a, const ZylQevBSPPoint* b,
                                    const ZylQevBSPPlane* cut) override;
  std::uint64_t Size() const override { return m_ByPlanes.Size(); }
  ZylQevErrorTypes Tass() override;

  /// The point of three planes if this thread has just had it from the factory, else null; no shared table is read.
  zyl::Ref<ZylQevBSPPoint> FindRecent(const zyl::PlaneTriple& planes);
  /// The interned point of a point of three planes that was made apart: the one that the factory has, else this one,
  /// which it then keeps.
  zyl::Ref<ZylQevBSPPoint> Intern(zyl::Ref<ZylQevBSPPoint> made);

 private:
  struct Hash {
    using is_avalanching = std::true_type;
    std::size_t operator()(const auto& triple) const { return zyl::HashOf(triple[0], triple[1], triple[2]); }
  };

  /// Member by member: a comparison of the whole array calls out to memcmp.
  struct Equal {
    bool operator()(const zyl::PlaneTriple& p, const zyl::PlaneTriple& q) const {
      return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    }
  };

  /// A key lists its planes by address. They live because the point holds them.
  using PlanesTable = zyl::InternTable<zyl::PlaneTriple, ZylQevBSPPoint, Hash, Equal>;
  using PositionTable = zyl::InternTable<ZylMathPoint, ZylQevBSPPoint, Hash>;

  PlanesTable m_ByPlanes;
  /// Every request by planes goes through it.
  zyl::RecentEntries<zyl::PlaneTriple, ZylQevBSPPoint, Hash, Equal> m_RecentByPlanes{m_ByPlanes};
  PositionTable m_ByPosition;
  ZylQevBSPPointOnEdgeFactory m_OnEdges;
};

/// The points of a factory that the library made, or null for any other.
ZylQevBSPPointFactoryImpl* PointFactoryOf(ZylQevBSPObjectFactory* factory);
