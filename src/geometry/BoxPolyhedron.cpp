/*
 * Builds the six faces of an oriented box as polygons that share planes and corner points. Two
 * constant tables hold the topology, so the code only loops over them. The planes come first, then
 * each corner as the meeting of three of them, and last the polygons, whose edges are named by the
 * planes of the neighbouring faces.
 */
#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>

#include "geometry/Interning.h"

using namespace zyl;

namespace {

// The values index both `kFaces` and the planes of a box, so the rows of `kFaces` must keep this
// order.
enum Face : std::size_t { kBottom, kTop, kBack, kFront, kLeft, kRight, kNbFaces };

struct FaceLayout {
  std::size_t axis;
  bool isUpper;
  std::array<Face, 4> edges;           ///< Counter-clockwise from outside, for right-handed axes.
  std::array<std::size_t, 4> corners;  ///< Where each edge ends.
};

// Each corner lies on its own edge's face and on the next one's: the bottom's kBack edge ends at
// corner 2, where kRight begins.
constexpr std::array<FaceLayout, kNbFaces> kFaces{{
    {2, false, {kBack, kRight, kFront, kLeft}, {2, 1, 0, 3}},
    {2, true, {kBack, kLeft, kFront, kRight}, {7, 4, 5, 6}},
    {1, true, {kLeft, kTop, kRight, kBottom}, {7, 6, 2, 3}},
    {1, false, {kLeft, kBottom, kRight, kTop}, {0, 1, 5, 4}},
    {0, false, {kBottom, kFront, kTop, kBack}, {0, 4, 7, 3}},
    {0, true, {kBottom, kBack, kTop, kFront}, {2, 6, 5, 1}},
}};

// Corners 0 to 3 go round the bottom, and corner i + 4 lies above corner i.
constexpr std::array<std::array<Face, 3>, 8> kCorners{{
    {kLeft, kFront, kBottom},
    {kRight, kFront, kBottom},
    {kRight, kBack, kBottom},
    {kLeft, kBack, kBottom},
    {kLeft, kFront, kTop},
    {kRight, kFront, kTop},
    {kRight, kBack, kTop},
    {kLeft, kBack, kTop},
}};

struct FacePlane {
  Ref<ZylQevBSPPlane> plane;
  bool isReversed = false;
};

FacePlane MakeFacePlane(const ZylMathOBB& box, const FaceLayout& face, ZylQevBSPObjectFactory* factory,
                        unsigned flags) {
  const double sense = face.isUpper ? 1 : -1;
  // Two opposite corners serve all six faces: the upper one lies on the three upper faces, the
  // lower one on the others.
  const ZylMathPoint corner = box.UVWtoXYZ(ZylMathPoint{} + box.GetHalfExtents() * sense);
  const PlaneEquation equation = ZylQevBSPPlaneNS::CreatePlaneEquation(corner, box.GetAxes()[face.axis] * sense);
  FacePlane result;
  result.plane = PlaneOfEquation(equation, factory, result.isReversed, flags);
  return result;
}

}  // namespace

void ZylQevBSPPolyhedron::InitFromOBB(const ZylMathOBB& box, ZylQevBSPObjectFactory* factory, bool keepsPlanes) {
  const unsigned flags = keepsPlanes ? kReuseOpposite : kQuantize | kReuseOpposite;
  std::array<FacePlane, kNbFaces> planes;
  // No polygon is added before all six planes exist, so the early return adds none.
  for (std::size_t i = 0; i < kNbFaces; ++i) {
    planes[i] = MakeFacePlane(box, kFaces[i], factory, flags);
    if (!planes[i].plane) return;  // A box with a zero axis has no faces.
  }

  std::array<Ref<ZylQevBSPPoint>, kCorners.size()> corners;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& [p, q, r] = kCorners[i];
    corners[i] = MeetingPoint({planes[p].plane.get(), planes[q].plane.get(), planes[r].plane.get()}, factory);
  }

  for (std::size_t i = 0; i < kNbFaces; ++i) {
    const FaceLayout& face = kFaces[i];
    Ref<ZylQevBSPPolygon> polygon = MakeRef<ZylQevBSPPolygon>(planes[i].plane.get(), face.edges.size());
    for (std::size_t k = 0; k < face.edges.size(); ++k) {
      polygon->AddEdge(planes[face.edges[k]].plane.get(), kUnknownOrientation, corners[face.corners[k]].get());
    }
    // A reversed plane faces into the box, so the loop turns round to match it and the polygon is
    // marked inward.
    if (planes[i].isReversed) std::ignore = polygon->ReverseLoop();
    AddAPolygon(std::move(polygon), planes[i].isReversed ? kInward : kOutward);
  }
}
