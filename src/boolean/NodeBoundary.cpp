/*
 * Works out how one piece of an operand changes the polygons that a tree node shows in its plane,
 * and then carries that change out. Finding only reads the node: the shown polygons are trimmed by
 * the piece, and the faces of the piece in that plane are clipped by the node's two subtrees. Both
 * steps collect into one BoundaryChange. Its removed positions index the polyhedron that the node
 * showed at that time, so the node's boundary must stay unedited until the change is applied.
 */
#include "boolean/NodeBoundary.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/system/Messages.h"

namespace zyl {
namespace {

/// Fewer polygons are tested against the piece sooner than their boxes are.
constexpr std::size_t kBoxTestFromPolygons = 4;

/// A visible polygon has matter on one side only, and a boolean can change just one of the two: the side on which it
/// acts. The polygon stays where that side stays as it is.
ZylQevErrorTypes UpdateExistingPV(const Boolean& boolean, const ZylQevBSPTreeNode& node, Section& section,
                                  PolygonCutter& cutter, BoundaryChange& ioChange) {
  const ZylQevBSPPolyhedron& shown = *node.GetVisuPolyhedron();
  const Keep keep = boolean.rule.Changes(Cover::kInside) ? Keep::kOutside : Keep::kInside;
  const bool isLocal = keep == Keep::kOutside || boolean.onlyReports;
  const bool usesBox = isLocal && shown.GetNbPolygons() >= kBoxTestFromPolygons;

  Fragments kept;
  for (const std::size_t i : FindVisiblePolygons(node, usesBox ? section.GetEnclosure() : std::nullopt)) {
    ZylQevBSPPolygon& polygon = *shown.GetPolygon(i);
    const char orientation = shown.GetPolygonOrientation(i);
    const Side matter = InnerSide(polygon, orientation, *node.GetPlane());
    const Side actedOn = boolean.rule.actsOnMatter ? matter : Other(matter);
    if (const auto error = section.Select(polygon, actedOn, keep, cutter, kept)) return error;

    if (!boolean.onlyReports) {
      // The same pointer coming back alone means that the polygon is untouched, so it is neither
      // removed nor added again. A polygon cut into two gives one removed position and two added
      // fragments; one that vanishes gives only the position.
      if (kept.size() == 1 && kept.front() == &polygon) continue;
      ioChange.removed.push_back(i);
    }
    for (Ref<ZylQevBSPPolygon>& fragment : kept) ioChange.added.emplace_back(std::move(fragment), orientation);
  }
  return kSuccess;
}

/// A face of the piece in the node's plane becomes visible where the boolean acts on both sides of it.
void AddNewPVInNode(const BooleanRule& rule, const ZylQevBSPTreeNode& node, const ZylQevBSPPolyhedron& faces,
                    PolygonCutter& cutter, ShownPolygons& ioAdded) {
  const Keep keep = rule.actsOnMatter ? Keep::kInside : Keep::kOutside;
  Fragments backed;
  Fragments visible;
  for (std::size_t i = 0; i < faces.GetNbPolygons(); ++i) {
    ZylQevBSPPolygon& face = *faces.GetPolygon(i);
    const char orientation = faces.GetPolygonOrientation(i);
    const auto select = [&](ZylQevBSPPolygon& polygon, Side sideOfFace, Fragments& selected) {
      // The node's plane may face the other way from the face's own, in which case the rear of the
      // face is the front of the node; the child must be picked by the node's side.
      const Side side = SameSide(sideOfFace, *face.GetSupportingPlane(), *node.GetPlane());
      Select(polygon, sideOfFace, *Child(node, side), keep, cutter, selected);
    };
    // Beyond the face there is seldom more than a leaf.
    select(face, Other(InnerSide(orientation)), backed);
    for (const Ref<ZylQevBSPPolygon>& polygon : backed) {
      select(*polygon, InnerSide(orientation), visible);
      for (Ref<ZylQevBSPPolygon>& fragment : visible) {
        // Only what passed on both sides gets here. Where the rule leaves no matter inside the
        // piece, as in a subtraction, the matter lies beyond the face, so the orientation is
        // turned round.
        ioAdded.emplace_back(std::move(fragment), rule.inside == MatterSide::kIn ? orientation : Opposite(orientation));
      }
    }
  }
}

}  // namespace

// Adds to oChange without clearing it, so it should come in empty. After an error it may hold part
// of a change and must not be applied.
ZylQevErrorTypes FindBoundaryChange(const Boolean& boolean, const ZylQevBSPTreeNode& node, const Operand& operand,
                                    const Division& division, BoundaryChange& oChange) {
  PolygonCutter cutter(nullptr);
  if (node.GetVisuPolyhedron()) {
    Section section(operand, division, *node.GetPlane(), boolean.tree);
    if (const auto error = UpdateExistingPV(boolean, node, section, cutter, oChange)) {
      return Fail(error, "ZylQevBSPBooleanOperator::UpdateExistingPV");
    }
  }
  if (division.coplanar) AddNewPVInNode(boolean.rule, node, *division.coplanar, cutter, oChange.added);
  return kSuccess;
}

void ApplyBoundaryChange(ZylQevBSPTreeNode& node, BoundaryChange&& change, ZylQevBSPVisuCallback* callback) {
  const ZylQevBSPPolyhedron* before = node.GetVisuPolyhedron();
  std::vector<ZylQevBSPPolygon*> told;
  if (callback && before) {
    for (const std::size_t i : change.removed) told.push_back(before->GetPolygon(i));
    // Told before the edit, which may release the last reference to these polygons.
    callback->OnVisuPolygonsRemoved(told);
    told.clear();
  }
  if (callback) {
    // The pointers are taken here because the edit below moves the references out of the change.
    for (const auto& [polygon, orientation] : change.added) told.push_back(polygon.get());
  }
  EditVisiblePolygons(node, change.removed, std::move(change.added));
  if (callback && node.GetVisuPolyhedron()) callback->OnVisuPolygonsAdded(told);
}

void DropBoundary(ZylQevBSPTreeNode& node, ZylQevBSPVisuCallback* callback) {
  const ZylQevBSPPolyhedron* shown = node.GetVisuPolyhedron();
  if (callback && shown) {
    // The polygons are reported while the node still holds them; clearing its polyhedron may
    // destroy them.
    for (ZylQevBSPPolygon* polygon : shown->GetPolygons()) callback->OnVisuPolygonRemoved(polygon);
  }
  node.SetVisuPolyhedron(nullptr);
}

}  // namespace zyl
