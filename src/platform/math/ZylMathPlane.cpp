/*
 * Builds two unit vectors across a nonzero normal by projecting a world axis onto the plane,
 * taking y when the normal is mostly along x, so the projection cannot vanish.
 */
#include <zyl/platform/math/ZylMathPlane.h>

#include <cmath>

ZylMathPlane::ZylMathPlane(const ZylMathPoint& iOrigin, const ZylMathVector& iNormal) : m_Origin(iOrigin) {
  const ZylMathVector normal = iNormal.Normalized();
  const ZylMathVector across = std::abs(normal.x) > std::abs(normal.y) && std::abs(normal.x) > std::abs(normal.z)
                                   ? ZylMathVector{0, 1, 0}
                                   : ZylMathVector{1, 0, 0};
  m_First = (across - normal * Dot(across, normal)).Normalized();
  m_Second = Cross(normal, m_First);
}
