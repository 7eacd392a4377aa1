#pragma once

#include <zyl/geometry/ZylQevBSPPredicates.h>

/// The exact predicates as an object, so that an operator's caller can choose to remember their answers.
class ZYL_API ZylQevBSPPredicatesEvaluator {
 public:
  ZylQevBSPPredicatesEvaluator() = default;
  ZylQevBSPPredicatesEvaluator(const ZylQevBSPPredicatesEvaluator&) = default;
  ZylQevBSPPredicatesEvaluator& operator=(const ZylQevBSPPredicatesEvaluator&) = default;
  virtual ~ZylQevBSPPredicatesEvaluator() = default;

  virtual ZylQevExtendedBool IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint) {
    return ZylQevBSPPredicates::IsPointInFrontOfPlane(iPlane, iPoint);
  }

  virtual ZylQevExtendedBool ArePointsEqual(const ZylQevBSPPoint& iA, const ZylQevBSPPoint& iB) {
    return ZylQevBSPPredicates::ArePointsEqual(iA, iB);
  }

  /// Forgets whatever was remembered.
  virtual void clear() {}
};
