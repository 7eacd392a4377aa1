// A region's outline keeps every vertex that another region uses, except one in the middle of a crease: a vertex that
// only two regions share, each entering and leaving it along the other's sides. It lies on the line where their planes
// meet, as do the two vertices beside it, so both regions can pass it by and the crease stays one straight edge.

#include "mesh/PlanarRegions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include <boost/container/small_vector.hpp>
#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_map.hpp>
#include <tbb/cache_aligned_allocator.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/task_arena.h>

#include <zyl/geometry/ZylQevBSPExtraAttribute.h>
#include <zyl/geometry/ZylQevBSPPlane.h>

#include "geometry/FoundInOrder.h"
#include "geometry/InternTable.h"
#include "geometry/NumberedBoundary.h"
#include "geometry/Parallel.h"
#include "platform/exact/Cascade.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/polygon2d/Triangulation.h"
#include "platform/system/BlockArray.h"

namespace zyl {
namespace {

constexpr std::size_t kParallelFromRegions = 64;
/// Fewer regions are still shared out among the threads when they hold so many faces, as the few large regions of long
/// straight passes do.
constexpr std::size_t kParallelFromFaces = 512;
constexpr int kNone = -1;
/// The faces below which the regions' table is given room at once, for a region of so many faces. A small boundary
/// holds about one region to every four or five faces; a larger one may hold far fewer, and its regions are found
/// where room taken ahead would stand on its height.
constexpr std::size_t kRoomForRegionsBelow = 262'144;
constexpr std::size_t kFacesARegion = 4;
/// How far ahead the regions' search asks for the polygons that it reads next: they lie far apart, and waiting for each
/// one's plane and attribute took most of its time.
constexpr std::size_t kFacesAhead = 8;

/// Whether the view along each axis keeps the turn of a loop seen from the positive end of the axis.
constexpr std::array<bool, 3> kViewKeepsTurn{true, false, true};

using Triangles = std::vector<BoundaryTriangle>;
using Number = ObjectNumbers<ZylQevBSPPoint>::Number;
using Side = ZylPolyPolygon2D::Bar;
using Sides = std::vector<Side>;

struct RegionKey {
  const ZylQevBSPPlane* plane;
  bool isReversed;
  ZylQevBSPExtraAttribute attribute;

  bool operator==(const RegionKey&) const = default;
};

struct RegionKeyHash {
  std::size_t operator()(const RegionKey& key) const {
    const ZylQevTypes::Color& color = key.attribute.color;
    std::size_t hash = HashOf(key.plane);
    boost::hash_combine(hash, key.isReversed);
    boost::hash_combine(hash, key.attribute.index);
    boost::hash_combine(hash, std::array{color.red, color.green, color.blue, color.alpha});
    return hash;
  }
};

/// How often each pair of vertices is joined in one direction more than in the other.
class NetSides {
 public:
  /// Room for so many pairs, so that the table does not grow while they are added.
  void Reserve(std::size_t nbPairs) { m_Net.reserve(nbPairs); }

  void Add(int from, int to, int times) {
    if (from < to) m_Net[EdgeKey(from, to)] += times;
    if (to < from) m_Net[EdgeKey(to, from)] -= times;
  }

  /// Takes one of the joins from `from` to `to` off the net count, if it has one left in that direction.
  bool TakeOne(int from, int to) {
    const auto entry = m_Net.find(from < to ? EdgeKey(from, to) : EdgeKey(to, from));
    if (entry == m_Net.end()) return false;
    const int direction = from < to ? 1 : -1;
    if (entry->second * direction <= 0) return false;
    entry->second -= direction;
    return true;
  }

  bool IsZero() const {
    return std::ranges::all_of(m_Net, [](const auto& entry) { return entry.second == 0; });
  }

  void Clear() { m_Net.clear(); }

  /// Gives the table's room back where it has grown beyond so many buckets.
  void GiveBackAbove(std::size_t nbBuckets) {
    if (m_Net.bucket_count() > nbBuckets) std::exchange(m_Net, {});
  }

 private:
  boost::unordered_flat_map<std::uint64_t, int> m_Net;
};

/// Room for the loops of most faces.
using Loop = boost::container::small_vector<Number, 8>;

/// The vertex numbers of a face, in the order of its points. Where the numbers of the faces' vertices are not kept,
/// they are looked up into `room`.
std::span<const Number> NumbersOf(const BoundaryFaces& faces, std::uint32_t face, Loop& room) {
  if (faces.vertices.KeepsEntries()) return faces.vertices[face];
  room.clear();
  for (const ZylQevBSPPoint* const point : LoopOf(faces.polygons[face])) room.push_back(faces.vertices(point));
  return room;
}

/// The sides of a face in the direction that it is drawn, without those that join a vertex to itself.
template <class Visit>
void ForEachSide(const BoundaryFaces& faces, std::uint32_t face, Visit&& visit) {
  Loop room;
  const std::span<const Number> loop = NumbersOf(faces, face, room);
  for (std::size_t k = 0; k < loop.size(); ++k) {
    auto from = static_cast<int>(loop[k]);
    auto to = static_cast<int>(loop[(k + 1) % loop.size()]);
    if (faces.isReversed[face]) std::swap(from, to);
    if (from != to) visit(from, to);
  }
}

/// How often each pair of vertices is joined in one direction more than in the other by the sides of one region, for
/// finding its outline: an open table of at least twice as many entries as sides, spread by a multiplication, in which
/// each side finds its pair's entry once, as it is added, and keeps it for taking its join off: a hashed table found
/// each side's entry twice, at some 70 instructions each time.
class RegionJoins {
 public:
  /// Empties the table for so many sides.
  void Start(std::size_t nbSides) {
    const std::size_t size = std::bit_ceil(std::max(2 * nbSides, kLeastEntries));
    m_Shift = kKeyBits - std::countr_zero(size);
    m_Entries.assign(size, Entry{});
    m_EntryOf.clear();
  }

  /// Adds the next side, which joins two vertices.
  void Add(int from, int to) {
    const std::uint64_t key = BarKey(from, to);
    const std::size_t mask = m_Entries.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * kSpread) >> m_Shift);
    while (m_Entries[slot].key != key && m_Entries[slot].key != kFree) slot = (slot + 1) & mask;
    m_Entries[slot].key = key;
    m_Entries[slot].net += from < to ? 1 : -1;
    m_EntryOf.push_back(static_cast<std::uint32_t>(slot));
  }

