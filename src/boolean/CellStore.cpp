#include "boolean/CellStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/ErrorBounds.h"
#include "geometry/PointTable.h"
#include "platform/system/CacheLine.h"

namespace zyl {
namespace {

using Index = CellStore::Index;

/// V - E + F of a surface that is one sphere.
constexpr std::size_t kEulerCharacteristic = 2;

/// No three vertices of a convex cell are collinear, so this many on a plane that does not cut it are a face.
constexpr Index kFewestFaceVertices = 3;

/// About what the cells along one branch of a tree hold, for each face of the solid.
constexpr std::size_t kVerticesPerFace = 8;
constexpr std::size_t kCornersPerFace = 32;
constexpr std::size_t kEdgesPerFace = 64;
constexpr std::size_t kMostFacesProvidedFor = 512;

/// A room that a solid of many faces grew larger than this goes back, since every thread would keep one.
constexpr std::size_t kMostSpareRoomBytes = std::size_t{4} << 20;

/// The vertices from a cell's first corner to its last, in a store of many cells, that an import numbers on the stack.
constexpr std::size_t kUsualImportSpan = 1024;

template <class Items>
Index Size(const Items& items) {
  return static_cast<Index>(items.size());
}

template <class Items>
void Truncate(Items& items, Index size) {
  items.erase(items.begin() + size, items.end());
}

/// Appends room that is not initialised, and answers where it starts.
template <class Item>
Index Extend(boost::container::vector<Item>& items, Index count) {
  const Index first = Size(items);
  items.resize(first + count, boost::container::default_init);
  return first;
}

/// Copies the items that pass the test to one list and the others to another, which may be null or the items' own, and
/// answers how many pass. The tests of a block come before its copies, so that neither a branch nor the address of a
/// store waits for one.
template <class Item, class Test>
Index PartitionCopy(std::span<const Item> items, Item* passed, Item* failed, const Test& test) {
  using Marks = std::uint64_t;
  constexpr std::size_t kBlock = std::numeric_limits<Marks>::digits;
  const Item* const firstPassed = passed;
  for (std::size_t first = 0; first < items.size(); first += kBlock) {
    const std::span<const Item> block = items.subspan(first, std::min(kBlock, items.size() - first));
    Marks passing = 0;
    for (std::size_t i = block.size(); i-- > 0;) passing = 2 * passing + test(block[i]);
    Marks failing = failed ? ~passing & ~Marks{0} >> (kBlock - block.size()) : 0;
    for (; passing != 0; passing &= passing - 1) *passed++ = block[std::countr_zero(passing)];
    for (; failing != 0; failing &= failing - 1) *failed++ = block[std::countr_zero(failing)];
  }
  return static_cast<Index>(passed - firstPassed);
}

/// The lengths of a few lists that one loop appends to, in an order that the data picks, as the fields of one word that
/// the loop keeps in a register. With each list's end in memory, an item that goes to the same list as the one before
/// would wait for that item's store of the end; here it waits for an addition.
template <std::size_t kNbLists>
class ListLengths {
 public:
  using Word = std::uint64_t;
  static constexpr unsigned kBits = std::numeric_limits<Word>::digits / kNbLists;
  /// The most items that the lists may take in all before their lengths overflow.
  static constexpr std::size_t kMostItems = (Word{1} << kBits) - 1;

  static constexpr unsigned ShiftOf(std::size_t list) { return static_cast<unsigned>(kBits * list); }
  static constexpr Word StepOf(std::size_t list) { return Word{1} << ShiftOf(list); }

  /// The length of the list whose field is at this shift, which then grows by its step, as `ShiftOf` and `StepOf` give
  /// them: a loop that picks the list from its data can look both up in tables of its own.
  std::size_t Append(unsigned shift, Word step) {
    const std::size_t length = (m_Word >> shift) & kMostItems;
    m_Word += step;
    return length;
  }

  std::size_t operator[](std::size_t list) const { return (m_Word >> ShiftOf(list)) & kMostItems; }

 private:
  Word m_Word = 0;
};

/// The number of each point of a solid: a table of open addressing, since a solid of a sweep has a few dozen points,
/// for which a general map costs more than all the rest of the loading.
class PointNumbers {
 public:
  explicit PointNumbers(std::size_t expected) { Resize(2 * expected); }

  /// The point's number, which is `next` when the point is new, and whether it is.
  std::pair<Index, bool> Enter(const ZylQevBSPPoint* point, Index next) {
    if (2 * (m_Size + 1) > m_Slots.size()) Resize(2 * m_Slots.size());
    Slot& slot = Find(point);
    if (slot.point) return {slot.number, false};
    slot = {point, next};
    ++m_Size;
    return {next, true};
  }

 private:
  struct Slot {
    const ZylQevBSPPoint* point = nullptr;
    Index number = 0;
  };

  static constexpr std::size_t kFewestSlots = 64;

  /// The point's slot, or the empty one where it belongs.
  Slot& Find(const ZylQevBSPPoint* point) {
    constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15;
    const std::size_t mask = m_Slots.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(point) * kGoldenRatio) >> m_Shift;
    while (m_Slots[i].point && m_Slots[i].point != point) i = (i + 1) & mask;
    return m_Slots[i];
  }

