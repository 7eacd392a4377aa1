#include <zyl/tool/ZylQevAnalyticalTool.h>

#include <new>

#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

ZylQevAnalyticalTool::ZylProfile2DElem::~ZylProfile2DElem() {
  // One by one: a long chain would overflow the stack if each element destroyed its successor.
  while (m_Next) m_Next = m_Next->SetNext(nullptr);
}

ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool() { return new (std::nothrow) ZylQevAnalyticalToolImpl; }

ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool(const ZylMathPoint2D& iStart) {
  return new (std::nothrow) ZylQevAnalyticalToolImpl(iStart);
}

ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool(const ZylMathPoint2D& iStart, double iRadius) try {
  return new ZylQevAnalyticalToolImpl(iStart, iRadius);
} catch (const std::bad_alloc&) {
  return nullptr;
}
