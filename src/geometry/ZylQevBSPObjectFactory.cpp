/*
 * Joins a factory of points and a factory of planes behind the one interface that callers see.
 * Each request is passed on to one of the two, while the size and `Tass` combine both. Code that
 * needs one of the inner factories itself gets it from the interface pointer through
 * `PointFactoryOf` or `PlaneFactoryOf`.
 */
#include <zyl/geometry/ZylQevBSPObjectFactory.h>

#include <new>

#include "geometry/Boundary.h"
#include "geometry/ZylQevBSPPlaneFactoryImpl.h"
#include "geometry/ZylQevBSPPointFactoryImpl.h"

using namespace zyl;

namespace {

class ZylQevBSPObjectFactoryImpl final : public ZylQevBSPObjectFactory {
 public:
  // The choice about coincidence concerns the planes alone; the points' factory is not told of it.
  explicit ZylQevBSPObjectFactoryImpl(bool useCoincidence) : m_Planes(useCoincidence) {}

  ZylQevErrorTypes SetGriddingTolerance(const ZylMathOBB& box, double tolerance) override {
    return m_Planes.SetGriddingTolerance(box, tolerance);
  }

  ZylQevBSPPlane* GetPlane(const PlaneEquation& equation, bool& reversed, unsigned flags) override {
    return m_Planes.GetPlane(equation, reversed, flags);
  }

  ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* p1, ZylQevBSPPlane* p2, ZylQevBSPPlane* p3,
                           const ZylMathPoint* position) override {
    return m_Points.GetPoint(p1, p2, p3, position);
  }

  ZylQevBSPPoint* GetPoint(const ZylMathPoint& position) override { return m_Points.GetPoint(position); }

  ZylQevBSPPoint* GetPoint(ZylQevBSPPlane* p1, ZylQevBSPPlane* p2, ZylQevBSPPlane* p3, bool& ok) override {
    return m_Points.GetPoint({p1, p2, p3}, ok);
  }

  ZylQevBSPPoint* GetPoint(const PlaneTriple& planes, bool& ok) override { return m_Points.GetPoint(planes, ok); }

  ZylQevBSPPoint* CreatePointOnEdge(const PlaneTriple& planes, const ZylQevBSPPoint* a, const ZylQevBSPPoint* b,
                                    const ZylQevBSPPlane* cut) override {
    return m_Points.CreatePointOnEdge(planes, a, b, cut);
  }

  std::uint64_t Size() const override { return m_Planes.Size() + m_Points.Size(); }

  ZylQevErrorTypes Tass() override {
    // Points first: those that go give back their planes.
    const ZylQevErrorTypes pointError = m_Points.Tass();
    const ZylQevErrorTypes planeError = m_Planes.Tass();
    // Both steps have run by now, whatever the first returned. If both report an error, the
    // points' error is the one returned.
    return pointError ? pointError : planeError;
  }

  void QuantizeNormal(ZylMathVector& normal) const override { m_Planes.QuantizePlaneEquation(normal); }

  // These two are not part of the interface, so they can be reached only after a cast to this
  // class.
  ZylQevBSPPointFactoryImpl& Points() { return m_Points; }
  ZylQevBSPPlaneFactoryImpl& Planes() { return m_Planes; }

 private:
  ZylQevBSPPointFactoryImpl m_Points;
  ZylQevBSPPlaneFactoryImpl m_Planes;
};

}  // namespace

ZylQevBSPPointFactoryImpl* PointFactoryOf(ZylQevBSPObjectFactory* factory) {
  // The cast gives null for a null factory and for any other implementation of the interface, so
  // callers must test the result. What they get is a member of the factory and lives no longer
  // than it does.
  auto* const made = dynamic_cast<ZylQevBSPObjectFactoryImpl*>(factory);
  return made ? &made->Points() : nullptr;
}

ZylQevBSPPlaneFactoryImpl* PlaneFactoryOf(ZylQevBSPObjectFactory* factory) {
  auto* const made = dynamic_cast<ZylQevBSPObjectFactoryImpl*>(factory);
  return made ? &made->Planes() : nullptr;
}

// The try block spans the whole body, so that a failed allocation or an exception from the
// constructor is reported and becomes null instead of reaching the caller.
ZylQevBSPObjectFactory* ZylQevCreateObjectFactory(bool iUseCoincidence) try {
  return new ZylQevBSPObjectFactoryImpl(iUseCoincidence);
} catch (...) {
  ReportCurrentException("ZylQevCreateObjectFactory");
  return nullptr;
}