  void Resize(std::size_t room) {
    const std::size_t size = std::bit_ceil(std::max(room, kFewestSlots));
    boost::container::small_vector<Slot, kFewestSlots> slots(size);
    m_Slots.swap(slots);
    m_Shift = std::numeric_limits<std::uint64_t>::digits - std::countr_zero(size);
    for (const Slot& slot : slots) {
      if (slot.point) Find(slot.point) = slot;
    }
  }

  boost::container::small_vector<Slot, kFewestSlots> m_Slots;
  int m_Shift = 0;
  std::size_t m_Size = 0;
};

/// The edges of a solid whose twin, which runs the other way, has not come yet, listed at the vertex where they start.
/// A vertex of a convex solid starts few edges.
class OpenEdges {
 public:
  /// Takes the open edge from `from` to `to` out of the list, and answers its number.
  std::optional<Index> Close(Index from, Index to) {
    if (from >= m_First.size()) return std::nullopt;
    for (Index* link = &m_First[from]; *link != kNone; link = &m_Links[*link].next) {
      const Link& open = m_Links[*link];
      if (open.to != to) continue;
      const Index edge = open.edge;
      *link = open.next;
      --m_Size;
      return edge;
    }
    return std::nullopt;
  }

  /// Lists the edge, unless an open edge from `from` to `to` is listed already.
  bool Open(Index from, Index to, Index edge) {
    if (from >= m_First.size()) m_First.resize(from + 1, kNone);
    for (Index link = m_First[from]; link != kNone; link = m_Links[link].next) {
      if (m_Links[link].to == to) return false;
    }
    m_Links.push_back({to, edge, m_First[from]});
    m_First[from] = Size(m_Links) - 1;
    ++m_Size;
    return true;
  }

  bool IsEmpty() const { return m_Size == 0; }

 private:
  static constexpr Index kNone = CellStore::kNone;
  static constexpr std::size_t kUsualEdges = 128;

  struct Link {
    Index to;
    Index edge;
    Index next;
  };

  boost::container::small_vector<Index, kUsualEdges> m_First;  ///< Of each vertex.
  boost::container::small_vector<Link, kUsualEdges> m_Links;
  std::size_t m_Size = 0;
};

/// A box that certainly holds the exact vertices: all of space when one of them has no known error.
template <class Vertices>
ZylMathBox Enclose(const Vertices& vertices) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  ZylMathBox box;
  double reach = 0;
  for (const auto& vertex : vertices) {
    if (!std::isfinite(vertex.reach)) return {{-kInfinity, -kInfinity, -kInfinity}, {kInfinity, kInfinity, kInfinity}};
    box.AddInside(vertex.position);
    reach = std::max(reach, vertex.reach);
  }
  box.Inflate(reach * kErrorUnit);
  return box;
}

#ifdef __SSE2__
/// A plane's equation and error bound in both lanes of a vector, to tell the sides of two positions at once. Each lane
/// rounds as `ZylQevBSPPlane::Evaluate` and `ZylQevBSPPlane::GetErrorBound` do, in the same order, so the sides are
/// those that one position at a time would give.
class PlaneInLanes {
 public:
  /// By the bits of the signs, the first's in the lowest: the side of each position and their sum.
  static constexpr std::array<ZylQevExtendedBool, 4> kFirstSide{kInFront, kBehind, kInFront, kBehind};
  static constexpr std::array<ZylQevExtendedBool, 4> kSecondSide{kInFront, kInFront, kBehind, kBehind};
  static constexpr std::array<std::int8_t, 4> kSumOfSides{2, 0, 0, -2};

  struct Estimates {
    bool isDecided;  ///< Whether both certainly tell a side. A told evaluation is not zero, so its sign is its side.
    int signs;       ///< The bits of the signs of the two evaluations, set where negative.
  };

  explicit PlaneInLanes(const ZylQevBSPPlane& plane)
      : m_A(_mm_set1_pd(plane.GetCoords()[0])),
        m_B(_mm_set1_pd(plane.GetCoords()[1])),
        m_C(_mm_set1_pd(plane.GetCoords()[2])),
        m_D(_mm_set1_pd(plane.GetCoords()[3])),
        m_Weight(_mm_set1_pd(plane.GetWeight())),
        m_OffsetError(_mm_set1_pd(plane.GetOffsetError())) {}

  /// Of two vertices of a cell store, from their positions and reaches.
  template <class Vertex>
  Estimates Estimate(const Vertex& first, const Vertex& second) const {
    const __m128d x = _mm_loadh_pd(_mm_load_sd(&first.position.x), &second.position.x);
    const __m128d y = _mm_loadh_pd(_mm_load_sd(&first.position.y), &second.position.y);
    const __m128d z = _mm_loadh_pd(_mm_load_sd(&first.position.z), &second.position.z);
    const __m128d reach = _mm_loadh_pd(_mm_load_sd(&first.reach), &second.reach);
    const __m128d value =
        _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(m_A, x), _mm_mul_pd(m_B, y)), _mm_mul_pd(m_C, z)), m_D);
    const __m128d bound = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(m_Weight, reach), _mm_set1_pd(kErrorUnit)), m_OffsetError);
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), value);
    return {_mm_movemask_pd(_mm_cmplt_pd(bound, magnitude)) == kBothLanes, _mm_movemask_pd(value)};
  }

 private:
  static constexpr int kBothLanes = 3;

  __m128d m_A, m_B, m_C, m_D, m_Weight, m_OffsetError;
};
#endif

