/*
 * Splits polyhedron m_A by the solid m_B: m_B is converted to a BSP tree, a classifier runs m_A
 * through it, and Run keeps the four kinds of parts that come out. A tree already in m_BAsTree
 * takes the place of m_B, which may then be null.
 */
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPolyhedronOpe.h>

#include <zyl/tree/convert/ZylQevBSPConvertPolyhedronToTreeOperator.h>
#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"

using namespace zyl;

ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPolyhedronOpe::Run() try {
  if (IsNull(m_A, "m_A")) return kFailure;
  if (!m_BAsTree) {
    if (IsNull(m_B, "m_B")) return kFailure;
    if (const auto error = ConvertBToTree()) return Fail(error, "Conversion to Tree Failed");
  }
  if (IsNull(m_BAsTree, "m_BAsTree")) return kFailure;

  ZylQevBSPClassifyPolyhedronInTreeOpe classifier(m_A, m_BAsTree->GetRootNode());
  classifier.SetPolyhedronConvexity(m_AConvex);
  const ZylQevErrorTypes code = classifier.Run();
  // The parts are fetched whatever code says, so the caller has to look at the returned code
  // first.
  m_In = classifier.GetInParts();
  m_Out = classifier.GetOutParts();
  m_CoplanarSame = classifier.GetOnBorderWithSameOrientationParts();
  m_CoplanarOpposite = classifier.GetOnBorderWithOppositeOrientationParts();
  return code;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPSplitPolyhedronByPolyhedronOpe::Run");
}

ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPolyhedronOpe::ConvertBToTree() {
  ZylQevBSPConvertPolyhedronToTreeOperator converter(*m_B, m_Selector);
  converter.SetInputConvexity(m_BConvex);
  if (const auto error = converter.Run()) return Fail(error, "Conversion into BSP Tree failed");
  // Kept in the member, so the next Run finds the tree and skips the conversion.
  m_BAsTree = Adopt(converter.GetTree());
  return kSuccess;
}
