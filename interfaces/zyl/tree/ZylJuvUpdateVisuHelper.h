#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

/// What a host's display reads from the polygons and nodes that callbacks show it. A null argument fails.
namespace ZylJuvUpdateVisuHelper {

struct VisuPolygon_t {
  std::uint64_t nbVertices = 0;
  std::vector<double> coordinates;  ///< x, y and z of each vertex; there may be unused room at the end.
  std::array<double, 3> normal{};   ///< Of the supporting plane, not normalised.
  ZylQevTypes::Color color{};
};

/// Points into the polygon.
ZYL_API const ZylQevTypes::Color* RetrieveColor(const ZylQevBSPPolygon* iPolygon);

/// The index of the move that made the polygon, or -1.
ZYL_API ZylQevErrorTypes RetrieveTrajNum(const ZylQevBSPPolygon* iPolygon, int& oNumber);

/// Reads the vertices that the polygon has computed so far.
ZYL_API ZylQevErrorTypes RetrieveGraphicData(const ZylQevBSPPolygon* iPolygon, VisuPolygon_t& oData);

/// The box around the node's region, which is computed when it is missing. Fails when there is none to be had.
ZYL_API ZylQevErrorTypes RetrieveOBB(const ZylQevBSPTreeNode* iNode, ZylMathOBB& oBox);

}  // namespace ZylJuvUpdateVisuHelper
