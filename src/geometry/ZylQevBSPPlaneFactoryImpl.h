#pragma once

#include <optional>
#include <span>
#include <type_traits>

#include "geometry/LocatedInternTable.h"
#include "geometry/ZylQevBSPPlaneFactory.h"

/// Interns Cartesian planes by their equations or, in coincidence mode, by their geometry and orientation.
class ZylQevBSPPlaneFactoryImpl final : public ZylQevBSPPlaneFactory {
 public:
  explicit ZylQevBSPPlaneFactoryImpl(bool useCoincidence);
  ~ZylQevBSPPlaneFactoryImpl() override;

  ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& box, double tolerance) override;
  ZylQevBSPPlane* GetPlane(const zyl::PlaneEquation& equation, bool& reversed, unsigned flags) override;
  /// The answers of `GetPlane` to the equations, asked in their order, with a reference each for the caller. The
  /// slots of the next equations are fetched while one is answered, since nearly every plane of a sweep is new and its
  /// slot is seldom in the cache.
  void GetPlanes(std::span<const zyl::PlaneEquation> equations, unsigned flags, std::span<ZylQevBSPPlane*> planes,
                 std::span<bool> reversed) override;
  void QuantizePlaneEquation(ZylMathVector& normal) const override;
  std::uint64_t Size() const override { return m_Planes.Size(); }
  ZylQevErrorTypes Tass() override;

 private:
  static constexpr double kDefaultStep = 1e-5;

  /// An equation looked up as if its offset lay in a neighbouring cell of the coincidence hash, or, with
  /// `eitherSide`, together with its opposite, which hashes as it does.
  struct NearbyOffset {
    const zyl::PlaneEquation& equation;
    int step = 0;  ///< -1, 0 or 1; always 0 outside coincidence mode.
    bool eitherSide = false;
  };

  /// Blind to orientation, so that one request covers a plane and its opposite. In coincidence mode it hashes the
  /// direction of the normal and the distance of the plane from the origin, each in cells; the shard depends on the
  /// normal alone, so that a request sees the neighbouring cells of the distance, where rounding may put a coincident
  /// equation.
  struct Hash {
    using is_avalanching = std::true_type;
    using is_transparent = void;
    std::size_t operator()(const zyl::PlaneEquation& equation) const;
    std::size_t operator()(const NearbyOffset& probe) const;
    std::size_t Shard(const zyl::PlaneEquation& equation) const;
    std::size_t Shard(const NearbyOffset& probe) const { return Shard(probe.equation); }
    bool useCoincidence;
  };

  struct Equal {
    using is_transparent = void;
    bool operator()(const zyl::PlaneEquation& p, const zyl::PlaneEquation& q) const;
    bool operator()(const NearbyOffset& p, const zyl::PlaneEquation& q) const;
    bool operator()(const zyl::PlaneEquation& p, const NearbyOffset& q) const { return (*this)(q, p); }
    bool useCoincidence;
  };

  /// A plane is interned by its equation, which nothing changes while it is interned.
  struct KeyOf {
    const zyl::PlaneEquation& operator()(const ZylQevBSPPlane& plane) const { return plane.GetCoords(); }
  };

  /// Nearly all the planes are asked for by the thread that sweeps the tool, one after the other, and nearly all are
  /// new: with 1,024 shards its requests found a shard's lock and slots' address out of its cache.
  static constexpr std::size_t kNbShards = 64;
  using Table = zyl::LocatedInternTable<zyl::PlaneEquation, ZylQevBSPPlane, Hash, Equal, KeyOf, kNbShards>;

  /// The answer to an equation already quantised, or null when quantising failed.
  ZylQevBSPPlane* Intern(const std::optional<zyl::PlaneEquation>& key, bool& reversed, unsigned flags);

  /// The interned plane of the equation, in its own cell or, in coincidence mode, in one next to it.
  zyl::Ref<ZylQevBSPPlane> Find(Table::Request& request, const zyl::PlaneEquation& equation) const;
  /// Whether `Find` would find a plane for the equation or, with `eitherSide`, for its opposite. Nearly every plane
  /// that the sweep asks for is new, and this looks at each cell once for both sides.
  bool MayFind(const Table::Request& request, const zyl::PlaneEquation& equation, bool eitherSide) const;

  /// None, after an error line, when the normal is too short.
  std::optional<zyl::PlaneEquation> QuantizePlaneEquation(zyl::PlaneEquation equation) const;
  bool HasGrid() const;

  bool m_UsesCoincidence;
  Table m_Planes;
  double m_NormalStep = kDefaultStep;
  double m_OffsetStep = kDefaultStep;  ///< Also how far a normal's length may be from 1 without being normalised.
};

/// The planes of a factory that the library made, or null for any other: only they can be asked for at once.
ZylQevBSPPlaneFactoryImpl* PlaneFactoryOf(ZylQevBSPObjectFactory* factory);