bool IsStrictlyInside(const ZylQevBSPPoint& point, const Bound& bound) {
  const ZylQevExtendedBool side = ZylQevBSPPredicates::IsPointInFrontOfPlane(*bound.plane, point);
  return side != kOnPlane && SideOf(side) == InnerSide(bound.orientation);
}

}  // namespace

CellStore::CellStore() {
  SpareRoomList& spare = SpareRooms();
  if (spare.empty()) return;
  Room& room = spare.back();
  m_Vertices = std::move(room.vertices);
  m_Faces = std::move(room.faces);
  m_Corners = std::move(room.corners);
  m_Edges = std::move(room.edges);
  m_Sides = std::move(room.sides);
  spare.pop_back();
}

CellStore::~CellStore() {
  SpareRoomList& spare = SpareRooms();
  if (spare.size() == spare.capacity() || RoomBytes() > kMostSpareRoomBytes) return;
  m_Vertices.clear();
  m_Faces.clear();
  m_Corners.clear();
  m_Edges.clear();
  spare.push_back(
      {std::move(m_Vertices), std::move(m_Faces), std::move(m_Corners), std::move(m_Edges), std::move(m_Sides)});
}

std::size_t CellStore::RoomBytes() const {
  const auto bytesOf = [](const auto& list) { return list.capacity() * sizeof(list[0]); };
  return bytesOf(m_Vertices) + bytesOf(m_Faces) + bytesOf(m_Corners) + bytesOf(m_Edges) + bytesOf(m_Sides);
}

CellStore::SpareRoomList& CellStore::SpareRooms() {
  thread_local SpareRoomList spare;
  return spare;
}

std::optional<CellStore::Cell> CellStore::Load(const ZylQevBSPPolyhedron& solid) {
  MakeRoom(std::min(solid.GetNbPolygons(), kMostFacesProvidedFor));
  if (!Stitch(solid) || m_Vertices.size() + m_Faces.size() != m_Edges.size() + kEulerCharacteristic) {
    Rewind({});
    return std::nullopt;
  }
  m_NbSurfaceFaces = Size(m_Faces);
  m_Corners.resize(m_Vertices.size());
  std::iota(m_Corners.begin(), m_Corners.end(), Index{0});
  m_Box = Enclose(m_Vertices);
  m_BoxReach = ZylQevBSPPlane::GetReach(m_Box);
  return Cell{.corners{0, Size(m_Corners)}, .edges{0, Size(m_Edges)}, .hasSurface = true};
}

void CellStore::MakeRoom(std::size_t nbFaces) {
  m_Vertices.reserve(kVerticesPerFace * nbFaces);
  m_Corners.reserve(kCornersPerFace * nbFaces);
  m_Edges.reserve(kEdgesPerFace * nbFaces);
}

/// Pairs every edge of a polygon with the one that runs against it, and tests that the two faces bend inwards there.
bool CellStore::Stitch(const ZylQevBSPPolyhedron& solid) {
  constexpr std::size_t kUsualEdgesPerFace = 3;
  PointNumbers vertexOf(kUsualEdgesPerFace * solid.GetNbPolygons());
  OpenEdges openEdges;
  boost::container::small_vector<Index, 64> loop;

  for (std::size_t i = 0; i < solid.GetNbPolygons(); ++i) {
    const ZylQevBSPPolygon& polygon = *solid.GetPolygon(i);
    const Index face = Size(m_Faces);
    m_Faces.push_back({{polygon.GetSupportingPlane(), solid.GetPolygonOrientation(i)}, &polygon});

    loop.clear();
    for (ZylQevBSPPoint* point : polygon.GetVertices()) {
      if (!point) return false;
      const auto [vertex, isNew] = vertexOf.Enter(point, Size(m_Vertices));
      if (isNew) m_Vertices.push_back({point->GetApproximatedPoint(), point->GetReach(), point->GetPlanes(), point});
      loop.push_back(vertex);
    }
    if (loop.size() < kFewestFaceVertices) return false;
    if (solid.GetPolygonOrientation(i) < 0) std::ranges::reverse(loop);

    Index from = loop[loop.size() - 2];
    Index to = loop.back();
    for (const Index next : loop) {
      if (const std::optional<Index> twin = openEdges.Close(to, from)) {
        Edge& edge = m_Edges[*twin];
        if (!IsStrictlyInside(*m_Vertices[next].point, m_Faces[edge.left].inside)) return false;
        edge.right = face;
      } else {
        if (!openEdges.Open(from, to, Size(m_Edges))) return false;
        m_Edges.push_back({from, to, face, kNone});
      }
      from = std::exchange(to, next);
    }
  }
  return openEdges.IsEmpty();
}