  /// Takes one of the joins of the `side`-th side added, from `from` to `to`, off the net count, if its pair has one
  /// left in that direction.
  bool TakeOne(std::size_t side, int from, int to) {
    int& net = m_Entries[m_EntryOf[side]].net;
    const int direction = from < to ? 1 : -1;
    if (net * direction <= 0) return false;
    net -= direction;
    return true;
  }

  /// Gives the table's room back where it has grown beyond so many entries.
  void GiveBackAbove(std::size_t nbEntries) {
    if (m_Entries.capacity() > nbEntries) std::exchange(m_Entries, {});
    if (m_EntryOf.capacity() > nbEntries) std::exchange(m_EntryOf, {});
  }

 private:
  /// No pair's key: each of its halves is a vertex number, below 2^31.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
  static constexpr int kKeyBits = 64;
  static constexpr std::size_t kLeastEntries = 16;

  struct Entry {
    std::uint64_t key = kFree;
    int net = 0;
  };

  std::vector<Entry> m_Entries;
  std::vector<std::uint32_t> m_EntryOf;  ///< The entry of each side, in the order added.
  int m_Shift = kKeyBits;
};

/// The list and table that finding an outline works in, and the outline found for the store, which a thread keeps
/// from one region to the next: most regions have a few faces, and making their lists and table afresh cost more than
/// counting their sides. Those grown beyond `kKeptRoom` entries are given back once they are done with, so that the
/// room kept stays small.
struct OutlineRoom {
  Sides sides;
  RegionJoins left;
  Sides found;

  static constexpr std::size_t kKeptRoom = 1024;

  void GiveBackLarge() {
    if (sides.capacity() > kKeptRoom) std::exchange(sides, {});
    left.GiveBackAbove(kKeptRoom);
  }
  void GiveBackLargeFound() {
    if (found.capacity() > kKeptRoom) std::exchange(found, {});
  }
};

/// The calling thread's room. Kept out of line, so that the thread's copy is found once a call.
[[gnu::noinline]] OutlineRoom& ThreadOutlineRoom() {
  thread_local OutlineRoom room;
  return room;
}

/// The sides that the faces of a region leave to other regions, in the order in which the faces give them, into
/// `oOutline`, which it empties first. The faces' sides are gathered first, so that their vertices' numbers are looked
/// up once.
void FindOutline(const BoundaryFaces& faces, std::span<const std::uint32_t> members, Sides& oOutline) {
  oOutline.clear();
  if (members.size() == 1) {
    ForEachSide(faces, members.front(), [&](int from, int to) { oOutline.push_back({from, to}); });
    return;
  }
  OutlineRoom& room = ThreadOutlineRoom();
  Sides& sides = room.sides;
  sides.clear();
  for (const std::uint32_t face : members)
    ForEachSide(faces, face, [&](int from, int to) { sides.push_back({from, to}); });
  // The joins that the faces leave to other regions, taken off one by one as the faces give them.
  RegionJoins& left = room.left;
  left.Start(sides.size());
  for (const auto& [from, to] : sides) left.Add(from, to);
  for (std::size_t side = 0; side < sides.size(); ++side) {
    if (left.TakeOne(side, sides[side][0], sides[side][1])) oOutline.push_back(sides[side]);
  }
  room.GiveBackLarge();
}

/// Lists kept for the drawing, in blocks that each thread fills with the lists that it makes, so that a list takes no
/// block of its own and all of them go with a few blocks: given back one by one on the calling thread once drawn, the
/// lists of mesh_stock's 14,256 outlines took about a millisecond, and each region's triangles took two blocks.
template <class Item>
class ThreadBlocks {
 public:
  /// Copies the items into the calling thread's blocks, where they stay until the store goes.
  std::span<const Item> Keep(std::span<const Item> items) {
    Blocks& blocks = m_Blocks.local();
    if (blocks.free.size() < items.size()) blocks.Grow(items.size());
    const std::span<Item> kept = blocks.free.first(items.size());
    std::ranges::copy(items, kept.begin());
    blocks.free = blocks.free.subspan(items.size());
    return kept;
  }

 private:
  /// A thread's first block is small, for a boundary of a few regions; the next ones grow up to a size whose waste at
  /// the end, where a list does not fit, stays small, and which the heap serves from the room that it has.
  static constexpr std::size_t kFirstBlockItems = 2048 / sizeof(Item);
  static constexpr std::size_t kLargestBlockItems = 65536 / sizeof(Item);

  struct Blocks {
    std::vector<std::unique_ptr<Item[]>> all;
    std::span<Item> free;  ///< The room left at the end of the last block.
    std::size_t nextItems = kFirstBlockItems;

    void Grow(std::size_t atLeast) {
      const std::size_t size = std::max(atLeast, nextItems);
      nextItems = std::min(2 * nextItems, kLargestBlockItems);
      all.push_back(std::make_unique_for_overwrite<Item[]>(size));
      free = std::span(all.back().get(), size);
    }
  };

  /// Found in the thread library's own table rather than in a key of the system's: a key that the host's process can
  /// no longer make would not be reported, and the lookups would read another key's values.
  tbb::enumerable_thread_specific<Blocks, tbb::cache_aligned_allocator<Blocks>, tbb::ets_no_key> m_Blocks;
};

using OutlineStore = ThreadBlocks<Side>;

/// Finds the region's outline and keeps it in the store.
std::span<const Side> FindAndKeepOutline(const BoundaryFaces& faces, std::span<const std::uint32_t> members,
                                         OutlineStore& store) {
  OutlineRoom& room = ThreadOutlineRoom();
  FindOutline(faces, members, room.found);
  const std::span<const Side> kept = store.Keep(room.found);
  room.GiveBackLargeFound();
  return kept;
}

bool AreParallel(const ZylQevBSPPlane& first, const ZylQevBSPPlane& second) {
  const ZylMathVector a = first.GetNormalVector();
  const ZylMathVector b = second.GetNormalVector();
  const auto isZero = [](double p, double q, double r, double s) {
    return SignOf([&]<class Number> { return Number(p) * Number(q) - Number(r) * Number(s); }) == 0;
  };
  return isZero(a.y, b.z, a.z, b.y) && isZero(a.z, b.x, a.x, b.z) && isZero(a.x, b.y, a.y, b.x);
}

