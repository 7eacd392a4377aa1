// A sweep from left to right cuts the face into triangles, and flips then improve their shapes.
//
// GEOS 3.11 cannot do this job: it gives up on about one valid polygon with holes in seventy, such as the square from
// (0, 0) to (8, 8) with the holes (4, 5), (6, 5), (6, 7) and (3, 4), (6, 4), (2, 5).

#include "platform/polygon2d/Triangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/exact/Cascade.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"

namespace zyl {
namespace {

using Points = std::vector<ZylMathPoint2D>;
using Triangles = std::vector<ZylPolyTriangle>;

struct Side {
  int from;
  int to;      ///< Later in the sweep.
  int change;  ///< Of the number of times that the plane is covered, from below the side to above it.
};
/// Most points have one or two sides that leave them.
using Leaving = boost::container::small_vector<Side, 2>;

/// The convex chain that closes the triangulated part of a stretch, from its lower side to its upper side. A chain
/// grows and shrinks at both ends; most are short and live in place, so that a front that is born or split takes no
/// block.
class Front {
 public:
  explicit Front(int point) : m_Points{point} {}
  Front(const int* begin, const int* end) : m_Points(begin, end) {}

  [[nodiscard]] std::size_t size() const { return m_Points.size() - m_First; }
  int operator[](std::size_t index) const { return m_Points[m_First + index]; }
  [[nodiscard]] int back() const { return m_Points.back(); }
  int* begin() { return m_Points.data() + m_First; }
  int* end() { return m_Points.data() + m_Points.size(); }
  [[nodiscard]] const int* begin() const { return m_Points.data() + m_First; }
  [[nodiscard]] const int* end() const { return m_Points.data() + m_Points.size(); }

  void push_back(int point) { m_Points.push_back(point); }
  void pop_back() { m_Points.pop_back(); }
  void pop_front() { ++m_First; }
  /// Room before the chain is made as it is needed, as much as the chain holds, so that pushes at the front cost
  /// a constant each over a run.
  void push_front(int point) {
    if (m_First == 0) {
      const std::size_t room = std::max<std::size_t>(size(), 2);
      m_Points.insert(m_Points.begin(), room, point);
      m_First = room;
    }
    m_Points[--m_First] = point;
  }
  /// Drops the points from `from` on.
  void Truncate(const int* from) { m_Points.resize(static_cast<std::size_t>(from - m_Points.data())); }
  void Append(const int* begin, const int* end) { m_Points.insert(m_Points.end(), begin, end); }

 private:
  boost::container::small_vector<int, 6> m_Points;
  std::size_t m_First = 0;  ///< Points before it have left the chain, or are room for those to come.
};

/// The working lists of one triangulation, which a thread keeps from one outline to the next: most outlines have a few
/// sides, and allocating their lists afresh cost more than their sweep. Each call starts by clearing what it uses, and
/// a list grown beyond `kKeptRoom` entries is given back once the call is done, so that the room kept stays small.
struct Room {
  /// A side's end: where it lies, and its place among the ends, first side first.
  struct End {
    double x;
    double y;
    int index;
  };
  std::vector<End> ends;
  std::vector<int> ranks;
  std::vector<int> order;
  Points points;
  std::vector<Leaving> leaving;
  std::vector<Side> bundles;
  std::vector<Side> active;
  std::vector<Front> fronts;
  Triangles triangles;
  boost::unordered_flat_map<std::uint64_t, std::size_t> owners;
  /// The triangle on the left of each edge, by its ends, for outlines of a few points.
  std::vector<int> pairOwners;
  std::vector<std::pair<int, int>> suspects;
  /// For a loop: the vertex after each vertex, each vertex's point, the point ahead of each in the sweep along its run
  /// of the loop, and the front.
  std::vector<int> after;
  std::vector<int> rankOf;
  std::vector<int> ahead;
  std::vector<int> chain;

  static constexpr std::size_t kKeptRoom = 1024;

