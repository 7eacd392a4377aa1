#pragma once

#include <mutex>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/split/ZylQevBSPSplitPolygonByPlaneOpe.h>

/// A polygon splitter that may run beside others which share its maps, as long as none is in auto-complete mode.
class ZYL_API ZylQevBSPSplitPolygonByPlaneOpeTS : public ZylQevBSPSplitPolygonByPlaneOpe {
 public:
  /// The mutex, borrowed, guards the map of edge points.
  ZylQevBSPSplitPolygonByPlaneOpeTS(ZylQevBSPPlane* iPlane, ZylQevBSPPolygon* iPolygon, PointSides& ioPointSides,
                                    EdgePoints& ioEdgePoints, std::mutex* iMutex)
      : ZylQevBSPSplitPolygonByPlaneOpe(iPlane, iPolygon, ioPointSides, ioEdgePoints), m_Mutex(iMutex) {}

 protected:
  ZylQevBSPPoint* FindOrCreatePointForIntersectionWithEdge(ZylQevBSPPolygonEdge iEdge, ZylQevBSPPlane* iSupportingPlane,
                                                           ZylQevBSPPlane* iEdgePlane,
                                                           ZylQevBSPPlane* iCuttingPlane) override {
    const std::lock_guard lock(*m_Mutex);
    return ZylQevBSPSplitPolygonByPlaneOpe::FindOrCreatePointForIntersectionWithEdge(iEdge, iSupportingPlane,
                                                                                     iEdgePlane, iCuttingPlane);
  }

 private:
  std::mutex* m_Mutex;
};
