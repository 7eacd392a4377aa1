#include "tree/split/CappingFace.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include <zyl/geometry/ZylQevBSPPredicates.h>

namespace zyl {
namespace {

bool AreEqual(const ZylQevBSPPoint* a, const ZylQevBSPPoint* b) {
  return a == b || ZylQevBSPPredicates::ArePointsEqual(*a, *b) == kTrue;
}

/// Hands out each segment of a rim once, by one of its ends.
class LooseSegments {
 public:
  explicit LooseSegments(const Rim& rim) : m_Rim(rim), m_Taken(rim.size(), false) {
    for (std::size_t i = 0; i < rim.size(); ++i) {
      for (ZylQevBSPPoint* point : rim[i].ends) m_Ends.push_back({point, i});
    }
    std::ranges::sort(m_Ends, {}, &End::point);
  }

  /// A segment that ends at the point, turned so that it starts there.
  std::optional<RimSegment> TakeFrom(ZylQevBSPPoint* point) {
    for (auto end = std::ranges::lower_bound(m_Ends, point, {}, &End::point);
         end != m_Ends.end() && end->point == point; ++end) {
      if (!m_Taken[end->segment]) return Take(*end);
    }
    // Neighbouring faces may hold different objects for one vertex.
    for (const End& end : m_Ends) {
      if (!m_Taken[end.segment] && AreEqual(end.point, point)) return Take(end);
    }
    return std::nullopt;
  }

  RimSegment TakeFirst() { return Take({m_Rim.front().ends[0], 0}); }

 private:
  struct End {
    ZylQevBSPPoint* point;
    std::size_t segment;
  };

  RimSegment Take(const End& start) {
    m_Taken[start.segment] = true;
    RimSegment segment = m_Rim[start.segment];
    if (segment.ends[0] != start.point) std::swap(segment.ends[0], segment.ends[1]);
    return segment;
  }

  const Rim& m_Rim;
  boost::container::small_vector<bool, Rim::static_capacity> m_Taken;
  boost::container::small_vector<End, 2 * Rim::static_capacity> m_Ends;
};

/// Puts the segments head to tail, and answers whether they are one loop.
bool Chain(const Rim& rim, Rim& loop) {
  LooseSegments loose(rim);
  loop.push_back(loose.TakeFirst());
  while (loop.size() < rim.size()) {
    const std::optional<RimSegment> next = loose.TakeFrom(loop.back().ends[1]);
    if (!next) return false;
    loop.push_back(*next);
  }
  return AreEqual(loop.back().ends[1], loop.front().ends[0]);
}

/// Seen from the front of the plane, the outward normals of the faces turn the way the loop does.
bool IsClockwise(const Rim& loop, const ZylQevBSPPlane& plane) {
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const RimSegment& a = loop[i - 1];
    const RimSegment& b = loop[i];
    const int turn = ZylQevBSPPredicates::SignOf3PlanesDeterminant(*a.facePlane, *b.facePlane, plane);
    if (turn != 0) return turn * a.faceOrientation * b.faceOrientation < 0;
  }
  return false;
}

}  // namespace

Ref<ZylQevBSPPolygon> MakeCappingFace(const Rim& rim, ZylQevBSPPlane& plane) {
  Rim loop;
  if (!Chain(rim, loop)) return nullptr;
  const bool backwards = IsClockwise(loop, plane);
  if (backwards) std::ranges::reverse(loop);

  auto face = MakeRef<ZylQevBSPPolygon>(&plane, loop.size());
  for (const RimSegment& segment : loop) {
    face->AddEdge(segment.facePlane, kUnknownOrientation, segment.ends[backwards ? 0 : 1]);
  }
  return face;
}

}  // namespace zyl