  void GiveBackLarge() {
    const auto giveBack = [](auto& list) {
      if (list.capacity() > kKeptRoom) std::exchange(list, {});
    };
    giveBack(ends);
    giveBack(ranks);
    giveBack(order);
    giveBack(points);
    giveBack(leaving);
    giveBack(bundles);
    giveBack(active);
    giveBack(fronts);
    giveBack(triangles);
    giveBack(suspects);
    giveBack(after);
    giveBack(rankOf);
    giveBack(ahead);
    giveBack(chain);
    if (owners.bucket_count() > kKeptRoom) std::exchange(owners, {});
  }
};

/// The calling thread's room. Nothing that runs while a triangulation holds it triangulates again. Kept out of line,
/// since the compiler would otherwise find the thread's copy again at each use of the room's lists, a call each time.
[[gnu::noinline]] Room& ThreadRoom() {
  thread_local Room room;
  return room;
}

/// The exact turn of three points, as `Orient` gives it, settled first in plain arithmetic where that proves it: the
/// sweep asks it some ten times a point, and most of its answers are far from 0 or come of a side's own end. In any
/// rounding, each of the five operations errs by less than a unit in the last place, twice 2^-53 of its result, so that
/// the determinant lies within 8 2^-53 of the sum of the products' sizes, and some 2^-1074 more where a product
/// underflows, which 10 2^-53 of a sum of at least 2^-1000 covers. A product that is 0 because a difference is 0 is
/// exact, and a turn whose products are both so is none, as is that of two points at one place.
int TurnOf(const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r) {
  constexpr double kErrorBound = 10 * 0x1p-53;
  constexpr double kLeastSum = 0x1p-1000;
  const double qx = q.x - p.x;
  const double ry = r.y - p.y;
  const double qy = q.y - p.y;
  const double rx = r.x - p.x;
  const double left = qx * ry;
  const double right = qy * rx;
  const double determinant = left - right;
  const double sum = std::abs(left) + std::abs(right);
  if (sum >= kLeastSum) {
    const double bound = kErrorBound * sum;
    if (determinant > bound) return 1;
    if (determinant < -bound) return -1;
  } else if (left == 0 && right == 0 && (qx == 0 || ry == 0) && (qy == 0 || rx == 0)) {
    return 0;
  }
  // Finite products come of finite points.
  if (std::isfinite(sum) && (p == q || q == r || r == p)) return 0;
  return Orient(p, q, r);
}

/// Triangulates the region that a set of sides encloses. Points are numbered in the order of the sweep: by x, then y.
class Sweep {
 public:
  Sweep(const Points& points, Room& room)
      : m_Points(points),
        m_Leaving(room.leaving),
        m_Bundles(room.bundles),
        m_Active(room.active),
        m_Fronts(room.fronts),
        m_Triangles(room.triangles) {
    m_Leaving.clear();
    m_Leaving.resize(points.size());
    m_Active.clear();
    m_Fronts.clear();
    m_Triangles.clear();
  }

  /// A side with the region on its left.
  void AddSide(int from, int to) {
    if (from < to) m_Leaving[from].push_back({from, to, 1});
    if (to < from) m_Leaving[to].push_back({to, from, -1});
  }

  /// Whether the sides enclose a region; its triangles are then in the room's list.
  [[nodiscard]] bool Run() {
    for (int point = 0; point < std::ssize(m_Points); ++point) {
      if (!Visit(point)) return false;
    }
    return true;
  }

 private:
  int Turn(int a, int b, int c) const { return TurnOf(m_Points[a], m_Points[b], m_Points[c]); }
  int Turn(const Side& side, int point) const { return Turn(side.from, side.to, point); }

  bool Visit(int point) {
    const auto countWhile = [&](auto holds) -> std::size_t {
      return std::ranges::partition_point(m_Active, holds) - m_Active.begin();
    };
    const std::size_t first = countWhile([&](const Side& side) { return Turn(side, point) > 0; });
    const std::size_t last = countWhile([&](const Side& side) { return Turn(side, point) >= 0; });
    for (const Side& side : std::span(m_Active).subspan(first, last - first)) {
      if (side.to != point) m_Leaving[point].push_back({point, side.to, side.change});
    }
    const std::vector<Side>& leaving = BundleLeaving(point);
    if (first == last && leaving.empty()) return true;
    for (std::size_t i = 0; i < leaving.size(); ++i) {
      if (leaving[i].change != ((first + i) % 2 == 0 ? 1 : -1)) return false;
    }

    AdvanceFronts(point, first, last, leaving.size());
    m_Active.insert(m_Active.erase(m_Active.begin() + first, m_Active.begin() + last), leaving.begin(), leaving.end());
    return !CrossesSideBelow(first) && !CrossesSideBelow(first + leaving.size());
  }

