#pragma once

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>

#include "boolean/Fragments.h"
#include "boolean/Operand.h"

namespace zyl {

/// What a boolean does to the leaves of a tree. It acts either on the IN leaves or on all others.
struct BooleanRule {
  bool ActsOn(const ZylQevBSPTreeNode& leaf) const { return (leaf.GetMatterSide() == MatterSide::kIn) == actsOnMatter; }
  MatterSide SideUnder(Cover cover) const { return cover == Cover::kInside ? inside : outside; }
  /// Whether a cell that lies wholly inside or outside the piece changes.
  bool Changes(Cover cover) const { return SideUnder(cover) != (actsOnMatter ? MatterSide::kIn : MatterSide::kOut); }

  bool actsOnMatter;
  MatterSide inside;   ///< What such a leaf becomes inside the piece,
  MatterSide outside;  ///< and outside it.
};

inline constexpr BooleanRule kUnionRule{false, MatterSide::kIn, MatterSide::kOut};
inline constexpr BooleanRule kSubtractionRule{true, MatterSide::kOut, MatterSide::kIn};
inline constexpr BooleanRule kIntersectionRule{true, MatterSide::kIn, MatterSide::kOut};

/// The side, for the length of an intersection with several pieces, of the matter that one of them holds.
inline constexpr MatterSide kMarked = MatterSide::kInternal;
inline constexpr BooleanRule kMarkingRule{true, kMarked, MatterSide::kIn};

/// The settings of one boolean, which all its tasks read. Everything is borrowed.
struct Boolean {
  /// Whether a child that lies wholly inside or outside the piece is work.
  bool Concerns(Cover cover) const { return onlyReports ? cover == Cover::kInside : rule.Changes(cover); }

  ZylQevBSPTree& tree;
  BooleanRule rule;
  bool onlyReports;     ///< The tree stays as it is, and the boundary of the result is reported.
  bool reportsSurface;  ///< That report includes the surface of the piece within the matter.
  bool updatesVisu;
  bool mayRegrow;  ///< A subtree whose boundary the piece swallows may be replaced as a whole.
  ZylQevBSPObjectFactory* factory;
  ZylQevBSPPlaneSelector* selector;
  ZylQevBSPVisuCallback* visuCallback;  ///< Null unless the visible boundary is kept current.
  ZylQevBSPVisuCallback* leafCallback;  ///< Told of the leaves that blossoming grows, whether or not it is current.
  ZylQevBSPBooleanOperator::ClassificationCallBack* classificationCallback;
};

}  // namespace zyl