CellStore::Cell CellStore::Import(const CellStore& source, const Cell& cell) {
  m_Faces = source.m_Faces;
  m_NbSurfaceFaces = source.m_NbSurfaceFaces;
  m_Box = source.m_Box;
  m_BoxReach = source.m_BoxReach;
  // The walk below the cell is the one that a whole solid loaded here would take there, and needs the same room.
  MakeRoom(std::min<std::size_t>(m_NbSurfaceFaces, kMostFacesProvidedFor));

  // The corners increase, so a table over their span numbers them.
  const std::span<const Index> corners = source.CornersOf(cell);
  const Index lowest = corners.empty() ? 0 : corners.front();
  boost::container::small_vector<Index, kUsualImportSpan> numberOf(corners.empty() ? 0 : corners.back() - lowest + 1,
                                                                   boost::container::default_init);
  for (const Index corner : corners) {
    numberOf[corner - lowest] = Size(m_Vertices);
    m_Corners.push_back(Size(m_Vertices));
    m_Vertices.push_back(source.m_Vertices[corner]);
  }
  const std::span<const Edge> edges = source.EdgesOf(cell);
  m_Edges.resize(edges.size(), boost::container::default_init);
  std::ranges::transform(edges, m_Edges.begin(), [&](const Edge& edge) {
    return Edge{numberOf[edge.from - lowest], numberOf[edge.to - lowest], edge.left, edge.right};
  });
  return {.corners{0, cell.corners.size}, .edges{0, cell.edges.size}, .hasSurface = cell.hasSurface};
}

void CellStore::Fetch(const Cell& cell) const {
  const auto fetch = [](const auto* first, std::size_t count) {
    const char* const bytes = reinterpret_cast<const char*>(first);
    const std::size_t size = count * sizeof(*first);
    for (std::size_t offset = 0; offset < size; offset += kCacheLineSize) __builtin_prefetch(bytes + offset);
    if (size > 0) __builtin_prefetch(bytes + size - 1);
  };
  fetch(m_Faces.data(), m_Faces.size());
  fetch(m_Edges.data() + cell.edges.first, cell.edges.size);
  for (const Index corner : CornersOf(cell)) fetch(&m_Vertices[corner], 1);
}

void CellStore::Compact(std::span<Cell* const> ioCells) {
  std::vector<Index> renumbered(m_Vertices.size(), kNone);
  for (const Cell* cell : ioCells) {
    for (const Index corner : CornersOf(*cell)) renumbered[corner] = 0;
  }
  Index nbKept = 0;
  for (Index vertex = 0; vertex < Size(m_Vertices); ++vertex) {
    if (renumbered[vertex] == kNone) continue;
    if (nbKept != vertex) m_Vertices[nbKept] = m_Vertices[vertex];
    renumbered[vertex] = nbKept++;
  }
  Truncate(m_Vertices, nbKept);
  m_Vertices.shrink_to_fit();
  m_Faces.shrink_to_fit();
  m_Sides = {};

  boost::container::vector<Index> corners;
  boost::container::vector<Edge> edges;
  std::size_t nbCorners = 0;
  std::size_t nbEdges = 0;
  for (const Cell* cell : ioCells) {
    nbCorners += cell->corners.size;
    nbEdges += cell->edges.size;
  }
  corners.reserve(nbCorners);
  edges.reserve(nbEdges);
  for (Cell* cell : ioCells) {
    const Range keptCorners{Size(corners), cell->corners.size};
    for (const Index corner : CornersOf(*cell)) corners.push_back(renumbered[corner]);
    const Range keptEdges{Size(edges), cell->edges.size};
    for (const Edge& edge : EdgesOf(*cell)) {
      edges.push_back({renumbered[edge.from], renumbered[edge.to], edge.left, edge.right});
    }
    cell->corners = keptCorners;
    cell->edges = keptEdges;
  }
  m_Corners = std::move(corners);
  m_Edges = std::move(edges);
}

CellStore::Mark CellStore::GetMark() const { return {Size(m_Vertices), Size(m_Faces), Size(m_Corners), Size(m_Edges)}; }

void CellStore::Rewind(const Mark& mark) {
  Truncate(m_Vertices, mark.vertices);
  Truncate(m_Faces, mark.faces);
  Truncate(m_Corners, mark.corners);
  Truncate(m_Edges, mark.edges);
}

Index CellStore::AddCap(ZylQevBSPPlane& plane, Side side) {
  Bound& inside = m_Faces.emplace_back().inside;
  inside.plane = &plane;
  inside.orientation = side == kRear ? kOutward : kInward;
  return Size(m_Faces) - 1;
}

/// Locates the new vertices from `first` on, which lie on the plane, whose terms it works out once. A call and a loop
/// of their own, apart from the dealing of the edges, keep what the location needs in registers.
[[gnu::noinline]] void CellStore::LocateNewVertices(Index first, const ZylQevBSPPlane& cut) {
  const CramerErrors::Row rowOfCut(cut);
  for (Vertex& vertex : std::span(m_Vertices).subspan(first)) {
    const auto keep = [&](double, const ZylMathPoint& position, double largest, double error) {
      vertex.position = position;
      vertex.reach = ReachOf(largest, error);
    };
    if (!LocateInDoubles(*vertex.planes[0], *vertex.planes[1], cut, rowOfCut, keep)) PointOf(vertex);
  }
}