  /// The sides that leave a point, from the lowest up, until the next point's. Those that lie upon each other become
  /// one, or cancel.
  const std::vector<Side>& BundleLeaving(int point) {
    Leaving& sides = m_Leaving[point];
    std::ranges::sort(sides, [&](const Side& a, const Side& b) {
      const int turn = Turn(a, b.to);
      return turn != 0 ? turn > 0 : a.to < b.to;
    });
    std::vector<Side>& bundles = m_Bundles;
    bundles.clear();
    for (const Side& side : sides) {
      if (bundles.empty() || Turn(bundles.back(), side.to) != 0) {
        bundles.push_back(side);
        continue;
      }
      Side& shortest = bundles.back();
      shortest.change += side.change;
      if (side.to != shortest.to) m_Leaving[shortest.to].push_back({shortest.to, side.to, side.change});
    }
    std::erase_if(bundles, [](const Side& side) { return side.change == 0; });
    return bundles;
  }

  /// Brings the fronts up to a point at which the active sides from `first` to before `last` end.
  void AdvanceFronts(int point, std::size_t first, std::size_t last, std::size_t nbLeaving) {
    const bool coveredBelow = first % 2 == 1;
    const bool coveredAbove = last % 2 == 1;
    if (first == last && coveredBelow) SplitFront(first / 2);
    const auto begin = m_Fronts.begin() + first / 2;
    const auto end = m_Fronts.begin() + (last + 1) / 2 + (first == last && coveredBelow);

    if (coveredBelow) AttachAbove(*begin, point);
    std::for_each(begin + coveredBelow, end, [&](Front& front) { AttachBelow(front, point); });

    const auto upper = m_Fronts.erase(begin + coveredBelow, end - coveredAbove);
    if (nbLeaving > 0) {
      m_Fronts.insert(upper, (nbLeaving - coveredBelow - coveredAbove) / 2, Front{point});
    } else if (coveredBelow) {
      Front& lower = *std::prev(upper);
      lower.Append(upper->begin() + 1, upper->end());
      m_Fronts.erase(upper);
    }
  }

  /// Cuts a front in two at its latest point, which any point ahead of it can see.
  void SplitFront(std::size_t index) {
    Front& lower = m_Fronts[index];
    const int* const peak = std::ranges::max_element(lower);
    Front upper(peak, lower.end());
    lower.Truncate(peak + 1);
    m_Fronts.insert(m_Fronts.begin() + index + 1, std::move(upper));
  }

  void AttachBelow(Front& front, int point) {
    while (front.size() > 1 && TryTriangle(front[0], point, front[1])) front.pop_front();
    front.push_front(point);
  }

  void AttachAbove(Front& front, int point) {
    while (front.size() > 1 && TryTriangle(front[front.size() - 2], point, front.back())) front.pop_back();
    front.push_back(point);
  }

  bool TryTriangle(int a, int b, int c) {
    if (Turn(a, b, c) <= 0) return false;
    m_Triangles.push_back({a, b, c});
    return true;
  }

  bool CrossesSideBelow(std::size_t index) const {
    if (index == 0 || index >= m_Active.size()) return false;
    const Side& a = m_Active[index - 1];
    const Side& b = m_Active[index];
    return Turn(a, b.from) * Turn(a, b.to) < 0 && Turn(b, a.from) * Turn(b, a.to) < 0;
  }

