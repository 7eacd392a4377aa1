#pragma once

#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/tree/ZylQevBSPTreeNode.h>

/// Tells a host how the visible boundary changes. Operators borrow the callback and may call it from several threads at
/// once. The polygons are lent for the length of the call.
class ZYL_API ZylQevBSPVisuCallback {
 public:
  virtual ~ZylQevBSPVisuCallback() = default;

  /// A leaf has been made behind (-1) or in front of (1) the face, which had this orientation, when a polyhedron is
  /// converted into a subtree: a boolean's piece grown under the leaf that it reached. The leaf takes the side that
  /// `ioMatterSide` holds after the call, if that is IN, OUT or undetermined. A subtraction then exchanges IN and OUT
  /// throughout the new subtree.
  virtual void OnLeafCreated(ZylQevBSPPolygon* /*iFace*/, char /*iOrientation*/, signed char /*iSideOfFace*/,
                             ZylQevBSPTreeNode::MatterSide* /*ioMatterSide*/) {}

  /// The polygons have joined the visible boundary of one node.
  virtual void OnVisuPolygonsAdded(const std::vector<ZylQevBSPPolygon*>& /*iPolygons*/) {}

  /// The polygon goes, with the node or subtree that showed it.
  virtual void OnVisuPolygonRemoved(ZylQevBSPPolygon* /*iPolygon*/) {}

  /// The polygons have left the visible boundary of one node.
  virtual void OnVisuPolygonsRemoved(const std::vector<ZylQevBSPPolygon*>& /*iPolygons*/) {}

  /// For the host's own use.
  virtual bool QueryFlag() { return false; }

  /// A red polygon where the machine's head went through the material; its index is the bitwise complement of the
  /// global index at the end of the move. This one is not lent: the receiver owns it and must release it.
  virtual void OnCollisionPolygon(ZylQevBSPPolygon* iPolygon) { iPolygon->Release(); }
};
