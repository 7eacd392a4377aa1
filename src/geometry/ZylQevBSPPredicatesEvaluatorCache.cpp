#include <zyl/geometry/ZylQevBSPPredicatesEvaluatorCache.h>

ZylQevExtendedBool ZylQevBSPPredicatesEvaluatorCache::IsPointInFrontOfPlane(const ZylQevBSPPlane& iPlane,
                                                                            const ZylQevBSPPoint& iPoint) {
  const Question question{&iPlane, &iPoint};
  if (const auto known = m_Answers.find(question); known != m_Answers.end()) return known->second;
  // Threads that race for a new question find the same answer, so none needs to wait.
  return m_Answers.emplace(question, ZylQevBSPPredicates::IsPointInFrontOfPlane(iPlane, iPoint)).first->second;
}

void ZylQevBSPPredicatesEvaluatorCache::clear() { m_Answers.clear(); }