  const Points& m_Points;
  std::vector<Leaving>& m_Leaving;
  std::vector<Side>& m_Bundles;  ///< Those of the point being visited.
  /// The sides that cross the sweep line, from the lowest up. Sides 2 i and 2 i + 1 bound the stretch of front i.
  std::vector<Side>& m_Active;
  std::vector<Front>& m_Fronts;
  Triangles& m_Triangles;
};

/// Whether four points are the corners of a rectangle whose sides run along the axes, each corner once: each
/// coordinate then takes two finite values, twice each, and one point has both lesser ones. Such corners lie on one
/// circle, as those of most quadrilateral fragments of a face do, which the filter cannot tell from a near miss.
bool AreCornersOfAlignedRectangle(const ZylMathPoint2D& a, const ZylMathPoint2D& b, const ZylMathPoint2D& c,
                                  const ZylMathPoint2D& d) {
  const std::array corners{a, b, c, d};
  const auto takesTwoValuesTwice = [&](double ZylMathPoint2D::* coordinate) {
    const auto [least, largest] = std::ranges::minmax(corners, {}, coordinate);
    const double low = least.*coordinate;
    const double high = largest.*coordinate;
    return std::isfinite(low) && std::isfinite(high) && low < high &&
           std::ranges::count(corners, low, coordinate) == 2 && std::ranges::count(corners, high, coordinate) == 2;
  };
  if (!takesTwoValuesTwice(&ZylMathPoint2D::x) || !takesTwoValuesTwice(&ZylMathPoint2D::y)) return false;
  const double lowX = std::ranges::min(corners, {}, &ZylMathPoint2D::x).x;
  const double lowY = std::ranges::min(corners, {}, &ZylMathPoint2D::y).y;
  return std::ranges::count_if(corners, [&](const ZylMathPoint2D& p) { return p.x == lowX && p.y == lowY; }) == 1;
}

/// Whether `d` lies strictly inside the circle of the counter-clockwise triangle.
bool IsInCircle(const ZylMathPoint2D& a, const ZylMathPoint2D& b, const ZylMathPoint2D& c, const ZylMathPoint2D& d) {
  const auto determinant = [&]<class Number> {
    const auto x = [&](const ZylMathPoint2D& point) { return Difference<Number>(point.x, d.x); };
    const auto y = [&](const ZylMathPoint2D& point) { return Difference<Number>(point.y, d.y); };
    const auto term = [&](const ZylMathPoint2D& p, const ZylMathPoint2D& q, const ZylMathPoint2D& r) {
      return (x(p) * x(p) + y(p) * y(p)) * (x(q) * y(r) - y(q) * x(r));
    };
    return term(a, b, c) + term(b, c, a) + term(c, a, b);
  };
  if (const int sign = SignIn<ZylExpDynamic>(determinant); sign != kUnsettledSign) return sign > 0;
  // On one circle, the determinant is exactly 0: what the slower stages would find, at some microseconds each.
  if (AreCornersOfAlignedRectangle(a, b, c, d)) return false;
  if (const int sign = SignIn<ZylExpInterval>(determinant); sign != kUnsettledSign) return sign > 0;
  const int sign = SignIn<Exact>(determinant);
  return (sign == kUnsettledSign ? kUndecidedSign : sign) > 0;
}

/// The triangle on the left of each edge, by the edge's ends, in a table of every pair of points: for a few points,
/// clearing it costs less than hashing each edge.
class PairOwners {
 public:
  /// The table of at most that many points that the room keeps.
  static constexpr std::size_t kMostPoints = 32;

  PairOwners(std::vector<int>& slots, std::size_t nbPoints) : m_Slots(slots), m_NbPoints(nbPoints) {
    m_Slots.assign(nbPoints * nbPoints, kNone);
  }
  [[nodiscard]] bool Has(int from, int to) const { return m_Slots[Index(from, to)] != kNone; }
  std::size_t SlotOf(int from, int to) const { return static_cast<std::size_t>(m_Slots[Index(from, to)]); }
  void Set(int from, int to, std::size_t slot) { m_Slots[Index(from, to)] = static_cast<int>(slot); }
  void Erase(int from, int to) { m_Slots[Index(from, to)] = kNone; }

 private:
  static constexpr int kNone = -1;
  [[nodiscard]] std::size_t Index(int from, int to) const {
    return static_cast<std::size_t>(from) * m_NbPoints + static_cast<std::size_t>(to);
  }

  std::vector<int>& m_Slots;
  std::size_t m_NbPoints;
};

/// The same, hashed by the edge.
class HashedOwners {
 public:
  explicit HashedOwners(boost::unordered_flat_map<std::uint64_t, std::size_t>& slots) : m_Slots(slots) {
    m_Slots.clear();
  }
  [[nodiscard]] bool Has(int from, int to) const { return m_Slots.contains(EdgeKey(from, to)); }
  std::size_t SlotOf(int from, int to) const { return m_Slots.find(EdgeKey(from, to))->second; }
  void Set(int from, int to, std::size_t slot) { m_Slots[EdgeKey(from, to)] = slot; }
  void Erase(int from, int to) { m_Slots.erase(EdgeKey(from, to)); }

