#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>

class ZylQevBSPObjectFactory;
class ZylQevBSPTree;
class ZylQevPerfo;

/// Makes the visible boundary of a tree watertight, in place: equal points become one object, and a vertex that lies
/// inside an edge becomes a vertex of that edge's polygon. No point or plane is made and no shape changes.
///
/// All three inputs are borrowed. Nobody else may use the visible polygons during the run.
class ZYL_API ZylQevBSPTreeVisuClosureOperator {
 public:
  explicit ZylQevBSPTreeVisuClosureOperator(ZylQevBSPTree* iTree) : m_Tree(iTree) {}

  /// Accepted as by every operator, though the closure has nothing to intern.
  void SetObjectFactory(ZylQevBSPObjectFactory* /*iFactory*/) {}

  /// Times the phases under the category "ClosureOpe".
  void SetSpy(ZylQevPerfo* iSpy) { m_Spy = iSpy; }

  ZylQevErrorTypes Run();

 private:
  ZylQevBSPTree* m_Tree;
  ZylQevPerfo* m_Spy = nullptr;
};
