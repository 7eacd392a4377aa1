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

#include <boost/container/devector.hpp>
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

/// The working lists of one triangulation, which a thread keeps from one outline to the next: most outlines have a few
/// sides, and allocating their lists afresh cost more than their sweep. Each call starts by clearing what it uses, and
/// a list grown beyond `kKeptRoom` entries is given back once the call is done, so that the room kept stays small.
struct Room {
  std::vector<int> order;
  Points points;
  std::vector<Leaving> leaving;
  std::vector<Side> bundles;
  std::vector<Side> active;
  boost::unordered_flat_map<std::uint64_t, std::size_t> owners;
  std::vector<std::pair<int, int>> suspects;

  static constexpr std::size_t kKeptRoom = 1024;

  void GiveBackLarge() {
    const auto giveBack = [](auto& list) {
      if (list.capacity() > kKeptRoom) std::exchange(list, {});
    };
    giveBack(order);
    giveBack(points);
    giveBack(leaving);
    giveBack(bundles);
    giveBack(active);
    giveBack(suspects);
    if (owners.bucket_count() > kKeptRoom) std::exchange(owners, {});
  }
};

/// The calling thread's room. Nothing that runs while a triangulation holds it triangulates again. Kept out of line,
/// since the compiler would otherwise find the thread's copy again at each use of the room's lists, a call each time.
[[gnu::noinline]] Room& ThreadRoom() {
  thread_local Room room;
  return room;
}

/// Triangulates the region that a set of sides encloses. Points are numbered in the order of the sweep: by x, then y.
class Sweep {
 public:
  Sweep(const Points& points, Room& room)
      : m_Points(points), m_Leaving(room.leaving), m_Bundles(room.bundles), m_Active(room.active) {
    m_Leaving.clear();
    m_Leaving.resize(points.size());
    m_Active.clear();
  }

  /// A side with the region on its left.
  void AddSide(int from, int to) {
    if (from < to) m_Leaving[from].push_back({from, to, 1});
    if (to < from) m_Leaving[to].push_back({to, from, -1});
  }

  std::optional<Triangles> Run() {
    for (int point = 0; point < std::ssize(m_Points); ++point) {
      if (!Visit(point)) return std::nullopt;
    }
    return std::move(m_Triangles);
  }

 private:
  /// The convex chain that closes the triangulated part of a stretch, from its lower side to its upper side. A chain
  /// grows and shrinks at both ends, and most are short, so that it takes one small block where a deque takes two.
  using Front = boost::container::devector<int>;

  int Turn(int a, int b, int c) const { return Orient(m_Points[a], m_Points[b], m_Points[c]); }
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
      lower.insert(lower.end(), upper->begin() + 1, upper->end());
      m_Fronts.erase(upper);
    }
  }

  /// Cuts a front in two at its latest point, which any point ahead of it can see.
  void SplitFront(std::size_t index) {
    Front& lower = m_Fronts[index];
    const auto peak = std::ranges::max_element(lower);
    Front upper(peak, lower.end());
    lower.erase(peak + 1, lower.end());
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
  std::vector<Front> m_Fronts;
  Triangles m_Triangles;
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

/// The sides of the face have one triangle only, so they are never flipped.
void FlipToDelaunay(const Points& points, Triangles& triangles, Room& room) {
  boost::unordered_flat_map<std::uint64_t, std::size_t>& owners = room.owners;
  std::vector<std::pair<int, int>>& suspects = room.suspects;
  owners.clear();
  suspects.clear();
  const auto place = [&](std::size_t slot, ZylPolyTriangle triangle) {
    triangles[slot] = triangle;
    for (int k = 0; k < 3; ++k) {
      owners[EdgeKey(triangle[k], triangle[NextCorner(k)])] = slot;
      suspects.emplace_back(triangle[k], triangle[NextCorner(k)]);
    }
  };
  for (std::size_t slot = 0; slot < triangles.size(); ++slot) place(slot, triangles[slot]);

  while (!suspects.empty()) {
    const auto [from, to] = suspects.back();
    suspects.pop_back();
    if (!owners.contains(EdgeKey(from, to)) || !owners.contains(EdgeKey(to, from))) continue;
    const std::size_t leftSlot = owners[EdgeKey(from, to)];
    const std::size_t rightSlot = owners[EdgeKey(to, from)];
    const int left = OppositeVertex(triangles[leftSlot], from, to);
    const int right = OppositeVertex(triangles[rightSlot], from, to);
    if (!IsInCircle(points[from], points[to], points[left], points[right])) continue;
    owners.erase(EdgeKey(from, to));
    owners.erase(EdgeKey(to, from));
    place(leftSlot, {from, right, left});
    place(rightSlot, {to, left, right});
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
  Room& room = ThreadRoom();
  const auto place = [&](int vertex) { return std::pair(vertices[vertex].x, vertices[vertex].y); };
  std::vector<int>& order = room.order;
  order.clear();
  order.reserve(2 * sides.size());
  for (const auto& [from, to] : sides) order.insert(order.end(), {from, to});
  std::ranges::stable_sort(order, {}, place);
  order.erase(std::ranges::unique(order, {}, place).begin(), order.end());
  const auto rank = [&](int vertex) {
    return static_cast<int>(std::ranges::lower_bound(order, place(vertex), {}, place) - order.begin());
  };

  Points& points = room.points;
  points.clear();
  points.reserve(order.size());
  for (const int vertex : order) points.push_back(vertices[vertex]);
  Sweep sweep(points, room);
  for (const auto& [from, to] : sides) sweep.AddSide(rank(from), rank(to));

  std::optional<Triangles> triangles = sweep.Run();
  if (triangles) {
    FlipToDelaunay(points, *triangles, room);
    for (ZylPolyTriangle& triangle : *triangles)
      triangle = {order[triangle[0]], order[triangle[1]], order[triangle[2]]};
  }
  room.GiveBackLarge();
  return triangles;
}

}  // namespace zyl
