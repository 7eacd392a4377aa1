#include <zyl/geometry/ZylQevBSPPoint.h>

#include <utility>

#include "geometry/ErrorBounds.h"

using namespace zyl;

ZylQevBSPPoint::ZylQevBSPPoint(ZylQevBSPPointType iType, const PlaneTriple& iPlanes)
    : m_Type(iType), m_Planes(iPlanes) {
  for (const ZylQevBSPPlane* plane : m_Planes) {
    if (plane) plane->AddRef();
  }
}

ZylQevBSPPoint::~ZylQevBSPPoint() {
  for (const ZylQevBSPPlane* plane : m_Planes) ZylQevBSPPlane::ReleaseObject(plane);
}

void ZylQevBSPPoint::Approximate(const ZylMathPoint& iPosition, double iError) {
  m_Position = iPosition;
  m_Reach = ReachOf(iPosition, iError);
}

void ZylQevBSPPoint::Orient(int iDeterminantSign) {
  if (iDeterminantSign < 0) std::swap(m_Planes[1], m_Planes[2]);
}

bool ZylQevBSPPoint::ReplacePlane(ZylQevBSPPlane* iNewPlane, ZylQevBSPPlane* iOldPlane) {
  const bool isHeld = HasPlane(iOldPlane);
  for (ZylQevBSPPlane*& slot : m_Planes) {
    if (slot == iOldPlane) ZylQevBSPPlane::Replace(slot, iNewPlane);
  }
  return isHeld;
}