/// A yes or no for each pair of regions, either way round, found once: for few regions only, whose table is small.
class PairAnswers {
 public:
  explicit PairAnswers(std::size_t nbRegions)
      : m_NbRegions(nbRegions), m_Answers(Keeps(nbRegions) ? nbRegions * nbRegions : 0, kUnknown) {}

  /// Whether the answers for so many regions are kept.
  static bool Keeps(std::size_t nbRegions) { return nbRegions < kKeptBelowRegions; }

  /// `find(a, b)` answers a pair that has no answer yet, and every pair where the regions are too many to keep them.
  template <class Find>
  bool operator()(int a, int b, const Find& find) {
    if (m_Answers.empty()) return find(a, b);
    const auto low = static_cast<std::size_t>(std::min(a, b));
    const auto high = static_cast<std::size_t>(std::max(a, b));
    std::uint8_t& answer = m_Answers[low * m_NbRegions + high];
    if (answer == kUnknown) answer = find(a, b) ? kYes : kNo;
    return answer == kYes;
  }

 private:
  /// The table then takes 64 KB at most.
  static constexpr std::size_t kKeptBelowRegions = 256;
  static constexpr std::uint8_t kUnknown = 0;
  static constexpr std::uint8_t kNo = 1;
  static constexpr std::uint8_t kYes = 2;

  std::size_t m_NbRegions;
  std::vector<std::uint8_t> m_Answers;
};

/// The vertices in the middle of a crease, and where each region that passes them by goes on. A boundary of fewer
/// vertices holds a record for every vertex in one table, so that a note reads one place. A larger one gives records
/// only to the vertices of the outlines while they are noted, since the faces inside a region hold most of the
/// vertices, and only those that are passed by keep one for the drawing; these records take their blocks of 64 bytes
/// from the pool, where the slots of points let go are the first to serve them.
class Creases {
 public:
  /// Throws `std::length_error` for more regions than a record can name.
  Creases(std::size_t nbVertices, std::size_t nbRegions) : m_NbRegions(nbRegions) {
    if (nbRegions > Use::kMostRegions) throw std::length_error("too many regions to note their creases");
    if (nbVertices < kByVertexBelowVertices) {
      m_ByVertex.resize(nbVertices);
    } else {
      m_UseOf = BlockArray<int>(nbVertices, kNone);
    }
  }

  /// Notes the sides of one region's outline, in order. The regions are noted one after the other, on one thread.
  void AddOutline(int region, std::span<const Side> outline) {
    if (IsByVertex()) {
      return NoteSides(outline, region,
                       [&](int vertex) -> Use& { return m_ByVertex[static_cast<std::size_t>(vertex)]; });
    }
    NoteSides(outline, region, [&](int vertex) -> Use& {
      if (m_UseOf[vertex] == kNone) {
        m_UseOf[vertex] = static_cast<int>(m_Uses.size());
        m_Uses.push_back(Use{});
      }
      return m_Uses[static_cast<std::size_t>(m_UseOf[vertex])];
    });
  }

  /// Whether each vertex has a record of its own, so that the vertices can be shared out in ranges, each noted apart.
  bool IsByVertex() const { return m_UseOf.empty(); }

  /// Notes the ends of the outline's sides that lie among the vertices from `first` to before `end`, in order, where
  /// each vertex has a record of its own. A vertex's record depends only on its own notes, in the regions' order, so
  /// ranges of vertices apart may be noted on threads of their own, each taking the regions in order.
  void AddOutlineWithin(int region, std::span<const Side> outline, int first, int end) {
    const auto within = [&](int vertex) { return vertex >= first && vertex < end; };
    for (const auto& [from, to] : outline) {
      if (within(from)) Note<false>(m_ByVertex[static_cast<std::size_t>(from)], region, to);
      if (within(to)) Note<true>(m_ByVertex[static_cast<std::size_t>(to)], region, from);
    }
  }

  /// Once all outlines are noted: keeps the vertices that regions of parallel planes share, or that some region cannot
  /// pass by, and lets the records of all kept vertices go.
  template <class PlaneOf>
  void KeepUnlessCrossing(const PlaneOf& planeOf) {
    // The vertices along one crease come one after the other, as their outlines noted them, and share its two regions:
    // their planes are compared once for the run. Few regions meet along many short runs, as the fragments of long
    // straight passes do, so their pairs are also compared once; a table of every pair of many regions would take room
    // beside the creases. Where there is none, each record is answered on its own, and the records are shared out
    // among the threads in stretches.
    const auto planesCross = [&](int a, int b) {
      const ZylQevBSPPlane* const first = planeOf(a);
      const ZylQevBSPPlane* const second = planeOf(b);
      return first && second && !AreParallel(*first, *second);
    };
    const auto weigh = [&](auto& uses) {
      if (PairAnswers::Keeps(m_NbRegions)) {
        PairAnswers crossings(m_NbRegions);
        KeepAlongParallelPlanes(uses, 0, uses.size(), [&](int a, int b) { return crossings(a, b, planesCross); });
        return;
      }
      const std::size_t nbStretches = (uses.size() + kUsesPerStretch - 1) / kUsesPerStretch;
      ForEachIndex(nbStretches, kParallelFromStretches, [&](std::size_t stretch) {
        const std::size_t begin = stretch * kUsesPerStretch;
        KeepAlongParallelPlanes(uses, begin, std::min(begin + kUsesPerStretch, uses.size()), planesCross);
      });
    };
    if (IsByVertex()) return weigh(m_ByVertex);
    weigh(m_Uses);
    MovePassedToFront();
  }

  bool IsPassedBy(int vertex) const {
    if (IsByVertex()) return m_ByVertex[static_cast<std::size_t>(vertex)].IsPassedBy();
    return m_UseOf[vertex] != kNone && UseOf(vertex).IsPassedBy();
  }

  /// Where the region's outline goes on from a vertex that it passes by: the second region leaves to where the first
  /// came from.
  int After(int vertex, int region) const {
    const Use& use = UseOf(vertex);
    return use.first == region ? use.to : use.from;
  }

