/*
 * Thins out the triangles around bars that the mesh reports as non-manifold until no more than two
 * are left at each, then compacts the mesh. The outer loop walks a list of triangles taken before
 * the first removal and tests the three bars of each. At a crowded bar the triangles around it are
 * read, ranked once, and removed one or two at a time. The set of removed triangles is shared by
 * the whole run, so that no later step reads a triangle that is gone.
 */
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

constexpr std::size_t kTrianglesPerBar = 2;

/// A triangle around a crowded bar.
struct Candidate {
  int triangle;
  // The corner off the bar: two candidates with the same apex lie over the same three vertices.
  int apex;
  bool runsForward;
  int looseness;  ///< The number of its hole bars.
  // Compared for exact equality when pairs are sought, so only areas that come out as the same
  // double match.
  double doubledArea;
};

using Candidates = std::vector<Candidate>;

/// Loosest first, then smallest first. The list ends at a triangle that cannot be read.
Candidates RankCandidates(const ZylIPolyMesh& mesh, int from, int to, const ZylRawCollint& around) {
  Candidates candidates;
  for (const int triangle : around) {
    const auto vertices = ReadTriangle(mesh, triangle);
    const auto points = ReadTrianglePoints(mesh, triangle);
    // Stopping here leaves fewer candidates than neighbours, which is how ThinOutBar learns of the
    // failure.
    if (!vertices || !points) {
      PrintWarning(vertices ? "GetTrianglePoints failed !!!" : "GetTriangle failed !!!");
      break;
    }
    int looseness = 0;
    for (int k = 0; k < 3; ++k) {
      if (!mesh.IsHoleBar((*vertices)[k], (*vertices)[NextCorner(k)])) continue;
      PrintInfo("isHoleBar : itri : ", candidates.size(), " ivtx : ", k, " ivtx+1 : ", NextCorner(k));
      ++looseness;
    }
    candidates.push_back({triangle, OppositeVertex(*vertices, from, to), RunsAlong(*vertices, from, to), looseness,
                          NormalOf(*points).Norm()});
  }
  // The minus sign puts the highest count first in an ascending sort: looseness 2 with area 5
  // gives (-2, 5) and precedes looseness 1 with area 3, (-1, 3). Ties keep the order of the
  // neighbours.
  std::ranges::stable_sort(candidates, {}, [](const Candidate& c) { return std::pair(-c.looseness, c.doubledArea); });
  return candidates;
}

/// The first two of the group that have a value of that field to themselves.
template <class Value>
Candidates FindPair(const Candidates& group, Value Candidate::* field) {
  for (const Candidate& candidate : group) {
    Candidates alike = group;
    std::erase_if(alike, [&](const Candidate& other) { return other.*field != candidate.*field; });
    // Exactly two must match: apexes 7, 7, 7, 9 form groups of three and one and give nothing,
    // while 7, 9, 7 give the two 7s.
    if (alike.size() == 2) return alike;
  }
  return {};
}

/// The next triangles to go. Those over the same vertices come before those that only have the same area, and a
/// repeated triangle before a smaller one, since their removal leaves no hole.
Candidates ChooseSurplus(const Candidates& candidates) {
  // Needs a sorted list that is not empty. Erasing keeps the order, so the front of `loosest` is
  // its smallest triangle.
  Candidates loosest = candidates;
  std::erase_if(loosest, [&](const Candidate& c) { return c.looseness != candidates.front().looseness; });
  // A pair may go only if two triangles stay: four candidates leave two, but three would leave
  // one.
  if (candidates.size() >= kTrianglesPerBar + 2) {
    if (Candidates pair = FindPair(loosest, &Candidate::apex); !pair.empty()) return pair;
    if (Candidates pair = FindPair(loosest, &Candidate::doubledArea); !pair.empty()) return pair;
  }
  // A tie counts as backward: with 2 of 4 running forward, 4 > 4 is false.
  const bool mostRunForward =
      2 * std::ranges::count(candidates, true, &Candidate::runsForward) > std::ssize(candidates);
  // Taking from the direction in the majority evens out the two directions. The twin is counted
  // among all candidates, so it may itself be less loose.
  const auto repeated = std::ranges::find_if(loosest, [&](const Candidate& c) {
    return c.runsForward == mostRunForward && std::ranges::count(candidates, c.apex, &Candidate::apex) > 1;
  });
  return {repeated != loosest.end() ? *repeated : loosest.front()};
}

ZylQevErrorTypes ThinOutBar(ZylIPolyMesh& mesh, int from, int to, boost::unordered_flat_set<int>& removed) {
  ZylRawCollint around;
  if (mesh.GetTriangleNeighborsOfBar(from, to, around) < 0) {
    PrintWarning("GetTriangleNeighborsOfBar failed");
    return kMeshFailure;
  }
  PrintWarning("NbNeighborsOfNonManifoldBar : ", around.Size());
  Candidates candidates = RankCandidates(mesh, from, to, around);
  // Nothing has been removed at this bar yet, so a failed read leaves its triangles as they were.
  if (std::ssize(candidates) != around.Size()) return kMeshFailure;

  // Each pass removes one or two, so the loop ends. Five candidates may lose a pair and then a
  // single one, which leaves two.
  while (candidates.size() > kTrianglesPerBar) {
    for (const Candidate& candidate : ChooseSurplus(candidates)) {
      if (mesh.RemoveTriangle(candidate.triangle, /*iWithVertices=*/true) < 0) {
        return Fail(kMeshFailure, "RemoveTriangle failed !!!");
      }
      removed.insert(candidate.triangle);
    }
    std::erase_if(candidates, [&](const Candidate& candidate) { return removed.contains(candidate.triangle); });
  }
  return kSuccess;
}

}  // namespace

ZylQevErrorTypes FixNonManifoldBars(ZylIPolyMesh*& ioMesh) try {
  if (IsNull(ioMesh, "ioMesh")) return kFailure;
  const auto triangles = ListTriangles(*ioMesh);
  if (!triangles) {
    PrintWarning(" GetTriangleIterator failed");
    return kMeshFailure;
  }

  boost::unordered_flat_set<int> removed;
  for (const int triangle : *triangles) {
    if (removed.contains(triangle)) continue;
    const auto vertices = ReadTriangle(*ioMesh, triangle);
    if (!vertices) {
      PrintWarning(" GetTriangle failed");
      return kMeshFailure;
    }
    // Thinning one bar may remove the very triangle being walked, so the set is asked again before
    // each bar.
    for (int k = 0; k < 3 && !removed.contains(triangle); ++k) {
      const int from = (*vertices)[k];
      const int to = (*vertices)[NextCorner(k)];
      if (ioMesh->IsManifoldBar(from, to)) continue;
      if (const auto error = ThinOutBar(*ioMesh, from, to, removed)) return error;
    }
  }
  return ioMesh->Compact() < 0 ? kMeshFailure : kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::FixNonManifoldBars");
}

}  // namespace ZylQevMeshUtilities
