#pragma once

#include <utility>
#include <vector>

class ZylQevBSPPolygon;
class ZylQevBSPPolyhedron;
class ZylQevBSPTreeNode;

/// Polygons or a polyhedron that wait to be placed under a node. The record holds no reference on any of them.
struct ElemInStack {
  ElemInStack() = default;
  explicit ElemInStack(std::vector<ZylQevBSPPolygon*> iPolygons) : polygons(std::move(iPolygons)) {}
  explicit ElemInStack(ZylQevBSPTreeNode* iNode) : node(iNode) {}
  ElemInStack(ZylQevBSPTreeNode* iNode, std::vector<ZylQevBSPPolygon*> iPolygons)
      : polygons(std::move(iPolygons)), node(iNode) {}
  ElemInStack(ZylQevBSPTreeNode* iNode, ZylQevBSPPolyhedron* iPolyhedron) : polyhedron(iPolyhedron), node(iNode) {}

  std::vector<ZylQevBSPPolygon*> polygons;
  std::vector<char> orientations;  ///< One for each polygon.
  ZylQevBSPPolyhedron* polyhedron = nullptr;
  ZylQevBSPTreeNode* node = nullptr;
};