  /// The other region that passes the vertex by.
  int Partner(int vertex, int region) const {
    const Use& use = UseOf(vertex);
    return use.first == region ? use.Second() : use.first;
  }

  void Keep(int vertex) { UseOf(vertex).Keep(); }

 private:
  /// How the first two regions that meet a vertex pass it. The first one's passage is kept whole: where its outline
  /// comes from and goes to. The second passes the vertex by only when it comes from where the first goes to and goes
  /// to where the first comes from, which each of its sides is checked for as it is noted, so that only which of the
  /// two it has noted is kept, beside its number. A kept vertex marks its first region.
  struct Use {
    static constexpr int kKept = -2;
    static constexpr std::uint32_t kComesIn = std::uint32_t{1} << 31;
    static constexpr std::uint32_t kGoesOut = std::uint32_t{1} << 30;
    static constexpr std::uint32_t kNoSecond = kGoesOut - 1;
    static constexpr std::uint32_t kMostRegions = kNoSecond;

    bool IsKept() const { return first == kKept; }
    void Keep() { first = kKept; }
    bool HasSecond() const { return (second & kNoSecond) != kNoSecond; }
    int Second() const { return static_cast<int>(second & kNoSecond); }

    bool IsPassedBy() const {
      return !IsKept() && HasSecond() && (second & (kComesIn | kGoesOut)) == (kComesIn | kGoesOut) && from != kNone &&
             to != kNone && from != to;
    }

    int first = kNone;
    std::uint32_t second = kNoSecond;
    int from = kNone;  ///< Where the first region's outline comes from.
    int to = kNone;    ///< Where it goes to.
  };

  /// Keeps the vertices of the records from `begin` to before `end` that two regions pass by where `cross(a, b)`
  /// finds their planes parallel, asking it once for each run of one pair.
  template <class Uses, class Cross>
  static void KeepAlongParallelPlanes(Uses& uses, std::size_t begin, std::size_t end, const Cross& cross) {
    std::uint64_t lastPair = EdgeKey(kNone, kNone);
    bool crosses = false;
    for (std::size_t i = begin; i < end; ++i) {
      Use& use = uses[i];
      if (!use.IsPassedBy()) continue;
      if (const std::uint64_t pair = EdgeKey(use.first, use.Second()); pair != lastPair) {
        lastPair = pair;
        crosses = cross(use.first, use.Second());
      }
      if (!crosses) use.Keep();
    }
  }

  /// Moves the records of the vertices that are passed by to the front, in place, so that the blocks let go at the
  /// end serve the triangles, and lets the others go.
  void MovePassedToFront() {
    BlockArray<int> moved(m_Uses.size(), kNone);
    std::size_t nbPassed = 0;
    for (std::size_t use = 0; use < m_Uses.size(); ++use) {
      if (!m_Uses[use].IsPassedBy()) continue;
      m_Uses[nbPassed] = m_Uses[use];
      moved[use] = static_cast<int>(nbPassed++);
    }
    m_Uses.Shrink(nbPassed);
    ForEachIndex(m_UseOf.size(), kParallelFromVertices, [&](std::size_t vertex) {
      int& use = m_UseOf[vertex];
      if (use != kNone) use = moved[static_cast<std::size_t>(use)];
    });
  }

  /// The table of a record for every vertex then takes 8 MB at most, and stays until the drawing ends.
  static constexpr std::size_t kByVertexBelowVertices = std::size_t{1} << 19;
  static constexpr std::size_t kUsesPerStretch = 4096;
  static constexpr std::size_t kParallelFromStretches = 4;
  /// Renumbering a vertex's record costs two loads, so only many repay waking the threads.
  static constexpr std::size_t kParallelFromVertices = std::size_t{1} << 14;

  /// The record of a vertex that has one.
  Use& UseOf(int vertex) {
    if (IsByVertex()) return m_ByVertex[static_cast<std::size_t>(vertex)];
    return m_Uses[static_cast<std::size_t>(m_UseOf[vertex])];
  }
  const Use& UseOf(int vertex) const {
    if (IsByVertex()) return m_ByVertex[static_cast<std::size_t>(vertex)];
    return m_Uses[static_cast<std::size_t>(m_UseOf[vertex])];
  }

  /// Notes each side of a region's outline at both its ends, in the records that `recordOf(vertex)` gives, which
  /// makes a record for a vertex that has none where records are made as the outlines are noted. The note of each
  /// direction is settled in a line of its own, kept in the loop: in a call that tested the direction twice, the notes
  /// took some 40 instructions each, on the one thread that notes the outlines.
  template <class RecordOf>
  static void NoteSides(std::span<const Side> outline, int region, const RecordOf& recordOf) {
    for (const auto& [from, to] : outline) {
      Note<false>(recordOf(from), region, to);
      Note<true>(recordOf(to), region, from);
    }
  }

  /// The outline comes into the vertex of `use` from `other` where `kIsComingIn`, and goes out of it to `other`
  /// elsewhere.
  template <bool kIsComingIn>
  static void Note(Use& use, int region, int other) {
    if (use.IsKept()) return;
    if (use.first == kNone || use.first == region) {
      use.first = region;
      int& slot = kIsComingIn ? use.from : use.to;
      if (slot != kNone) return use.Keep();
      slot = other;
      return;
    }
    if (!use.HasSecond()) use.second = static_cast<std::uint32_t>(region);
    constexpr std::uint32_t kSide = kIsComingIn ? Use::kComesIn : Use::kGoesOut;
    const int alongFirst = kIsComingIn ? use.to : use.from;
    if (use.Second() != region || (use.second & kSide) || other != alongFirst) return use.Keep();
    use.second |= kSide;
  }

  std::size_t m_NbRegions;
  /// Each vertex's record, where the boundary has few vertices: a vertex on no outline keeps the record of none.
  std::vector<Use> m_ByVertex;
  /// Elsewhere, the number of each vertex's record; none for a vertex on no outline, or kept.
  BlockArray<int> m_UseOf;
  /// Grows while the outlines are noted, since their vertices are not known beforehand; then holds only the records of
  /// the vertices that are passed by.
  BlockArray<Use> m_Uses;
};

/// The outline without the vertices that the region passes by, into `shortened`.
void Shorten(std::span<const Side> outline, const Creases& creases, int region, Sides& shortened) {
  shortened.clear();
  shortened.reserve(outline.size());
  for (auto [from, to] : outline) {
    if (creases.IsPassedBy(from)) continue;
    while (creases.IsPassedBy(to) && to != from) to = creases.After(to, region);
    shortened.push_back({from, to});
  }
}

