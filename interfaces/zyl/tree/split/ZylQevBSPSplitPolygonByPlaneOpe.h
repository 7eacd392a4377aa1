#pragma once

#include <array>
#include <map>
#include <span>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/split/PolygonCut.h>

class ZylQevBSPObjectFactory;

/// Cuts one convex polygon by a plane, exactly. Run it once; its results live as long as it does.
class ZYL_API ZylQevBSPSplitPolygonByPlaneOpe {
 public:
  using PointSides = std::map<ZylQevBSPPoint*, ZylQevExtendedBool>;
  using EdgePoints = std::map<ZylQevBSPPolygonEdge, ZylQevBSPPoint*>;

  /// All four are borrowed. The operators that cut one polyhedron by one plane share the maps, and so get one point
  /// for each cut edge. The maps hold no references: keep the pieces for as long as the maps are in use.
  ZylQevBSPSplitPolygonByPlaneOpe(ZylQevBSPPlane* iPlane, ZylQevBSPPolygon* iPolygon, PointSides& ioPointSides,
                                  EdgePoints& ioEdgePoints)
      : m_Plane(iPlane), m_InputPolygon(iPolygon), m_PointSides(ioPointSides), m_EdgePoints(ioEdgePoints) {}
  virtual ~ZylQevBSPSplitPolygonByPlaneOpe() = default;

  /// The source of new points, borrowed. Without one they are not interned.
  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) { m_Factory = iFactory; }

  /// Whether `Run` enters the sides of the vertices into the caller's map.
  void SetAutoCompletePointEvaluationMode(bool iAutoComplete) { m_AutoComplete = iAutoComplete; }
  bool GetAutoCompletePointEvaluationMode() const { return m_AutoComplete; }

  /// Given two of the polygon's edge planes, only the vertices from the end of the first edge to the start of the last
  /// are tested: the caller vouches that all others are behind.
  ZylQevErrorTypes Run(ZylQevBSPPlane* iFirstEdge = nullptr, ZylQevBSPPlane* iLastEdge = nullptr);

  /// Lends the pieces; a polygon that is not cut is its own piece. Answers the side of the whole polygon, `kOnPlane`
  /// when it was cut or lies in the plane, and `kUndecided` before a successful run.
  ZylQevExtendedBool GetResult(ZylQevBSPPolygon*& oBehind, ZylQevBSPPolygon*& oInFront,
                               ZylQevBSPPolygon*& oCoplanar) const;

  /// The ends of the cut, or of the first edge that lies in the plane; else null.
  void GetResultIntersectionPoints(ZylQevBSPPoint*& oFirst, ZylQevBSPPoint*& oSecond) const;

  /// The edges on which the loop passes to the front (0) and back (1); a vertex on the plane stands for itself twice.
  std::array<ZylQevBSPPolygonEdge, 2> GetSplittedEdges() const { return m_Result.edges; }
  void GetSplittedEdges(std::array<ZylQevBSPPolygonEdge, 2>& oEdges) const { oEdges = m_Result.edges; }

  /// The edges that lie in the plane, unless the whole polygon does.
  std::vector<ZylQevBSPPolygonEdge> GetTangentEdges() const { return m_TangentEdges; }

  /// Whether a vertex was found exactly on the plane.
  bool HasBeenSplitThroughPoint() const { return m_SplitThroughPoint; }

 protected:
  /// The point of the three planes, made only for the first polygon that cuts this edge. The caller releases it.
  virtual ZylQevBSPPoint* FindOrCreatePointForIntersectionWithEdge(ZylQevBSPPolygonEdge iEdge,
                                                                   ZylQevBSPPlane* iSupportingPlane,
                                                                   ZylQevBSPPlane* iEdgePlane,
                                                                   ZylQevBSPPlane* iCuttingPlane);

 private:
  void Cut(std::span<const ZylQevExtendedBool> sides);
  void KeepWhole(ZylQevExtendedBool side);
  void CollectTangentEdges(std::span<const ZylQevExtendedBool> sides);

  ZylQevBSPObjectFactory* m_Factory = nullptr;
  ZylQevBSPPlane* m_Plane;
  ZylQevBSPPolygon* m_InputPolygon;
  PointSides& m_PointSides;
  EdgePoints& m_EdgePoints;
  bool m_AutoComplete = false;

  zyl::PolygonCut m_Result;
  zyl::Ref<ZylQevBSPPolygon> m_Coplanar;
  std::vector<ZylQevBSPPolygonEdge> m_TangentEdges;
  ZylQevExtendedBool m_Side = zyl::kUndecided;
  bool m_SplitThroughPoint = false;
};