 private:
  boost::unordered_flat_map<std::uint64_t, std::size_t>& m_Slots;
};

/// The sides of the face have one triangle only, so they are never flipped.
template <class Owners>
void FlipToDelaunay(const Points& points, Triangles& triangles, Owners owners,
                    std::vector<std::pair<int, int>>& suspects) {
  suspects.clear();
  const auto place = [&](std::size_t slot, ZylPolyTriangle triangle) {
    triangles[slot] = triangle;
    for (int k = 0; k < 3; ++k) {
      owners.Set(triangle[k], triangle[NextCorner(k)], slot);
      suspects.emplace_back(triangle[k], triangle[NextCorner(k)]);
    }
  };
  for (std::size_t slot = 0; slot < triangles.size(); ++slot) place(slot, triangles[slot]);

  while (!suspects.empty()) {
    const auto [from, to] = suspects.back();
    suspects.pop_back();
    if (!owners.Has(from, to) || !owners.Has(to, from)) continue;
    const std::size_t leftSlot = owners.SlotOf(from, to);
    const std::size_t rightSlot = owners.SlotOf(to, from);
    const int left = OppositeVertex(triangles[leftSlot], from, to);
    const int right = OppositeVertex(triangles[rightSlot], from, to);
    if (!IsInCircle(points[from], points[to], points[left], points[right])) continue;
    owners.Erase(from, to);
    owners.Erase(to, from);
    place(leftSlot, {from, right, left});
    place(rightSlot, {to, left, right});
  }
}

void FlipToDelaunay(const Points& points, Triangles& triangles, Room& room) {
  if (points.size() <= PairOwners::kMostPoints) {
    FlipToDelaunay(points, triangles, PairOwners(room.pairOwners, points.size()), room.suspects);
  } else {
    FlipToDelaunay(points, triangles, HashedOwners(room.owners), room.suspects);
  }
}

bool IsClockwise(const ZylPolyPolygon2D::Loop& loop, const Points& vertices) {
  Exact area = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const ZylMathPoint2D& from = vertices[loop[i]];
    const ZylMathPoint2D& to = vertices[loop[(i + 1) % loop.size()]];
    area = area + Exact(from.x) * to.y - Exact(from.y) * to.x;
  }
  return area.Sign() < 0;
}

std::optional<Triangles> TriangulateFace(const ZylPolyPolygon2D::Face& face, const Points& vertices) {
  std::vector<ZylPolyPolygon2D::Bar> sides;
  for (bool isInner = false; ZylPolyPolygon2D::Loop loop : face.loops) {
    if (IsClockwise(loop, vertices) != std::exchange(isInner, true)) std::ranges::reverse(loop);
    for (std::size_t i = 0; i < loop.size(); ++i) sides.push_back({loop[i], loop[(i + 1) % loop.size()]});
  }
  return TriangulateSides(vertices, sides);
}

/// The triangle of three sides that close counter-clockwise over three points, numbered in the order of the sweep, as
/// the sweep draws it: its corners from the one before the last point. None for other sides, which the sweep decides.
std::optional<ZylPolyTriangle> FindOnlyTriangle(const Points& points, std::span<const int> ranks) {
  constexpr int kNone = -1;
  if (points.size() != 3 || ranks.size() != 6) return std::nullopt;
  std::array<int, 3> next{kNone, kNone, kNone};
  for (std::size_t side = 0; side < 3; ++side) {
    const int from = ranks[2 * side];
    const int to = ranks[2 * side + 1];
    if (from == to || next[from] != kNone) return std::nullopt;
    next[from] = to;
  }
  if (next[next[0]] == 0 || next[next[next[0]]] != 0) return std::nullopt;
  const ZylPolyTriangle triangle{next[next[2]], 2, next[2]};
  if (TurnOf(points[triangle[0]], points[triangle[1]], points[triangle[2]]) <= 0) return std::nullopt;
  return triangle;
}

/// Numbers the points of the sides' ends in the order of the sweep, by x, then y: the room's points, the vertex that
/// each is (`order`) and the number of each end, two for each side (`ranks`). Of ends at one place the first names the
/// point, which is what a stable sort by place gives; finite ends are sorted by place and then by their order instead,
/// without the buffer that a stable sort allocates, while others, which give no strict order, take the stable sort.
void NumberEnds(std::span<const ZylMathPoint2D> vertices, std::span<const ZylPolyPolygon2D::Bar> sides, Room& room) {
  std::vector<Room::End>& ends = room.ends;
  ends.clear();
  ends.reserve(2 * sides.size());
  bool areFinite = true;
  for (const auto& [from, to] : sides) {
    for (const int vertex : {from, to}) {
      areFinite = areFinite && vertices[vertex].IsFinite();
      ends.push_back({vertices[vertex].x, vertices[vertex].y, static_cast<int>(ends.size())});
    }
  }
  const auto isBefore = [](const Room::End& a, const Room::End& b) {
    return std::pair(a.x, a.y) < std::pair(b.x, b.y);
  };
  if (areFinite) {
    std::ranges::sort(ends, [&](const Room::End& a, const Room::End& b) {
      return isBefore(a, b) || (!isBefore(b, a) && a.index < b.index);
    });
  } else {
    std::ranges::stable_sort(ends, isBefore);
  }

  room.order.clear();
  room.points.clear();
  room.ranks.resize(ends.size());
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const Room::End& end = ends[k];
    if (k == 0 || end.x != ends[k - 1].x || end.y != ends[k - 1].y) {
      const int vertex = sides[end.index / 2][end.index % 2];
      room.order.push_back(vertex);
      room.points.push_back(vertices[vertex]);
    }
    room.ranks[end.index] = static_cast<int>(room.order.size()) - 1;
  }
}

