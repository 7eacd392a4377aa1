#pragma once

#include <utility>

#include <boost/container_hash/hash.hpp>
#include <tbb/concurrent_unordered_map.h>

#include <zyl/geometry/ZylQevBSPPredicatesEvaluator.h>

/// An evaluator that remembers each side by the addresses of the plane and the point. It holds no reference: clear it
/// when one of them dies. Any thread may ask, but not while the cache is cleared, copied or assigned.
class ZYL_API ZylQevBSPPredicatesEvaluatorCache : public ZylQevBSPPredicatesEvaluator {
 public:
  ZylQevExtendedBool IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint) override;
  void clear() override;

 private:
  using Question = std::pair<const ZylQevBSPPlane*, const ZylQevBSPPoint*>;

  tbb::concurrent_unordered_map<Question, ZylQevExtendedBool, boost::hash<Question>> m_Answers;
};