/// The fan of one face, without the triangles that repeat a vertex. Flat ones stay: they close the surface along a side
/// with vertices in a row.
void AppendFan(const BoundaryFaces& faces, std::uint32_t face, Triangles& triangles) {
  Loop room;
  const std::span<const Number> loop = NumbersOf(faces, face, room);
  const auto corner = [&](std::size_t k) { return static_cast<int>(loop[k]); };
  for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
    ZylPolyTriangle triangle{corner(0), corner(k), corner(k + 1)};
    if (RepeatsAVertex(triangle)) continue;
    if (faces.isReversed[face]) std::swap(triangle[0], triangle[2]);
    triangles.push_back({triangle, face});
  }
}

/// How often each pair of an outline's few local vertices is joined in one direction more than in the other, in a table
/// of every pair: for a few vertices, clearing it costs less than hashing each join.
class FewNetSides {
 public:
  /// The table of at most that many vertices that the room keeps.
  static constexpr std::size_t kMostVertices = 32;

  FewNetSides(std::vector<int>& net, std::size_t nbVertices) : m_Net(net), m_NbVertices(nbVertices) {
    m_Net.assign(nbVertices * nbVertices, 0);
  }

  void Add(int from, int to, int times) {
    if (from < to) m_Net[Index(from, to)] += times;
    if (to < from) m_Net[Index(to, from)] -= times;
  }

  bool IsZero() const {
    return std::ranges::all_of(m_Net, [](int net) { return net == 0; });
  }

 private:
  [[nodiscard]] std::size_t Index(int low, int high) const {
    return static_cast<std::size_t>(low) * m_NbVertices + static_cast<std::size_t>(high);
  }

  std::vector<int>& m_Net;
  std::size_t m_NbVertices;
};

/// The lists and tables that drawing a region works in, which a thread keeps from one region to the next, as finding an
/// outline does: most regions have a few sides, and making them afresh cost more than numbering and checking the
/// sides. Those grown beyond `kKeptRoom` entries are given back once the region is drawn.
struct DrawingRoom {
  Sides found;  ///< The outline of a region whose outline is not kept.
  Sides shortened;
  std::vector<int> numbers;  ///< The vertex of each local number.
  std::vector<ZylMathPoint2D> points;
  Sides sides;
  /// The local numbers of the vertices of a long outline; a short one searches `numbers`.
  boost::unordered_flat_map<int, int> locals;
  std::vector<ZylPolyTriangle> drawn;  ///< The triangles over the local numbers.
  NetSides left;
  std::vector<int> fewLeft;

  static constexpr std::size_t kKeptRoom = 1024;
  /// An outline of at most so many sides finds its vertices' local numbers by a search of those it has given.
  static constexpr std::size_t kSearchedSides = 32;

  void GiveBackLarge() {
    const auto giveBack = [](auto& list) {
      if (list.capacity() > kKeptRoom) std::exchange(list, {});
    };
    giveBack(found);
    giveBack(shortened);
    giveBack(numbers);
    giveBack(points);
    giveBack(sides);
    giveBack(drawn);
    if (locals.bucket_count() > kKeptRoom) std::exchange(locals, {});
    left.GiveBackAbove(kKeptRoom);
  }
};

/// The calling thread's room. Kept out of line, so that the thread's copy is found once a call.
[[gnu::noinline]] DrawingRoom& ThreadDrawingRoom() {
  thread_local DrawingRoom room;
  return room;
}

/// Whether the triangles leave exactly the sides to the neighbours: every pair of vertices joined as often each way by
/// the sides and the triangles' edges together.
template <class Net>
bool LeavesSides(Net left, std::span<const Side> sides, std::span<const ZylPolyTriangle> triangles) {
  for (const auto& [from, to] : sides) left.Add(from, to, 1);
  for (const ZylPolyTriangle& triangle : triangles) {
    for (int k = 0; k < 3; ++k) left.Add(triangle[k], triangle[NextCorner(k)], -1);
  }
  return left.IsZero();
}

/// Gives the outline's vertices local numbers in the order in which its sides first meet them, whether searched or
/// hashed, into `room.numbers`, with their points seen along `axis` into `room.points` and the sides between local
/// numbers, turned where `isTurned`, into `room.sides`.
void NumberLocally(const BoundaryFaces& faces, int axis, bool isTurned, std::span<const Side> outline,
                   DrawingRoom& room) {
  const bool isSearched = outline.size() <= DrawingRoom::kSearchedSides;
  std::vector<int>& numbers = room.numbers;
  numbers.clear();
  numbers.reserve(outline.size());
  room.points.clear();
  room.points.reserve(outline.size());
  if (!isSearched) {
    room.locals.clear();
    room.locals.reserve(outline.size());
  }
  const auto add = [&](int vertex) {
    numbers.push_back(vertex);
    room.points.push_back(ViewAlong(axis, faces.vertices.Objects()[vertex]->GetApproximatedPoint()));
    return static_cast<int>(numbers.size() - 1);
  };
  const auto local = [&](int vertex) {
    if (isSearched) {
      const auto found = std::ranges::find(numbers, vertex);
      return found != numbers.end() ? static_cast<int>(found - numbers.begin()) : add(vertex);
    }
    const auto [entry, isNew] = room.locals.try_emplace(vertex, static_cast<int>(numbers.size()));
    if (isNew) add(vertex);
    return entry->second;
  };
  room.sides.clear();
  room.sides.reserve(outline.size());
  for (const auto& [from, to] : outline)
    room.sides.push_back(isTurned ? Side{local(to), local(from)} : Side{local(from), local(to)});
}