/// Where the sides make one loop through every vertex, each at a place of its own, numbers the points as `NumberEnds`
/// does, which then names each place by its one vertex, from a sort of the vertices in place of the ends, and keeps in
/// the room the vertex after each one along the loop (`after`) and each vertex's point (`rankOf`). False for other
/// sides, whose numbers are left to `NumberEnds`: most outlines are such loops, gathered from their faces in no order.
bool NumberLoop(std::span<const ZylMathPoint2D> vertices, std::span<const ZylPolyPolygon2D::Bar> sides, Room& room) {
  constexpr int kNone = -1;
  const std::size_t nbSides = sides.size();
  if (nbSides < 3 || vertices.size() != nbSides) return false;
  std::vector<int>& after = room.after;
  after.assign(nbSides, kNone);
  for (const auto& [from, to] : sides) {
    if (after[from] != kNone || !vertices[from].IsFinite()) return false;
    after[from] = to;
  }
  // Every vertex has one side that leaves it: the loop that passes 0 is the only one if it passes all.
  int passed = 0;
  std::size_t length = 0;
  do {
    passed = after[passed];
    ++length;
  } while (passed != 0 && length < nbSides);
  if (passed != 0 || length != nbSides) return false;

  std::vector<int>& order = room.order;
  order.resize(nbSides);
  for (std::size_t k = 0; k < nbSides; ++k) order[k] = static_cast<int>(k);
  const auto placeOf = [&](int vertex) { return std::pair(vertices[vertex].x, vertices[vertex].y); };
  std::ranges::sort(order, {}, placeOf);
  std::vector<int>& rankOf = room.rankOf;
  rankOf.resize(nbSides);
  room.points.clear();
  for (std::size_t k = 0; k < nbSides; ++k) {
    if (k > 0 && placeOf(order[k]) == placeOf(order[k - 1])) return false;
    rankOf[order[k]] = static_cast<int>(k);
    room.points.push_back(vertices[order[k]]);
  }
  room.ranks.resize(2 * nbSides);
  for (std::size_t side = 0; side < nbSides; ++side) {
    room.ranks[2 * side] = rankOf[sides[side][0]];
    room.ranks[2 * side + 1] = rankOf[sides[side][1]];
  }
  return true;
}

/// For a loop numbered by `NumberLoop` that runs forward from the first point of the sweep to the last and back, the
/// point after each along its run in the sweep's order (`ahead`), and the point before the first along the loop, where
/// the run back ends. None for other loops.
std::optional<int> FindRuns(Room& room) {
  const int last = static_cast<int>(room.points.size()) - 1;
  const auto after = [&](int point) { return room.rankOf[room.after[room.order[point]]]; };
  std::vector<int>& ahead = room.ahead;
  ahead.resize(room.points.size());
  int point = 0;
  for (; point != last; point = ahead[point]) {
    ahead[point] = after(point);
    if (ahead[point] < point) return std::nullopt;
  }
  for (int next = after(point); next != 0; point = next, next = after(point)) {
    if (next > point) return std::nullopt;
    ahead[next] = point;
  }
  return point;
}

