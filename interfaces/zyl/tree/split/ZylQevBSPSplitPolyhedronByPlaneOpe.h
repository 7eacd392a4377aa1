#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/split/PolygonCut.h>

class ZylQevBSPObjectFactory;

namespace zyl {
class PolygonCutter;
}

/// Cuts a polyhedron, closed or not, by a plane, exactly. The parts keep the order of the input's polygons and share
/// one new point for each cut edge. A polyhedron that stays on one side costs no allocation.
///
/// Inputs are borrowed. Results belong to the operator: a caller keeps one by taking a reference.
class ZYL_API ZylQevBSPSplitPolyhedronByPlaneOpe {
 public:
  static constexpr bool DefaultMultithreadingActivation = false;

  ZylQevBSPSplitPolyhedronByPlaneOpe(ZylQevBSPPlane* iPlane, ZylQevBSPPolyhedron* iPolyhedron)
      : m_Plane(iPlane), m_InputPolyhedron(iPolyhedron) {}

  /// The source of new points. Without one they are not interned.
  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// Lets other threads help with a polyhedron large enough to repay them. The results are the same.
  void AllowMultithreading() { m_Multithreading = true; }

  /// A convex polyhedron with a face in the plane is placed by that face alone.
  void SetInputConvexity(bool iConvex) { m_Convex = iConvex; }

  /// With both of these on and a convex input, a capping face closes the two parts.
  void SetClosure(bool iClosure) { m_Closure = iClosure; }
  void SetComputeSplittingPolygons(bool iCompute) { m_ComputeSplittingPolygons = iCompute; }

  /// Builds only the part on this side, `kBehind` or `kInFront`, where the plane crosses the input; the other part and
  /// the journal's pieces on that side stay null. Every decision and the part itself are those of a split into both.
  /// `kOnPlane`, the default, builds both, and `kUndecided` neither, for the splitting polygon alone.
  void SetOnlyPart(ZylQevExtendedBool iSide) { m_OnlyPart = iSide; }

  /// The polygons that lie in the plane are gathered apart, and belong to neither part.
  void SetBuildCoplanarPolyhedron() { m_BuildCoplanar = true; }

  /// The journal also describes the other polygons of a convex polyhedron that was placed by its face in the plane.
  void SetFillJournal() { m_FillJournal = true; }

  void SetEnableDebug() { m_Debug = true; }

  /// A hint at the faces that the plane cuts, which no caller of the library gives. It changes nothing, since one pass
  /// over the vertices finds them all.
  void SetCuttedPlanesTips(std::vector<ZylQevBSPPlane*>* /*iPlanes*/) {}

  /// A box around the input. When the plane misses it, a polyhedron of seven polygons or more is not looked at.
  void SetPolyhedronOBB(const ZylMathOBB* iBox) { m_Box = iBox; }

  /// Forgets the results and the box, and keeps the plane and the other options.
  void SetNewPolyhedronToSplit(ZylQevBSPPolyhedron* iPolyhedron);

  /// Fails with `kMissingVertices` for a polygon without its supporting or edge planes.
  ZylQevErrorTypes Run();

  /// Lends the parts: null for a side with nothing on it, the input itself when all of it is on one side. Answers that
  /// side, `kOnPlane` when there are two parts or none, and `kUndecided` before a successful run.
  ZylQevExtendedBool GetResult(ZylQevBSPPolyhedron*& oBehind, ZylQevBSPPolyhedron*& oInFront) const {
    oBehind = m_Behind.get();
    oInFront = m_InFront.get();
    return m_Side;
  }

  /// The capping face, or the input's own face in the plane; null when the plane misses or grazes the input.
  ZylQevBSPPolygon* GetSplittingPolygon() const { return m_SplittingPolygon.get(); }

  /// Null when no polygon lies in the plane.
  ZylQevBSPPolyhedron* GetCoplanarPolyhedron() const { return m_Coplanar.get(); }

  /// What became of each polygon, written by a successful `Run`, so that it outlives the input. The caller may move it
  /// away; its pieces live as long as the parts.
  zyl::SplitJournal& GetJournal() { return m_Journal; }

  /// The new point of each cut edge, also gathered when asked for.
  const std::map<ZylQevBSPPolygonEdge, ZylQevBSPPoint*>& GetIntersectionPoints() const;

 private:
  /// What the run looked at, which is what the journal may tell.
  enum class Verdict { kNone, kByFace, kByVertices };

  bool WantsSplittingPolygon() const { return m_Convex && m_Closure && m_ComputeSplittingPolygons; }
  bool Builds(ZylQevExtendedBool iSide) const { return m_OnlyPart == zyl::kOnPlane || m_OnlyPart == iSide; }

  void Reset();
  ZylQevErrorTypes Split();
  void FillJournal();
  bool PlaceByFaceInPlane();
  bool PlaceByBox();
  void KeepWhole(ZylQevExtendedBool side);
  void PlaceRemainingPolygons();
  std::span<zyl::ZylQevExtendedBool> SidesOfPlaced(std::size_t iIndex);
  void SortPolygons(zyl::PolygonCutter& ioCutter);
  void CutCrossingPolygons(zyl::PolygonCutter& ioCutter);
  zyl::Ref<ZylQevBSPPolyhedron> GatherPart(ZylQevExtendedBool side, std::size_t size) const;
  void GatherPolygonsInPlane(std::size_t count);
  ZylQevErrorTypes ComputeBouchonningFace();
  ZylQevErrorTypes GiveUpDegenerateCut();

  ZylQevBSPPlane* m_Plane;
  ZylQevBSPPolyhedron* m_InputPolyhedron;
  ZylQevBSPObjectFactory* m_Factory = nullptr;
  const ZylMathOBB* m_Box = nullptr;
  bool m_Multithreading = DefaultMultithreadingActivation;
  bool m_Convex = false;
  bool m_Closure = false;
  bool m_ComputeSplittingPolygons = false;
  bool m_BuildCoplanar = false;
  bool m_FillJournal = false;
  bool m_Debug = false;
  ZylQevExtendedBool m_OnlyPart = zyl::kOnPlane;

  ZylQevExtendedBool m_Side = zyl::kUndecided;
  Verdict m_Verdict = Verdict::kNone;
  zyl::Ref<ZylQevBSPPolyhedron> m_Behind;
  zyl::Ref<ZylQevBSPPolyhedron> m_InFront;
  zyl::Ref<ZylQevBSPPolyhedron> m_Coplanar;
  zyl::Ref<ZylQevBSPPolygon> m_SplittingPolygon;

  boost::container::small_vector<zyl::PolygonPlacement, 256> m_Placements;  ///< One for each polygon, or none.
  boost::container::small_vector<zyl::PolygonCut, 16> m_Cuts;               ///< One for each crossing polygon.
  /// The sides of the vertices of each polygon placed by its vertices, which start from `m_FirstPlaced`, for the cuts.
  boost::container::small_vector<zyl::ZylQevExtendedBool, 1024> m_VertexSides;
  boost::container::small_vector<std::uint32_t, 256> m_SideStarts;  ///< Of each of those polygons, and the end.
  std::size_t m_FirstPlaced = 0;
  zyl::SplitJournal m_Journal;
  mutable std::map<ZylQevBSPPolygonEdge, ZylQevBSPPoint*> m_IntersectionPoints;
};