ZylQevBSPPoint& CellStore::PointOf(Vertex& vertex) {
  if (!vertex.point) {
    // The planes do meet: two hold an edge whose ends the third separates.
    vertex.point = m_MadePoints.emplace_back(MeetingPoint(vertex.planes, nullptr)).get();
    vertex.position = vertex.point->GetApproximatedPoint();
    vertex.reach = vertex.point->GetReach();
  }
  return *vertex.point;
}

/// For a vertex whose estimate is too close to the plane.
ZylQevExtendedBool CellStore::SettleSide(Vertex& vertex, const ZylQevBSPPlane& plane) {
  if (std::ranges::find(vertex.planes, &plane) != vertex.planes.end()) return kOnPlane;
  return ZylQevBSPPredicates::IsPointInFrontOfPlane(plane, PointOf(vertex));
}

/// Notes the side of each vertex, and counts those that lie strictly on either.
BySide<Index> CellStore::Classify(const Cell& cell, const ZylQevBSPPlane& plane) {
  if (m_Sides.size() < m_Vertices.size()) m_Sides.resize(m_Vertices.capacity());
  Vertex* const vertices = m_Vertices.data();
  ZylQevExtendedBool* const sides = m_Sides.data();
  // The sum of the sides, which are -1, 0 and 1, and the few vertices on the plane give both counts.
  static_assert(kBehind == -1 && kOnPlane == 0 && kInFront == 1);
  std::int64_t sum = 0;
  std::int64_t nbOnPlane = 0;
  const auto classify = [&](Index corner) {
    Vertex& vertex = vertices[corner];
    const double value = plane.Evaluate(vertex.position);
    // Written as arithmetic, since no branch predictor knows the side.
    auto side = static_cast<ZylQevExtendedBool>(2 * (value > 0) - 1);
    if (!(std::abs(value) > plane.GetErrorBound(vertex.reach))) [[unlikely]] {
      side = SettleSide(vertex, plane);
      nbOnPlane += side == kOnPlane;
    }
    sides[corner] = side;
    sum += side;
  };

  const Index* corner = m_Corners.data() + cell.corners.first;
  const Index* const end = corner + cell.corners.size;
#ifdef __SSE2__
  // Two vertices at a time, each lane with the very operations of `Evaluate` and `GetErrorBound`. A pair that the
  // estimates do not both decide goes through the vertices one by one, in order.
  const PlaneInLanes lanes(plane);
  for (const Index* const pairsEnd = corner + (cell.corners.size & ~Index{1}); corner != pairsEnd; corner += 2) {
    const auto [isDecided, signs] = lanes.Estimate(vertices[corner[0]], vertices[corner[1]]);
    if (!isDecided) [[unlikely]] {
      classify(corner[0]);
      classify(corner[1]);
      continue;
    }
    sides[corner[0]] = PlaneInLanes::kFirstSide[signs];
    sides[corner[1]] = PlaneInLanes::kSecondSide[signs];
    sum += PlaneInLanes::kSumOfSides[signs];
  }
#endif
  for (; corner != end; ++corner) classify(*corner);
  const std::int64_t nbOff = std::int64_t{cell.corners.size} - nbOnPlane;
  return {static_cast<Index>((nbOff - sum) / 2), static_cast<Index>((nbOff + sum) / 2)};
}

CellStore::Halves CellStore::Split(const Cell& cell, ZylQevBSPPlane& plane, std::optional<Side> coverOnly) {
  // A plane that the solid's box lies clear of leaves the cell whole, as its vertices would tell.
  if (const ZylQevExtendedBool clear = plane.GetCertainSide(m_Box, m_BoxReach); clear != kUndecided) {
    Halves halves;
    halves.cells[SideOf(clear)] = cell;
    halves.cells[SideOf(clear)].cap = kNone;
    halves.cells[SideOf(clear)].nbCapEdges = 0;
    return halves;
  }
  const auto [nbBehind, nbInFront] = Classify(cell, plane);
  const Side side = nbBehind > nbInFront ? kRear : kFront;
  if (nbBehind > 0 && nbInFront > 0) return Cut(cell, plane, {nbBehind, nbInFront}, coverOnly);
  if (cell.corners.size - nbBehind - nbInFront >= kFewestFaceVertices) return Rest(cell, plane, side);
  Halves halves;
  halves.cells[side] = cell;
  halves.cells[side].cap = kNone;
  halves.cells[side].nbCapEdges = 0;
  return halves;
}