/// Appends the triangles of a region that lie within its outline and leave exactly its sides to the neighbours; false,
/// with nothing appended, when the outline, rounded and seen along the axis where its plane shows most, crosses itself.
/// Works in the thread's room, but for `room.found` and `room.shortened`, which may hold the outline.
bool DrawOutline(const BoundaryFaces& faces, std::uint32_t owner, std::span<const Side> outline, DrawingRoom& room,
                 Triangles& ioTriangles) {
  const ZylMathVector normal = faces.polygons[owner]->GetSupportingPlane()->GetNormalVector();
  const std::array<double, 3> size{std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)};
  const auto axis = static_cast<int>(std::ranges::max_element(size) - size.begin());
  const bool isTurned = ((normal[axis] > 0) != kViewKeepsTurn[axis]) != faces.isReversed[owner];
  NumberLocally(faces, axis, isTurned, outline, room);
  const std::vector<int>& numbers = room.numbers;
  const Sides& sides = room.sides;

  std::vector<ZylPolyTriangle>& drawn = room.drawn;
  const auto leavesSides = [&] {
    if (numbers.size() <= FewNetSides::kMostVertices)
      return LeavesSides(FewNetSides(room.fewLeft, numbers.size()), sides, drawn);
    room.left.Clear();
    room.left.Reserve(sides.size());
    return LeavesSides<NetSides&>(room.left, sides, drawn);
  };
  if (!TriangulateSides(room.points, sides, drawn) || !leavesSides()) return false;
  for (const auto& [a, b, c] : drawn) {
    ZylPolyTriangle corners{numbers[a], numbers[b], numbers[c]};
    if (isTurned) std::swap(corners[0], corners[2]);
    ioTriangles.push_back({corners, owner});
  }
  return true;
}

/// The calling thread's list of a region's triangles, for the region that it draws. Kept out of line, so that the
/// thread's copy is found once a call.
[[gnu::noinline]] Triangles& ThreadRegionTriangles() {
  thread_local Triangles triangles;
  return triangles;
}

/// Calls `body(item)` for every item, in parallel from `parallelFrom` items on, each thread claiming the next item that
/// nobody has begun, so that the items start in their order, the first ones on threads of their own. `body` must
/// write apart for each item.
template <class Body>
void ForEachClaimed(std::span<const std::size_t> items, std::size_t parallelFrom, const Body& body) {
  if (items.size() < parallelFrom || ZylQevIsParallelismDisabled()) {
    for (const std::size_t item : items) body(item);
    return;
  }
  std::atomic<std::size_t> next = 0;
  const auto nbThreads = std::min<std::size_t>(items.size(), tbb::this_task_arena::max_concurrency());
  constexpr std::size_t kAlways = 2;
  ForEachIndex(nbThreads, kAlways, [&](std::size_t) {
    for (std::size_t k = next.fetch_add(1, std::memory_order_relaxed); k < items.size();
         k = next.fetch_add(1, std::memory_order_relaxed))
      body(items[k]);
  });
}

/// Draws the regions, and draws face by face those whose outlines cannot be drawn. Where the faces' loops are numbered
/// in full, the outlines, which take at most the room of the loops, are kept for the drawing. Elsewhere those of the
/// regions of a few faces are found twice, for the creases and for the drawing, rather than kept: together they would
/// take more room than the creases and the triangles. Those of larger regions, which are few and costly to find, are
/// kept.
class RegionDrawing {
 public:
  RegionDrawing(const BoundaryFaces& faces, FaceRegions regions)
      : m_Faces(faces),
        m_Regions(std::move(regions)),
        m_Creases(std::in_place, faces.vertices.Objects().size(), m_Regions.size()) {
    if (faces.vertices.KeepsEntries()) m_AllOutlines.resize(m_Regions.size());
    if (AreNotedByRanges()) {
      FindAllThenNoteByRanges();
    } else {
      FindAndNoteInOrder();
    }
    m_Creases->KeepUnlessCrossing(
        [&](int region) { return faces.polygons[m_Regions[region].front()]->GetSupportingPlane(); });
  }

  /// Draws every region, a part at a time into one list, and then again those whose partners were drawn face by face,
  /// until none is; the few that are drawn again take their places in the list at the end.
  BoundaryTriangles Run() {
    std::vector<std::uint8_t> isFanned(m_Regions.size(), 0);
    BoundaryTriangles all;
    std::vector<std::uint32_t> starts(m_Regions.size() + 1, 0);
    std::vector<std::span<const BoundaryTriangle>> part(std::min(kRegionsPerPart, m_Regions.size()));
    for (std::size_t first = 0; first < m_Regions.size(); first += kRegionsPerPart) {
      const std::size_t nbRegions = std::min(kRegionsPerPart, m_Regions.size() - first);
      // Each region's triangles, until they are gathered into the list.
      ThreadBlocks<BoundaryTriangle> drawn;
      const auto draw = [&](std::size_t i) {
        Triangles& triangles = ThreadRegionTriangles();
        triangles.clear();
        DrawOrFanInto(first + i, isFanned, triangles);
        part[i] = drawn.Keep(triangles);
        if (triangles.capacity() > kKeptTriangles) std::exchange(triangles, {});
      };
      if (nbRegions < kClaimedBelowRegions) {
        ForEachClaimed(CostliestFirst(first, nbRegions), ParallelFrom(first, nbRegions), draw);
      } else {
        ForEachIndex(nbRegions, ParallelFrom(first, nbRegions), draw);
      }
      for (std::size_t i = 0; i < nbRegions; ++i) {
        for (const BoundaryTriangle& triangle : part[i]) all.push_back(triangle);
        starts[first + i + 1] = ToPosition(all.size());
      }
    }
    std::vector<std::span<const BoundaryTriangle>>().swap(part);

    std::vector<std::size_t> fanned;
    for (std::size_t region = 0; region < m_Regions.size(); ++region) {
      if (isFanned[region]) fanned.push_back(region);
    }
    boost::unordered_flat_map<std::size_t, Triangles> redrawn;
    for (std::vector<std::size_t> pending = KeepVerticesOfFanned(fanned, isFanned); !pending.empty();
         pending = KeepVerticesOfFanned(pending, isFanned)) {
      std::vector<Triangles> triangles(pending.size());
      ForEachIndex(pending.size(), kParallelFromRegions,
                   [&](std::size_t i) { triangles[i] = DrawOrFan(pending[i], isFanned); });
      for (std::size_t i = 0; i < pending.size(); ++i) redrawn.insert_or_assign(pending[i], std::move(triangles[i]));
    }
    m_Creases.reset();
    m_KeptOutlines.clear();
    std::vector<std::span<const Side>>().swap(m_AllOutlines);
    m_Store.reset();
    return redrawn.empty() ? std::move(all) : Replace(std::move(all), starts, redrawn);
  }

