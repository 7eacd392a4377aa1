/*
 * Splits a polyhedron by a plane into a part behind it, a part in front and, if asked, the
 * polygons lying in it. Split tries the cheap answers first (a face in the plane, the box, every
 * vertex on one side); otherwise it places the polygons, cuts the crossing ones and closes the
 * parts with a cap. Placements are indexed like the polygons of the input and m_Cuts follows the
 * same order, which later steps need to pair them. FillJournal then records what became of each
 * polygon.
 */
#include <zyl/tree/split/ZylQevBSPSplitPolyhedronByPlaneOpe.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "tree/split/CappingFace.h"
#include "tree/split/PolygonCutter.h"

using namespace zyl;

namespace {

/// A box has as many corners to test as a smaller polyhedron has vertices.
constexpr std::size_t kBoxTestFromPolygons = 7;

/// Placing a polygon takes some ten nanoseconds, so that fewer do not repay waking other threads.
constexpr std::size_t kParallelFromPolygons = 4096;

constexpr std::size_t kSmallestRim = 3;

/// The side that the first vertex is on, and how many polygons in a row lie strictly on it.
struct ClearStart {
  ZylQevExtendedBool side;
  std::size_t count;
};

// Counts polygons up to the first vertex that is not on the starting side, so a polygon counts
// only when all its vertices agree. If the third polygon is the first to reach the plane, count is
// 2 and Split places polygons from index 2 on.
ClearStart FindClearStart(const PolygonList& polygons, const ZylQevBSPPlane& plane) {
  if (polygons.empty() || polygons.front()->GetNbEdges() == 0) return {kOnPlane, 0};
  ClearStart start{SideOfVertex(*polygons.front(), 0, plane), 0};
  if (start.side == kOnPlane) return start;

  for (const ZylQevBSPPolygon* polygon : polygons) {
    for (std::size_t i = 0, count = polygon->GetNbEdges(); i < count; ++i) {
      if (SideOfVertex(*polygon, i, plane) != start.side) return start;
    }
    ++start.count;
  }
  return start;
}

/// The side of the first vertex that is off the plane; `kOnPlane` when the polygon lies in it.
ZylQevExtendedBool FirstSideOf(const ZylQevBSPPolygon& polygon, const ZylQevBSPPlane& plane) {
  if (polygon.GetSupportingPlane() == &plane) return kOnPlane;
  for (std::size_t i = 0; i < polygon.GetNbEdges(); ++i) {
    if (const ZylQevExtendedBool side = SideOfVertex(polygon, i, plane); side != kOnPlane) return side;
  }
  return kOnPlane;
}

void AddTangentEdges(const ZylQevBSPPolygon& polygon, char orientation, const ZylQevBSPPlane& plane, Rim& rim) {
  const VertexSides sides = SidesOfVertices(polygon, plane);
  // Starts with the closing edge, from the last vertex to vertex 0. Without vertices, from wraps
  // around but the loop does not run. An edge whose two ends are the same point has no length and
  // is skipped.
  for (std::size_t from = sides.size() - 1, to = 0; to < sides.size(); from = to++) {
    const std::array ends{polygon.GetCachedPoint(from), polygon.GetCachedPoint(to)};
    if (sides[from] == kOnPlane && sides[to] == kOnPlane && ends[0] != ends[1]) {
      rim.push_back({ends, polygon.GetSupportingPlane(), orientation});
    }
  }
}

}  // namespace

ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPlaneOpe::Run() try {
  if (!m_Plane || !m_InputPolyhedron) return kFailure;
  if (m_Side != kUndecided || !m_Journal.empty()) Reset();
  // Checked before any polygon is placed, so that a refusal leaves no partial result.
  if (!std::ranges::all_of(m_InputPolyhedron->GetPolygons(), HasAllPlanes)) {
    return Fail(kMissingVertices, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run : a polygon lacks a plane");
  }
  const auto error = Split();
  if (!error) FillJournal();
  return error;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPSplitPolyhedronByPlaneOpe::Run");
}

ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPlaneOpe::Split() {
  if (PlaceByFaceInPlane() || PlaceByBox()) return kSuccess;

  // FillJournal reads this to know that the placements describe the polygons. PlaceByBox leaves
  // the verdict at kNone, which gives journal entries without pieces.
  m_Verdict = Verdict::kByVertices;
  const ClearStart clear = FindClearStart(m_InputPolyhedron->GetPolygons(), *m_Plane);
  // An empty polyhedron also has equal counts, both 0, and no side to be kept on.
  if (clear.count > 0 && clear.count == m_InputPolyhedron->GetNbPolygons()) {
    KeepWhole(clear.side);
    return kSuccess;
  }

  m_Placements.assign(clear.count, {clear.side, Contact::kClear});
  PlaceRemainingPolygons();
  // The cutter holds the points of the cuts until the cap is made: a split that builds no part keeps them nowhere else.
  PolygonCutter cutter(m_Factory);
  SortPolygons(cutter);
  const bool needsCap = WantsSplittingPolygon() && !m_SplittingPolygon && m_Side == kOnPlane;
  return needsCap ? ComputeBouchonningFace() : kSuccess;
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::SetNewPolyhedronToSplit(ZylQevBSPPolyhedron* iPolyhedron) {
  m_InputPolyhedron = iPolyhedron;
  // The box encloses the former polyhedron, and PlaceByBox would place the new one by it.
  m_Box = nullptr;
  Reset();
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::Reset() {
  m_Side = kUndecided;
  m_Verdict = Verdict::kNone;
  m_Behind = m_InFront = m_Coplanar = nullptr;
  m_SplittingPolygon = nullptr;
  m_Placements.clear();
  m_VertexSides.clear();
  m_SideStarts.clear();
  m_FirstPlaced = 0;
  m_Cuts.clear();
  m_Journal.clear();
  m_IntersectionPoints.clear();
}

// Settles a convex polyhedron with a face in the plane: the solid lies wholly on one side, which
// the orientation of that face tells. The face is looked up by plane object, so an equal plane in
// another object is not found here and is left to the later tests.
bool ZylQevBSPSplitPolyhedronByPlaneOpe::PlaceByFaceInPlane() {
  if (!m_Convex) return false;
  const PolygonList& polygons = m_InputPolyhedron->GetPolygons();
  const auto face = std::ranges::find(polygons, m_Plane, &ZylQevBSPPolygon::GetSupportingPlane);
  if (face == polygons.end()) return false;

  if (m_Debug) PrintLine("ZylQevBSPSplitPolyhedronByPlaneOpe::Run : polygon coplanaire d\xE9tect\xE9");
  if (WantsSplittingPolygon()) m_SplittingPolygon = *face;
  m_Verdict = Verdict::kByFace;
  const char orientation = m_InputPolyhedron->GetPolygonOrientation(static_cast<std::size_t>(face - polygons.begin()));
  // A negative orientation means that the plane faces into the solid, which is then in front of
  // it.
  const ZylQevExtendedBool side = orientation < 0 ? kInFront : kBehind;
  if (!m_BuildCoplanar) {
    KeepWhole(side);
    return true;
  }

  // The face may come in several polygons, and on several plane objects.
  Ref<ZylQevBSPPolyhedron>& part = side == kBehind ? m_Behind : m_InFront;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    Ref<ZylQevBSPPolyhedron>& list = FirstSideOf(*polygons[i], *m_Plane) == kOnPlane ? m_Coplanar : part;
    if (!list) list = MakeRef<ZylQevBSPPolyhedron>();
    list->AddAPolygon(polygons[i], m_InputPolyhedron->GetPolygonOrientation(i));
  }
  m_Side = side;
  return true;
}

// A box is convex, so if its corners are all strictly on one side, so is what it encloses. A
// corner on the plane or on the other side settles nothing, and false sends Split on to the
// vertices.
bool ZylQevBSPSplitPolyhedronByPlaneOpe::PlaceByBox() {
  if (!m_Box || m_InputPolyhedron->GetNbPolygons() < kBoxTestFromPolygons) return false;
  const auto sideOf = [&](const ZylMathPoint& corner) {
    return ZylQevBSPPredicates::IsPointInFrontOfPlane(*m_Plane, corner);
  };
  const auto corners = m_Box->GetCorners();
  const ZylQevExtendedBool side = sideOf(corners.front());
  if (side == kOnPlane || !std::ranges::all_of(corners, [&](const auto& corner) { return sideOf(corner) == side; })) {
    return false;
  }
  KeepWhole(side);
  return true;
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::KeepWhole(ZylQevExtendedBool side) {
  (side == kBehind ? m_Behind : m_InFront) = m_InputPolyhedron;
  m_Side = side;
}

// Places the polygons after those already in m_Placements, which are all of them when FillJournal
// calls. Their vertex sides share one array: with 4, 3 and 5 edges, m_SideStarts holds 0, 4, 7 and
// 12, the extra last entry giving the end of the last slice.
void ZylQevBSPSplitPolyhedronByPlaneOpe::PlaceRemainingPolygons() {
  const PolygonList& polygons = m_InputPolyhedron->GetPolygons();
  const std::size_t first = m_Placements.size();
  m_Placements.resize(polygons.size(), boost::container::default_init);
  m_FirstPlaced = first;
  m_SideStarts.resize(polygons.size() - first + 1, boost::container::default_init);
  std::uint32_t nbSides = 0;
  for (std::size_t i = first; i < polygons.size(); ++i) {
    m_SideStarts[i - first] = nbSides;
    nbSides += static_cast<std::uint32_t>(polygons[i]->GetNbEdges());
  }
  m_SideStarts.back() = nbSides;
  m_VertexSides.resize(nbSides, boost::container::default_init);
  // The starts and sizes must be final before this loop, in which each index has its own placement
  // and its own slice to write, whatever thread it runs on.
  ForEachIndex(polygons.size() - first, m_Multithreading ? kParallelFromPolygons : kNeverParallel, [&](std::size_t i) {
    m_Placements[first + i] = PlacePolygon(*polygons[first + i], *m_Plane, SidesOfPlaced(first + i));
  });
}

// Takes an index into the whole polyhedron, which must not be below m_FirstPlaced: the subtraction
// is unsigned and the leading clear polygons have no slice.
std::span<ZylQevExtendedBool> ZylQevBSPSplitPolyhedronByPlaneOpe::SidesOfPlaced(std::size_t index) {
  const std::size_t start = m_SideStarts[index - m_FirstPlaced];
  return {m_VertexSides.data() + start, m_SideStarts[index - m_FirstPlaced + 1] - start};
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::SortPolygons(PolygonCutter& ioCutter) {
  std::size_t behind = 0;
  std::size_t inFront = 0;
  std::size_t inPlane = 0;
  for (const auto [side, contact] : m_Placements) {
    behind += side == kBehind || contact == Contact::kCut;
    inFront += side == kInFront || contact == Contact::kCut;
    inPlane += contact == Contact::kInPlane;
  }
  if (inPlane > 0) GatherPolygonsInPlane(inPlane);

  // Equal tests mean that both sides have polygons or neither has, a real split or a flat
  // polyhedron. With 5 behind and 0 in front the tests differ and the side is kBehind.
  m_Side = (behind == 0) == (inFront == 0) ? kOnPlane : behind == 0 ? kInFront : kBehind;
  // Once polygons have gone to m_Coplanar, the input cannot be handed on whole, and the part is
  // gathered without them.
  if (m_Side != kOnPlane && !m_Coplanar) return KeepWhole(m_Side);
  if (m_Side == kOnPlane) CutCrossingPolygons(ioCutter);
  if (Builds(kBehind)) m_Behind = GatherPart(kBehind, behind);
  if (Builds(kInFront)) m_InFront = GatherPart(kInFront, inFront);
}

// If every polygon lies in the plane, the input itself serves as the coplanar part. The first
// polygon in the plane becomes the splitting polygon if one is wanted, and Split then makes no
// cap.
void ZylQevBSPSplitPolyhedronByPlaneOpe::GatherPolygonsInPlane(std::size_t count) {
  const bool isFlat = count == m_Placements.size();
  if (m_BuildCoplanar) m_Coplanar = isFlat ? Share(m_InputPolyhedron) : MakeRef<ZylQevBSPPolyhedron>();
  for (std::size_t i = 0; i < m_Placements.size(); ++i) {
    if (m_Placements[i].contact != Contact::kInPlane) continue;
    ZylQevBSPPolygon* const polygon = m_InputPolyhedron->GetPolygon(i);
    if (WantsSplittingPolygon() && !m_SplittingPolygon) m_SplittingPolygon = polygon;
    if (m_BuildCoplanar && !isFlat) m_Coplanar->AddAPolygon(polygon, m_InputPolyhedron->GetPolygonOrientation(i));
  }
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::CutCrossingPolygons(PolygonCutter& ioCutter) {
  for (std::size_t i = 0; i < m_Placements.size(); ++i) {
    if (m_Placements[i].contact == Contact::kCut) {
      m_Cuts.push_back(ioCutter.Cut(*m_InputPolyhedron->GetPolygon(i), *m_Plane, SidesOfPlaced(i), m_OnlyPart));
    }
  }
}

// Walks m_Cuts in step with the placements. This needs a cut placement to have kOnPlane as its
// side: with the side asked for, it would take the first branch and cut would fall behind.
Ref<ZylQevBSPPolyhedron> ZylQevBSPSplitPolyhedronByPlaneOpe::GatherPart(ZylQevExtendedBool side,
                                                                        std::size_t size) const {
  if (size == 0) return nullptr;
  auto part = MakeRef<ZylQevBSPPolyhedron>();
  part->Reserve(size + (WantsSplittingPolygon() ? 1 : 0));
  auto cut = m_Cuts.begin();
  for (std::size_t i = 0; i < m_Placements.size(); ++i) {
    const char orientation = m_InputPolyhedron->GetPolygonOrientation(i);
    if (m_Placements[i].side == side) {
      part->AddAPolygon(m_InputPolyhedron->GetPolygon(i), orientation);
    } else if (m_Placements[i].contact == Contact::kCut) {
      part->AddAPolygon(side == kBehind ? cut->behind : cut->inFront, orientation);
      ++cut;
    }
  }
  return part;
}

// Collects the edges that the surface leaves in the plane, one from each cut polygon and those
// along which a polygon behind touches the plane, and has one face made of them for both parts.
ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPlaneOpe::ComputeBouchonningFace() {
  if ((Builds(kInFront) && IsNull(m_InFront, "m_PosPart")) || (Builds(kBehind) && IsNull(m_Behind, "m_NegPart"))) {
    return kFailure;
  }

  // An edge in the plane has a face on either side: the one behind speaks for it.
  Rim rim;
  auto cut = m_Cuts.begin();
  for (std::size_t i = 0; i < m_Placements.size(); ++i) {
    const ZylQevBSPPolygon& polygon = *m_InputPolyhedron->GetPolygon(i);
    const char orientation = m_InputPolyhedron->GetPolygonOrientation(i);
    const auto [side, contact] = m_Placements[i];
    if (contact == Contact::kCut) rim.push_back({(cut++)->points, polygon.GetSupportingPlane(), orientation});
    if (contact == Contact::kTouchesAtEdge && side == kBehind) AddTangentEdges(polygon, orientation, *m_Plane, rim);
  }
  if (rim.size() < kSmallestRim) return GiveUpDegenerateCut();

  m_SplittingPolygon = MakeCappingFace(rim, *m_Plane);
  if (!m_SplittingPolygon) {
    // The parts are already gathered but still open, so they are dropped rather than returned
    // without their cap.
    Reset();
    return Fail(kInconsistentSplit, "Error :  Compute Bouchonning face : chaining pb !");
  }
  if (m_Behind) m_Behind->AddAPolygon(m_SplittingPolygon, kOutward);
  if (m_InFront) m_InFront->AddAPolygon(m_SplittingPolygon, kInward);
  return kSuccess;
}

// Hands the whole input to the side of the first polygon that has a vertex off the plane. The
// split fails only if no polygon has one.
ZylQevErrorTypes ZylQevBSPSplitPolyhedronByPlaneOpe::GiveUpDegenerateCut() {
  PrintLine("[W]arning ZylQevBSPSplitPolyhedronByPlaneOpe::ComputeBouchonningFace() Coupe par un sommet ?");
  m_Behind = m_InFront = nullptr;
  for (const ZylQevBSPPolygon* polygon : m_InputPolyhedron->GetPolygons()) {
    if (const ZylQevExtendedBool side = FirstSideOf(*polygon, *m_Plane); side != kOnPlane) {
      KeepWhole(side);
      return kSuccess;
    }
  }
  return Fail(kFlatPolyhedron, "ZylQevBSPPolyhedron::SplitByPlane Impossible situation (flat polyhedron ?");
}

void ZylQevBSPSplitPolyhedronByPlaneOpe::FillJournal() {
  const bool describesAll = m_Verdict == Verdict::kByVertices || (m_Verdict == Verdict::kByFace && m_FillJournal);
  // PlaceByFaceInPlane stops before any polygon gets a placement, so they are made here when the
  // journal is to describe them.
  if (m_Verdict == Verdict::kByFace && m_FillJournal) PlaceRemainingPolygons();

  m_Journal.reserve(m_InputPolyhedron->GetNbPolygons());
  auto cut = m_Cuts.begin();
  for (ZylQevBSPPolygon* polygon : m_InputPolyhedron->GetPolygons()) {
    auto& [contact, pieces] = m_Journal.emplace_back(polygon, SplitJournalEntry::second_type{}).second;
    if (!describesAll) {
      if (m_Verdict == Verdict::kByFace && polygon->GetSupportingPlane() == m_Plane) contact = Contact::kInPlane;
      continue;
    }
    // Past the placements lie the polygons that the first vertices found clear of the plane.
    const std::size_t i = m_Journal.size() - 1;
    const PolygonPlacement placement =
        i < m_Placements.size() ? m_Placements[i] : PolygonPlacement{m_Side, Contact::kClear};
    contact = placement.contact;
    if (placement.side != kOnPlane) {
      pieces[placement.side == kBehind ? 0 : 1] = polygon;
    } else if (contact == Contact::kCut && cut != m_Cuts.end()) {
      pieces = {cut->behind.get(), cut->inFront.get()};
      ++cut;
    }
  }
}

// Fills the map on demand. emplace leaves an existing key alone, so a repeated call changes
// nothing and an edge met in two cuts keeps the first point. Edges reduced to a vertex are left
// out.
const std::map<ZylQevBSPPolygonEdge, ZylQevBSPPoint*>& ZylQevBSPSplitPolyhedronByPlaneOpe::GetIntersectionPoints()
    const {
  for (const PolygonCut& cut : m_Cuts) {
    for (std::size_t k = 0; k < cut.edges.size(); ++k) {
      if (!cut.edges[k].IsPonctual()) m_IntersectionPoints.emplace(cut.edges[k], cut.points[k]);
    }
  }
  return m_IntersectionPoints;
}
