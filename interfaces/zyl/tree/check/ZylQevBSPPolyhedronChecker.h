#pragma once

#include <utility>
#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/check/Checker.h>

class ZylQevBSPPolyhedron;

namespace zyl {

enum class PolyhedronCheck {
  kClosure = 0,        ///< The polygons share their vertex objects and form one oriented surface without handles.
  kManifoldness = 1,   ///< Every edge belongs to exactly two polygons.
  kPointPosition = 2,  ///< Every vertex is cached, and on its polygon's plane.
  kConvexity = 3,      ///< No face's plane has vertices on both sides.
};

}  // namespace zyl

/// Validates a polyhedron, which it borrows. A check stops at its first failure and prints a line about it.
class ZYL_API ZylQevBSPPolyhedronChecker
    : public zyl::Checker<ZylQevBSPPolyhedronChecker, zyl::PolyhedronCheck, zyl::PolyhedronCheck::kConvexity> {
 public:
  using KindOfPolyhedronCheck = zyl::PolyhedronCheck;

  explicit ZylQevBSPPolyhedronChecker(const ZylQevBSPPolyhedron& iPolyhedron,
                                      std::vector<KindOfPolyhedronCheck>&& iChecks = {})
      : Checker(std::move(iChecks)), m_Polyhedron(iPolyhedron) {}

  /// Closure and convexity fail with `kFailure`; the other two, and an unknown kind, with `kCheckFailed`.
  ZylQevErrorTypes RunATest(KindOfPolyhedronCheck iKind) const;

 private:
  ZylQevErrorTypes CheckClosure() const;
  ZylQevErrorTypes CheckManifoldness() const;
  ZylQevErrorTypes CheckPointPosition() const;
  ZylQevErrorTypes CheckConvexity() const;

  const ZylQevBSPPolyhedron& m_Polyhedron;
};