CellStore::Halves CellStore::Cut(const Cell& cell, ZylQevBSPPlane& plane, const BySide<Index>& nbStrictly,
                                 std::optional<Side> coverOnly) {
  const Side larger = nbStrictly[kRear] > nbStrictly[kFront] ? kRear : kFront;
  const Index firstNewVertex = Size(m_Vertices);
  Halves halves;
  for (const Side side : {larger, Other(larger)}) {
    // Each edge gives a half at most itself and one edge of the cap.
    halves.cells[side].edges.first = Extend(m_Edges, 2 * cell.edges.size);
    halves.cells[side].cap = side == coverOnly ? kNone : AddCap(plane, side);
  }
  const std::span<const Edge> reaching = DealEdges(cell, halves.cells);
  const BySide<Index> firstExits{halves.cells[kRear].edges.size, halves.cells[kFront].edges.size};
  CutEdges(reaching, plane, halves.cells);
  // The sides are named, as in the rest of a cut: a loop over the array of sides loads each from it.
#pragma GCC unroll 2
  for (const Side side : {kRear, kFront}) {
    Cell& half = halves.cells[side];
    // The edges that the cap would close the half with run between faces that it already has.
    half.hasSurface = std::ranges::any_of(EdgesOf(half),
                                          [&](const Edge& edge) { return IsSurface(std::min(edge.left, edge.right)); });
    if (side == coverOnly) {
      half.isCoverOnly = true;
      continue;
    }
    CloseHalf(side, firstExits[side], half);
  }
  if (coverOnly) {
    halves.cells[Other(*coverOnly)].corners = AddCorners(cell, firstNewVertex, Other(*coverOnly));
  } else {
    AddCorners(cell, firstNewVertex, nbStrictly, halves.cells);
  }

  // The smaller half moves up to the larger, so that the store stays small enough for the cache.
  Range& moved = halves.cells[Other(larger)].edges;
  const Index place = halves.cells[larger].edges.first + halves.cells[larger].edges.size;
  if (Other(larger) == coverOnly) {
    moved.first = place;
    Truncate(m_Edges, place);
    return halves;
  }
  std::memmove(&m_Edges[place], &m_Edges[moved.first], moved.size * sizeof(Edge));
  moved.first = place;
  Truncate(m_Edges, place + moved.size);
  return halves;
}

/// Gives each half the edges that lie strictly on its side, and answers the others, which it puts at the store's end.
/// Each edge picks its list by the sum of its ends' sides, from a table, so that no branch waits for the sides and the
/// edge is written once. Each list keeps the order of the cell's edges.
std::span<const CellStore::Edge> CellStore::DealEdges(const Cell& cell, BySide<Cell>& ioHalves) {
  enum List : std::uint8_t { kRearList, kFrontList, kReachingList, kNbLists };
  using Lengths = ListLengths<kNbLists>;
  static_assert(kBehind == -1 && kOnPlane == 0 && kInFront == 1);
  constexpr std::size_t kNbSums = 5;
  // By the sum of the sides of an edge's ends, from twice behind to twice in front.
  static constexpr std::array<List, kNbSums> kListOfSum{kRearList, kReachingList, kReachingList, kReachingList,
                                                        kFrontList};
  static constexpr auto kShiftOfSum = [] {
    std::array<std::uint8_t, kNbSums> shifts{};
    for (std::size_t sum = 0; sum < kNbSums; ++sum) shifts[sum] = Lengths::ShiftOf(kListOfSum[sum]);
    return shifts;
  }();
  static constexpr auto kStepOfSum = [] {
    std::array<Lengths::Word, kNbSums> steps{};
    for (std::size_t sum = 0; sum < kNbSums; ++sum) steps[sum] = Lengths::StepOf(kListOfSum[sum]);
    return steps;
  }();

  const Index firstReaching = Extend(m_Edges, cell.edges.size);
  const ZylQevExtendedBool* const sides = m_Sides.data();
  Edge* const store = m_Edges.data();
  std::array<Edge*, kNbLists> ends{store + ioHalves[kRear].edges.first, store + ioHalves[kFront].edges.first,
                                   store + firstReaching};
  // In stretches that no list's length overflows.
  for (const Edge *source = store + cell.edges.first, *end = source + cell.edges.size; source != end;) {
    const Edge* const stretchEnd = source + std::min<std::size_t>(end - source, Lengths::kMostItems);
    const std::array<Edge*, kNbSums> startOfSum{ends[kListOfSum[0]], ends[kListOfSum[1]], ends[kListOfSum[2]],
                                                ends[kListOfSum[3]], ends[kListOfSum[4]]};
    Lengths lengths;
    for (; source != stretchEnd; ++source) {
      const Edge edge = *source;
      // Summed at the width of an address, which spares widening the sum to index the tables.
      const std::ptrdiff_t sum = std::ptrdiff_t{sides[edge.from]} + sides[edge.to] - 2 * kBehind;
      startOfSum[sum][lengths.Append(kShiftOfSum[sum], kStepOfSum[sum])] = edge;
    }
    for (const List list : {kRearList, kFrontList, kReachingList}) ends[list] += lengths[list];
  }
  ioHalves[kRear].edges.size = static_cast<Index>(ends[kRearList] - (store + ioHalves[kRear].edges.first));
  ioHalves[kFront].edges.size = static_cast<Index>(ends[kFrontList] - (store + ioHalves[kFront].edges.first));
  return {store + firstReaching, ends[kReachingList]};
}