 private:
  /// Finds the outlines on the threads while one thread notes each for the creases as soon as it is found, in the
  /// regions' order, a part at a time.
  void FindAndNoteInOrder() {
    // Where not every outline is kept, those of a part are found into lists that the next part's outlines reuse.
    std::vector<Sides> part(m_AllOutlines.empty() ? std::min(kRegionsPerPart, m_Regions.size()) : 0);
    for (std::size_t first = 0; first < m_Regions.size(); first += kRegionsPerPart) {
      const std::size_t nbRegions = std::min(kRegionsPerPart, m_Regions.size() - first);
      const auto outline = [&](std::size_t i) -> std::span<const Side> {
        return m_AllOutlines.empty() ? std::span<const Side>(part[i]) : m_AllOutlines[first + i];
      };
      FindInOrder(
          nbRegions, ParallelFrom(first, nbRegions),
          [&](std::size_t i) {
            const std::span<const std::uint32_t> members = m_Regions[first + i];
            if (m_AllOutlines.empty()) return FindOutline(m_Faces, members, part[i]);
            m_AllOutlines[first + i] = FindAndKeepOutline(m_Faces, members, *m_Store);
          },
          [&](std::size_t i) {
            m_Creases->AddOutline(static_cast<int>(first + i), outline(i));
            if (m_AllOutlines.empty() && m_Regions[first + i].size() >= kKeptFromFaces)
              m_KeptOutlines.emplace(first + i, std::move(part[i]));
          });
    }
  }

  /// Whether every outline is kept, and so many regions share out vertices that have records of their own, that the
  /// outlines are all found first and then noted by ranges of vertices on the threads. Noted on one thread beside the
  /// finding, the notes were the phase's height: they read the sides where the other cores wrote them.
  bool AreNotedByRanges() const {
    return !m_AllOutlines.empty() && m_Creases->IsByVertex() && m_Regions.size() >= kNotedByRangesFromRegions &&
           !ZylQevIsParallelismDisabled();
  }

  /// Finds every outline on the threads, with the ranges of vertices that it meets, and then notes each range of
  /// vertices on a thread of its own, the outlines that meet it in the regions' order: each vertex gets the record of
  /// noting the outlines one after the other.
  void FindAllThenNoteByRanges() {
    const std::size_t nbVertices = m_Faces.vertices.Objects().size();
    int shift = 0;
    while (((nbVertices - 1) >> shift) >= kMostRanges) ++shift;
    const std::size_t nbRanges = ((nbVertices - 1) >> shift) + 1;
    std::vector<std::uint64_t> rangesMet(m_Regions.size());
    ForEachIndex(m_Regions.size(), ParallelFrom(0, m_Regions.size()), [&](std::size_t region) {
      const std::span<const Side> outline = FindAndKeepOutline(m_Faces, m_Regions[region], *m_Store);
      m_AllOutlines[region] = outline;
      std::uint64_t met = 0;
      for (const auto& [from, to] : outline)
        met |= (std::uint64_t{1} << (from >> shift)) | (std::uint64_t{1} << (to >> shift));
      rangesMet[region] = met;
    });
    constexpr std::size_t kAlways = 2;
    ForEachIndex(nbRanges, kAlways, [&](std::size_t range) {
      const int first = static_cast<int>(range << shift);
      const int end = static_cast<int>(std::min((range + 1) << shift, nbVertices));
      for (std::size_t region = 0; region < m_Regions.size(); ++region) {
        if ((rangesMet[region] >> range) & 1)
          m_Creases->AddOutlineWithin(static_cast<int>(region), m_AllOutlines[region], first, end);
      }
    });
  }

  /// Where a region's triangles start in the list, with 32 bits, as the mesh counts its triangles.
  static std::uint32_t ToPosition(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many triangles to draw");
    return static_cast<std::uint32_t>(size);
  }

  /// For `ForEachIndex` over `count` regions from `first` on.
  std::size_t ParallelFrom(std::size_t first, std::size_t count) const {
    constexpr std::size_t kAlways = 2;
    return m_Regions.NbFaces(first, count) >= kParallelFromFaces ? kAlways : kParallelFromRegions;
  }

  /// The outlines of so many regions are found at once for the creases.
  static constexpr std::size_t kRegionsPerPart = 4096;
  /// Fewer regions keep their notes beside the finding, on one thread: waking the threads twice would cost more.
  static constexpr std::size_t kNotedByRangesFromRegions = 4096;
  /// The ranges of vertices for the notes, one bit each in a region's word: enough for the threads to share them out.
  static constexpr std::size_t kMostRanges = 64;
  /// A thread's list of a region's triangles is given back once it has grown beyond so many.
  static constexpr std::size_t kKeptTriangles = 1024;
  /// The outlines of regions of so many faces are kept.
  static constexpr std::size_t kKeptFromFaces = 16;
  /// A part of fewer regions takes about as long to draw as its costliest ones, which then start first, each on a
  /// thread of its own, where the loop's ranges would give two of them to one thread after the other.
  static constexpr std::size_t kClaimedBelowRegions = 256;

  /// The ranks in the part of the `count` regions from `first` on, those of the longest kept outlines first. The others
  /// have fewer faces than a kept outline has, and come after them by their faces.
  std::vector<std::size_t> CostliestFirst(std::size_t first, std::size_t count) const {
    const auto costOf = [&](std::size_t rank) {
      const std::size_t nbFaces = m_Regions[first + rank].size();
      return nbFaces < kKeptFromFaces ? nbFaces : kKeptFromFaces + KeptOutline(first + rank)->size();
    };
    std::vector<std::size_t> ranks(count);
    for (std::size_t rank = 0; rank < count; ++rank) ranks[rank] = rank;
    std::ranges::stable_sort(ranks, std::ranges::greater(), costOf);
    return ranks;
  }

  /// The region's outline where it is kept, or none.
  std::optional<std::span<const Side>> KeptOutline(std::size_t region) const {
    if (!m_AllOutlines.empty()) return m_AllOutlines[region];
    const auto kept = m_KeptOutlines.find(region);
    if (kept == m_KeptOutlines.end()) return std::nullopt;
    return kept->second;
  }

