/*
 * Keeps the deprecated entry points callable. The methods ignore their arguments and print a
 * notice without changing the tool; the creation functions print which functions to use instead
 * and return null, so callers must test the result.
 */
#include <zyl/tool/ZylQevTool.h>

#include "platform/system/Messages.h"

using namespace zyl;

namespace {

void PrintDeprecated(const char* method) { PrintLine("ZylQevTool::", method, " : Deprecated method!!!"); }

}  // namespace

void ZylQevTool::AddLineElem(const ZylMathPoint2D& /*iEnd*/) { PrintDeprecated("AddLineElem"); }

void ZylQevTool::AddArcElem(const ZylMathPoint2D& /*iCenter*/, double /*iAngle*/) { PrintDeprecated("AddArcElem"); }

void ZylQevTool::SetToolMesh(ZylIPolyMesh* /*iMesh*/) { PrintDeprecated("SetToolMesh"); }

void ZylQevTool::SetShankMesh(ZylIPolyMesh* /*iMesh*/) { PrintDeprecated("SetShankMesh"); }

ZylQevTool* ZylCreateQevTool() {
  return FailPlainly(
      nullptr, "ZylCreateQevTool is deprecated!!! Use ZylCreateQevAnalyticalTool or ZylCreateQevPolyhedralTool!!!");
}

// Both overloads forward, so the advice is worded in one place.
ZylQevTool* ZylCreateQevTool(const ZylMathPoint2D& /*iStart*/) { return ZylCreateQevTool(); }

ZylQevTool* ZylCreateQevTool(const ZylMathPoint2D& /*iStart*/, double /*iRadius*/) { return ZylCreateQevTool(); }