/// Of edges that reach the plane, each half gets what lies on its side of those that have an end strictly there.
void CellStore::CutEdges(std::span<const Edge> edges, ZylQevBSPPlane& plane, BySide<Cell>& ioHalves) {
  // Held in locals, which a store of an index might otherwise change as far as the compiler knows.
  Edge* const store = m_Edges.data();
  Face* const faces = m_Faces.data();
  const ZylQevExtendedBool* const sides = m_Sides.data();
  BySide<Edge*> exits{};
  exits[kRear] = store + ioHalves[kRear].edges.first + ioHalves[kRear].edges.size;
  exits[kFront] = store + ioHalves[kFront].edges.first + ioHalves[kFront].edges.size;
  // No more exits on a side than edges, which an index counts.
  using Lengths = ListLengths<kSides.size()>;
  static_assert(Lengths::kMostItems >= std::numeric_limits<Index>::max());
  Lengths lengths;
  const auto keepExit = [&](Side side, const Edge& edge) {
    exits[side][lengths.Append(Lengths::ShiftOf(side), Lengths::StepOf(side))] = edge;
    faces[edge.right].entry[side] = edge.to;
  };
  const Index firstNewVertex = Size(m_Vertices);
  Index nextVertex = firstNewVertex;

  for (const Edge& edge : edges) {
    const ZylQevExtendedBool fromSide = sides[edge.from];
    const ZylQevExtendedBool toSide = sides[edge.to];
    Index onPlane = fromSide == kOnPlane ? edge.from : edge.to;
    if (fromSide != kOnPlane && toSide != kOnPlane) {
      m_Vertices.emplace_back(ZylMathPoint{}, 0.0,
                              PlaneTriple{faces[edge.left].inside.plane, faces[edge.right].inside.plane, &plane});
      onPlane = nextVertex++;
    }
    if (fromSide != kOnPlane) keepExit(SideOf(fromSide), {edge.from, onPlane, edge.left, edge.right});
    if (toSide != kOnPlane) keepExit(SideOf(toSide), {edge.to, onPlane, edge.right, edge.left});
  }
  ioHalves[kRear].edges.size += static_cast<Index>(lengths[kRear]);
  ioHalves[kFront].edges.size += static_cast<Index>(lengths[kFront]);
  LocateNewVertices(firstNewVertex, plane);
}

/// A face whose loop leaves the side and enters it again at another vertex shares the edge between them with the cap.
/// The edges of the half from `firstExit` on are those that end on the plane.
void CellStore::CloseHalf(Side side, Index firstExit, Cell& ioHalf) {
  Edge* const edges = m_Edges.data() + ioHalf.edges.first;
  const Face* const faces = m_Faces.data();
  const Index cap = ioHalf.cap;
  const Index nbExits = ioHalf.edges.size;
  Index size = nbExits;
  for (Index i = firstExit; i < nbExits; ++i) {
    const Edge exit = edges[i];
    const Index entry = faces[exit.left].entry[side];
    if (entry != exit.to) edges[size++] = {exit.to, entry, exit.left, cap};
  }
  ioHalf.edges.size = size;
  const Index nbCapEdges = size - nbExits;
  ioHalf.nbCapEdges = nbCapEdges <= std::numeric_limits<std::uint16_t>::max() ? nbCapEdges : 0;
}

CellStore::Range CellStore::AddCorners(const Cell& whole, Index firstNewVertex, Side side) {
  const ZylQevExtendedBool beyond = side == kRear ? kInFront : kBehind;
  const Index first = Extend(m_Corners, whole.corners.size + Size(m_Vertices) - firstNewVertex);
  Index* const kept = &m_Corners[first];
  const auto isKept = [&](Index corner) { return m_Sides[corner] != beyond; };
  Index count = PartitionCopy<Index>(CornersOf(whole), kept, nullptr, isKept);
  const Index nbVertices = Size(m_Vertices);
  std::iota(kept + count, kept + count + (nbVertices - firstNewVertex), firstNewVertex);
  count += nbVertices - firstNewVertex;
  Truncate(m_Corners, first + count);
  return {first, count};
}

/// Gives both halves their corners in one pass over the cell's, of which `nbStrictly` lie strictly on either side: a
/// vertex on the plane goes to both. Each corner is written to both lists, and only the lists where it belongs move on,
/// so that no branch waits for the sides; each list has a slot to spare after it, for a corner written past its end.
void CellStore::AddCorners(const Cell& whole, Index firstNewVertex, const BySide<Index>& nbStrictly,
                           BySide<Cell>& ioHalves) {
  const Index nbNew = Size(m_Vertices) - firstNewVertex;
  const Index nbRear = whole.corners.size - nbStrictly[kFront] + nbNew;
  const Index nbFront = whole.corners.size - nbStrictly[kRear] + nbNew;
  const Index first = Extend(m_Corners, nbRear + nbFront + 2);
  ioHalves[kRear].corners = {first, nbRear};
  ioHalves[kFront].corners = {first + nbRear + 1, nbFront};
  Index* const store = m_Corners.data();
  const ZylQevExtendedBool* const sides = m_Sides.data();
  BySide<Index*> kept{store + ioHalves[kRear].corners.first, store + ioHalves[kFront].corners.first};
  for (const Index corner : CornersOf(whole)) {
    const ZylQevExtendedBool side = sides[corner];
    *kept[kRear] = corner;
    *kept[kFront] = corner;
    kept[kRear] += side != kInFront;
    kept[kFront] += side != kBehind;
  }
  for (Index* const end : kept) std::iota(end, end + nbNew, firstNewVertex);
}

