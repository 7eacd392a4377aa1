#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <tbb/concurrent_vector.h>

#include <zyl/geometry/RefCounted.h>
#include <zyl/geometry/ZylQevBSPPolygon.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/InlineList.h>

class ZylQevBSPObjectFactory;

namespace zyl {

/// A polyhedron with up to this many polygons is a single allocation. Most nodes of a tree show one polygon.
inline constexpr std::size_t kInlinePolygons = 1;

using PolygonList = InlineList<ZylQevBSPPolygon*, kInlinePolygons>;

/// A borrowed polygon and its orientation.
using OrientedPolygon = std::pair<ZylQevBSPPolygon*, char>;

}  // namespace zyl

/// A list of polygons, each `kOutward` when the solid lies behind its supporting plane and `kInward` when in front. It
/// holds a reference on each; null polygons are never added. Many threads may call its const operations at once.
class ZYL_API ZylQevBSPPolyhedron : public zyl::RefCounted<ZylQevBSPPolyhedron> {
 public:
  using PolygonIterator = zyl::PolygonList::const_iterator;

  ZylQevBSPPolyhedron() = default;
  /// Shares the polygons.
  ZylQevBSPPolyhedron(const ZylQevBSPPolyhedron& iOther);
  /// Shares the polygons of all the parts, in order.
  explicit ZylQevBSPPolyhedron(zyl::ListView<ZylQevBSPPolyhedron*> iParts);
  /// The faces of a box: lower and upper along its third axis, upper and lower along its second, lower and upper along
  /// its first. A factory, when given, interns the planes, and snaps them to its grid unless `iKeepsPlanes`.
  ZylQevBSPPolyhedron(const ZylMathOBB& iBox, ZylQevBSPObjectFactory* iFactory, bool iKeepsPlanes = false);
  ZylQevBSPPolyhedron& operator=(const ZylQevBSPPolyhedron& iOther);

  void Reserve(std::size_t iNbPolygons) {
    m_Polygons.reserve(iNbPolygons);
    m_Orientations.reserve(iNbPolygons);
  }

  void AddAPolygon(ZylQevBSPPolygon* iPolygon, char iOrientation) { AddAPolygon(zyl::Share(iPolygon), iOrientation); }
  /// Takes over the handle's reference, which saves a new polygon two locked instructions.
  void AddAPolygon(zyl::Ref<ZylQevBSPPolygon> iPolygon, char iOrientation) {
    if (!iPolygon) return;
    m_Orientations.push_back(iOrientation);
    m_Polygons.push_back(iPolygon.detach());
  }
  void AddPolygons(zyl::ListView<zyl::OrientedPolygon> iPolygons);
  void AddPolygons(const tbb::concurrent_vector<zyl::OrientedPolygon>& iPolygons);
  /// Appends from the last entry to the first; `iReverse` negates the orientations.
  void AddPolygons(zyl::ListView<ZylQevBSPPolygon*> iPolygons, zyl::ListView<char> iOrientations, bool iReverse);
  /// Removes the first occurrence, if any.
  void RemovePolygon(const ZylQevBSPPolygon* iPolygon);
  /// The new polygons may be among the old ones.
  void ReplacePolygons(zyl::ListView<zyl::OrientedPolygon> iPolygons);
  /// Makes the solid its complement.
  void ReversePolygonsOrientation();

  std::size_t GetNbPolygons() const { return m_Polygons.size(); }
  ZylQevBSPPolygon* GetPolygon(std::size_t iIndex) const { return m_Polygons[iIndex]; }
  ZylQevBSPPolygon* GetPolygon(int iIndex) const { return m_Polygons[static_cast<std::size_t>(iIndex)]; }
  char GetPolygonOrientation(std::size_t iIndex) const { return m_Orientations[iIndex]; }
  char GetPolygonOrientation(int iIndex) const { return m_Orientations[static_cast<std::size_t>(iIndex)]; }
  const zyl::PolygonList& GetPolygons() const { return m_Polygons; }
  zyl::PolygonList& GetPolygons() { return m_Polygons; }
  const zyl::OrientationList& GetPolygonsOrientations() const { return m_Orientations; }
  zyl::OrientationList& GetPolygonsOrientations() { return m_Orientations; }
  PolygonIterator GetBeginPolygonIterator() const { return m_Polygons.begin(); }
  PolygonIterator GetEndPolygonIterator() const { return m_Polygons.end(); }
  /// Empty when the two lists differ in length.
  std::vector<zyl::OrientedPolygon> GetAllPolygonsAndOrientations() const;

  /// The vertices that have been computed so far.
  std::unordered_set<ZylQevBSPPoint*> GetAllPoints() const;
  /// Every vertex object once, in order of first appearance; missing ones are computed.
  std::vector<ZylQevBSPPoint*> GetDistinctVertices() const;
  /// Adds the edge planes of every polygon to the set.
  ZylQevErrorTypes ComputeAllEdges(std::unordered_set<ZylQevBSPPlane*>& ioPlanes) const;
  /// Appends each polygon to the list of each of its vertices. Stops with `kMissingVertices` at an incomplete polygon.
  ZylQevErrorTypes BuildOneRingOfVertices(
      std::unordered_map<ZylQevBSPPoint*, std::vector<ZylQevBSPPolygon*>>& ioRings) const;

  bool FindPolygonPosition(const ZylQevBSPPolygon* iPolygon, std::size_t& oPosition) const;
  /// The first polygon but `iExcluded` that has the edge, given in address order; `oPosition` is the edge's index in
  /// it.
  PolygonIterator FindPolygonSharingEdge(const ZylQevBSPPolygonEdge& iEdge, std::size_t& oPosition,
                                         const ZylQevBSPPolygon* iExcluded) const;
  /// The first polygon on this very plane object.
  PolygonIterator FindPolygonWithSuppportingPlane(const ZylQevBSPPlane* iPlane) const;

  /// Whether the point lies on the outer side of no face: for a convex polyhedron, inside it or on its boundary.
  bool PointIsInside(const ZylQevBSPPoint* iPoint) const;
  bool PointIsInside(const ZylMathPoint& iPoint) const;

  /// A fitted box that holds every exact vertex, or the default box when there is none. `oMaxError` receives a bound on
  /// the error of the positions that were fitted.
  ZylMathOBB GetOBB(double* oMaxError = nullptr) const;
  /// An axis-aligned box that certainly holds the exact polyhedron: far cheaper than `GetOBB`.
  ZylMathBox GetEnclosure() const;

  /// The borrowed supporting planes whose normals point least and most along d1, most and least along d1 x d2, and most
  /// and least along d2. A d2 parallel to d1 is replaced by a perpendicular. All null for an empty polyhedron.
  std::array<ZylQevBSPPlane*, 6> GetBoundingPlanes(const ZylMathVector& iD1, const ZylMathVector& iD2) const;

  std::uint32_t EstimateInternalSize() const;

 protected:
  friend zyl::RefCounted<ZylQevBSPPolyhedron>;
  virtual ~ZylQevBSPPolyhedron();

 private:
  void InitFromOBB(const ZylMathOBB& box, ZylQevBSPObjectFactory* factory, bool keepsPlanes);

  zyl::PolygonList m_Polygons;
  zyl::OrientationList m_Orientations;
};
