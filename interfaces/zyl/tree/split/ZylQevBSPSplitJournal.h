#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class ZylQevBSPPolygon;

/// How a polygon meets a cutting plane.
enum class ZylQevBSPJournalSplitInfo_t : std::uint8_t {
  kClear = 0,           ///< Neither cut nor touching, or not looked at.
  kCut = 1,             ///< Cut in two.
  kInPlane = 2,         ///< Lying in the plane.
  kTouchesAtEdge = 3,   ///< Whole on one side, with an edge in the plane.
  kTouchesAtVertex = 4  ///< Whole on one side, with one vertex in the plane.
};

namespace zyl {

/// An input polygon, how it meets the plane, and its piece behind (0) and in front (1). It holds no reference.
using SplitJournalEntry =
    std::pair<ZylQevBSPPolygon*, std::pair<ZylQevBSPJournalSplitInfo_t, std::array<ZylQevBSPPolygon*, 2>>>;

/// One entry for each polygon of a split polyhedron, in its order.
using SplitJournal = std::vector<SplitJournalEntry>;

}  // namespace zyl