  /// Appends the region's triangles over its outline, or, where it keeps all its vertices, its faces' fans; false, with
  /// nothing appended, where the outline cannot be drawn.
  bool Draw(std::size_t region, Triangles& ioTriangles) const {
    DrawingRoom& room = ThreadDrawingRoom();
    const bool isDrawn = DrawInRoom(region, room, ioTriangles);
    room.GiveBackLarge();
    return isDrawn;
  }

  bool DrawInRoom(std::size_t region, DrawingRoom& room, Triangles& ioTriangles) const {
    const std::span<const std::uint32_t> members = m_Regions[region];
    const std::optional<std::span<const Side>> kept = KeptOutline(region);
    if (!kept) FindOutline(m_Faces, members, room.found);
    const std::span<const Side> before = kept ? *kept : std::span<const Side>(room.found);
    Sides& outline = room.shortened;
    Shorten(before, *m_Creases, static_cast<int>(region), outline);
    if (members.size() == 1 && outline.size() == before.size()) {
      AppendFans(region, ioTriangles);
      return true;
    }
    // A region that would pass by all its vertices but one has no area to draw, and its partners need them.
    const bool closesOnItself = std::ranges::any_of(outline, [](const Side& side) { return side[0] == side[1]; });
    if (closesOnItself || !m_Faces.polygons[members.front()]->GetSupportingPlane()) return false;
    return DrawOutline(m_Faces, members.front(), outline, room, ioTriangles);
  }

  void AppendFans(std::size_t region, Triangles& ioTriangles) const {
    for (const std::uint32_t face : m_Regions[region]) AppendFan(m_Faces, face, ioTriangles);
  }

  /// A region drawn face by face uses all its vertices, so its partners must keep them too. Answers the regions to draw
  /// again.
  std::vector<std::size_t> KeepVerticesOfFanned(const std::vector<std::size_t>& drawnNow,
                                                const std::vector<std::uint8_t>& isFanned) {
    std::vector<std::size_t> again;
    for (const std::size_t region : drawnNow) {
      if (!isFanned[region]) continue;
      Loop room;
      for (const std::uint32_t face : m_Regions[region]) {
        for (const Number vertex : NumbersOf(m_Faces, face, room)) {
          if (!m_Creases->IsPassedBy(static_cast<int>(vertex))) continue;
          again.push_back(
              static_cast<std::size_t>(m_Creases->Partner(static_cast<int>(vertex), static_cast<int>(region))));
          m_Creases->Keep(static_cast<int>(vertex));
        }
      }
    }
    std::ranges::sort(again);
    again.erase(std::ranges::unique(again).begin(), again.end());
    return again;
  }

  void DrawOrFanInto(std::size_t region, std::vector<std::uint8_t>& isFanned, Triangles& ioTriangles) const {
    const bool isDrawn = Draw(region, ioTriangles);
    isFanned[region] = !isDrawn;
    if (!isDrawn) AppendFans(region, ioTriangles);
  }

  Triangles DrawOrFan(std::size_t region, std::vector<std::uint8_t>& isFanned) const {
    Triangles triangles;
    DrawOrFanInto(region, isFanned, triangles);
    return triangles;
  }

  /// Copies the triangles of the regions from the front of the list to the back of a new one, with the regions drawn
  /// again in their places, so that the list's blocks are let go while the new one takes as many.
  static BoundaryTriangles Replace(BoundaryTriangles drawn, std::span<const std::uint32_t> starts,
                                   const boost::unordered_flat_map<std::size_t, Triangles>& redrawn) {
    BoundaryTriangles replaced;
    for (std::size_t region = 0; region + 1 < starts.size(); ++region) {
      const auto again = redrawn.find(region);
      if (again == redrawn.end()) {
        for (std::size_t i = starts[region]; i < starts[region + 1]; ++i) replaced.push_back(drawn[i]);
      } else {
        for (const BoundaryTriangle& triangle : again->second) replaced.push_back(triangle);
      }
      drawn.LetGoBefore(starts[region + 1]);
    }
    return replaced;
  }

  const BoundaryFaces& m_Faces;
  FaceRegions m_Regions;
  std::optional<Creases> m_Creases;
  /// Where the faces' loops are numbered in full: the outline of every region, in the store.
  std::vector<std::span<const Side>> m_AllOutlines;
  std::optional<OutlineStore> m_Store{std::in_place};
  boost::unordered_flat_map<std::size_t, Sides> m_KeptOutlines;  ///< Elsewhere: those of regions of many faces.
};

}  // namespace

FaceRegions::FaceRegions(std::span<ZylQevBSPPolygon* const> polygons, const std::vector<bool>& isReversed) {
  std::vector<std::uint32_t> regionOf(polygons.size());
  boost::unordered_flat_map<RegionKey, std::uint32_t, RegionKeyHash> numbers;
  // Growing the table takes fresh memory, which beside the closure's search costs more than the lookups.
  if (polygons.size() < kRoomForRegionsBelow) numbers.reserve(polygons.size() / kFacesARegion);
  std::uint32_t nbRegions = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (i + kFacesAhead < polygons.size()) __builtin_prefetch(polygons[i + kFacesAhead]);
    const ZylQevBSPPlane* const plane = polygons[i]->GetSupportingPlane();
    if (!plane) {
      regionOf[i] = nbRegions++;
      continue;
    }
    const auto [entry, isNew] = numbers.try_emplace({plane, isReversed[i], polygons[i]->GetAttribute()}, nbRegions);
    regionOf[i] = entry->second;
    nbRegions += static_cast<std::uint32_t>(isNew);
  }

  m_Starts.assign(nbRegions + 1, 0);
  for (const std::uint32_t region : regionOf) ++m_Starts[region + 1];
  for (std::size_t region = 0; region < nbRegions; ++region) m_Starts[region + 1] += m_Starts[region];
  m_Faces.resize(polygons.size());
  std::vector<std::uint32_t> filled(m_Starts.begin(), m_Starts.end() - 1);
  for (std::uint32_t i = 0; i < polygons.size(); ++i) m_Faces[filled[regionOf[i]]++] = i;
}

BoundaryTriangles TriangulateBoundary(const BoundaryFaces& faces, std::optional<FaceRegions> regions) {
  if (!regions) regions.emplace(faces.polygons, faces.isReversed);
  return RegionDrawing(faces, std::move(*regions)).Run();
}

}  // namespace zyl