/// The triangles that the sweep draws over a loop of points numbered by `NumberLoop`, in its order, where the loop runs
/// forward from the first point of the sweep to the last and back, counter-clockwise, and each point lies strictly on
/// its side of the other run: the sweep then holds two sides and one front all along, and what it does with them is
/// done here without its lists. False, with nothing to keep, for other loops, which the sweep decides. Between two
/// points of the sweep the two sides that it holds are then apart at both ends, and so all along: its test of crossing
/// sides cannot find a crossing, and is not made.
bool SweepLoop(const Points& points, Room& room) {
  const std::optional<int> runsBack = FindRuns(room);
  if (!runsBack) return false;
  const int before = *runsBack;
  const int last = static_cast<int>(points.size()) - 1;
  const std::vector<int>& ahead = room.ahead;
  const auto turn = [&](int a, int b, int c) { return TurnOf(points[a], points[b], points[c]); };
  if (turn(0, ahead[0], before) <= 0) return false;
  std::array<int, 2> lower{0, ahead[0]};
  std::array<int, 2> upper{0, before};

  Triangles& triangles = room.triangles;
  triangles.clear();
  std::vector<int>& chain = room.chain;
  chain.resize(2 * points.size() + 1);
  std::size_t first = points.size();
  std::size_t end = first + 1;
  chain[first] = 0;
  const auto tryTriangle = [&](int a, int b, int c) {
    if (turn(a, b, c) <= 0) return false;
    triangles.push_back({a, b, c});
    return true;
  };
  const auto attachBelow = [&](int next) {
    while (end - first > 1 && tryTriangle(chain[first], next, chain[first + 1])) ++first;
    chain[--first] = next;
  };
  const auto attachAbove = [&](int next) {
    while (end - first > 1 && tryTriangle(chain[end - 2], next, chain[end - 1])) --end;
    chain[end++] = next;
  };
  for (int next = 1; next < last; ++next) {
    if (next == lower[1]) {
      if (turn(upper[0], upper[1], next) >= 0) return false;
      attachBelow(next);
      lower = {next, ahead[next]};
    } else {
      if (turn(lower[0], lower[1], next) <= 0) return false;
      attachAbove(next);
      upper = {next, ahead[next]};
    }
  }
  attachBelow(last);
  return true;
}

}  // namespace

TriangulationError Triangulate(ZylPolyPolygon2D& polygon) {
  ZylPolyPolygon2D result = polygon;
  result.RemoveFaces();
  for (const ZylPolyPolygon2D::Face& face : polygon.GetFaces()) {
    const std::optional<Triangles> triangles = TriangulateFace(face, polygon.GetVertices());
    if (!triangles) return TriangulationError::kCrossingLoops;
    for (const auto& [a, b, c] : *triangles) result.AddFace({a, b, c}, face.isHole);
  }
  if (result.GetFaces().empty()) return TriangulationError::kNoArea;
  polygon = std::move(result);
  return TriangulationError::kNone;
}

std::optional<Triangles> TriangulateSides(std::span<const ZylMathPoint2D> vertices,
                                          std::span<const ZylPolyPolygon2D::Bar> sides) {
  std::optional<Triangles> triangles(std::in_place);
  if (!TriangulateSides(vertices, sides, *triangles)) triangles.reset();
  return triangles;
}

bool TriangulateSides(std::span<const ZylMathPoint2D> vertices, std::span<const ZylPolyPolygon2D::Bar> sides,
                      Triangles& oTriangles) {
  oTriangles.clear();
  Room& room = ThreadRoom();
  const bool isLoop = NumberLoop(vertices, sides, room);
  if (!isLoop) NumberEnds(vertices, sides, room);
  const std::vector<int>& order = room.order;
  const std::vector<int>& ranks = room.ranks;
  const Points& points = room.points;
  if (const std::optional<ZylPolyTriangle> only = FindOnlyTriangle(points, ranks)) {
    oTriangles.push_back({order[(*only)[0]], order[(*only)[1]], order[(*only)[2]]});
    return true;
  }
  const auto sweepAll = [&] {
    Sweep sweep(points, room);
    for (std::size_t side = 0; side < sides.size(); ++side) sweep.AddSide(ranks[2 * side], ranks[2 * side + 1]);
    return sweep.Run();
  };
  const bool isDrawn = (isLoop && SweepLoop(points, room)) || sweepAll();
  if (isDrawn) {
    FlipToDelaunay(points, room.triangles, room);
    oTriangles.reserve(room.triangles.size());
    for (const ZylPolyTriangle& triangle : room.triangles)
      oTriangles.push_back({order[triangle[0]], order[triangle[1]], order[triangle[2]]});
  }
  room.GiveBackLarge();
  return isDrawn;
}

}  // namespace zyl