/// The cell stays whole on its side, and its face in the plane becomes the cap.
CellStore::Halves CellStore::Rest(const Cell& cell, ZylQevBSPPlane& plane, Side side) {
  Halves halves;
  Cell& whole = halves.cells[side];
  const Index face = FindFaceInPlane(cell);
  whole = cell;
  whole.cap = face;
  whole.nbCapEdges = 0;
  if (!IsSurface(face)) return halves;

  halves.coplanar = MakeRef<ZylQevBSPPolyhedron>();
  halves.coplanar->AddAPolygon(MakePolygon(cell, face), m_Faces[face].inside.orientation);
  whole.cap = AddCap(plane, side);
  whole.hasSurface = false;
  for (Edge& edge : std::span(m_Edges.data() + cell.edges.first, cell.edges.size)) {
    if (edge.left == face) edge.left = whole.cap;
    if (edge.right == face) edge.right = whole.cap;
    whole.hasSurface |= IsSurface(edge.left) || IsSurface(edge.right);
  }
  return halves;
}

/// The one face that two edges in the plane have in common.
Index CellStore::FindFaceInPlane(const Cell& cell) const {
  const Edge* first = nullptr;
  for (const Edge& edge : EdgesOf(cell)) {
    if (m_Sides[edge.from] != kOnPlane || m_Sides[edge.to] != kOnPlane) continue;
    if (first) return first->left == edge.left || first->left == edge.right ? first->left : first->right;
    first = &edge;
  }
  return kNone;
}

Ref<ZylQevBSPPolygon> CellStore::MakePolygon(const Cell& cell, Index face) {
  // Each edge is listed at the vertex where it starts as the loop turns around the plane's normal.
  const Bound& inside = m_Faces[face].inside;
  Index nbEdges = 0;
  Index corner = kNone;
  for (const Edge& edge : EdgesOf(cell)) {
    if (edge.left != face && edge.right != face) continue;
    const bool isForward = (edge.left == face) == (inside.orientation > 0);
    corner = isForward ? edge.from : edge.to;
    m_Vertices[corner].next = isForward ? edge.to : edge.from;
    m_Vertices[corner].neighbour = edge.left == face ? edge.right : edge.left;
    ++nbEdges;
  }

  auto polygon = MakeRef<ZylQevBSPPolygon>(inside.plane, nbEdges);
  if (m_Faces[face].source) polygon->SetAttribute(m_Faces[face].source->GetAttribute());
  while (polygon->GetNbEdges() < nbEdges) {
    const Bound& neighbour = m_Faces[m_Vertices[corner].neighbour].inside;
    corner = m_Vertices[corner].next;
    polygon->AddEdge(neighbour.plane, neighbour.orientation, &PointOf(m_Vertices[corner]));
  }
  return polygon;
}

void CellStore::ListSurface(const Cell& cell, std::vector<Index>& ioFaces) {
  const std::size_t first = ioFaces.size();
  for (const Edge& edge : EdgesOf(cell)) {
    for (const Index face : {edge.left, edge.right}) {
      if (!IsSurface(face) || m_Faces[face].isListed) continue;
      m_Faces[face].isListed = true;
      ioFaces.push_back(face);
    }
  }
  for (const Index face : std::span(ioFaces).subspan(first)) m_Faces[face].isListed = false;
}

Ref<ZylQevBSPPolyhedron> CellStore::MakeFaces(const Cell& cell, std::span<Index> faces) {
  std::ranges::sort(faces);
  auto polyhedron = MakeRef<ZylQevBSPPolyhedron>();
  for (const Index face : std::span(faces.begin(), std::unique(faces.begin(), faces.end()))) {
    Ref<ZylQevBSPPolygon> polygon = MakePolygon(cell, face);
    if (const ZylQevBSPPolygon* source = m_Faces[face].source) polygon->SetBuried(source->IsBuried());
    polyhedron->AddAPolygon(std::move(polygon), m_Faces[face].inside.orientation);
  }
  return polyhedron;
}

void CellStore::ListSurfaceAroundCap(const Cell& cell, Bounds& ioBounds) const {
  if (cell.nbCapEdges > 0) {
    for (const Edge& edge : EdgesOf(cell).last(cell.nbCapEdges)) {
      if (IsSurface(edge.left)) ioBounds.push_back(m_Faces[edge.left].inside);
    }
    return;
  }
  for (const Edge& edge : EdgesOf(cell)) {
    if (edge.left == cell.cap && IsSurface(edge.right)) ioBounds.push_back(m_Faces[edge.right].inside);
    if (edge.right == cell.cap && IsSurface(edge.left)) ioBounds.push_back(m_Faces[edge.left].inside);
  }
}

ZylMathBox CellStore::GetCapEnclosure(const Cell& cell) const {
  ZylMathBox box;
  double reach = 0;
  const std::span<const Edge> edges = EdgesOf(cell);
  for (const Edge& edge : cell.nbCapEdges > 0 ? edges.last(cell.nbCapEdges) : edges) {
    if (edge.left != cell.cap && edge.right != cell.cap) continue;
    const Vertex& vertex = m_Vertices[edge.left == cell.cap ? edge.to : edge.from];
    box.AddInside(vertex.position);
    reach = std::max(reach, vertex.reach);
  }
  box.Inflate(reach * kErrorUnit);
  return box;
}

}  // namespace zyl
