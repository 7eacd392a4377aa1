/*
 * Repairs the vertices of a mesh in place, in three independent ways: it merges hole vertices that
 * share a position, gets rid of triangles that stand vertical, and rounds coordinates to what a
 * float can hold. The first two repeat passes over the mesh, because one edit can make room or
 * need for another. Edits made before a failure stay in the mesh.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string_view>

#include <boost/unordered/unordered_flat_set.hpp>

#include <zyl/mesh/ZylQevMeshUtilities.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/Orientation.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace ZylQevMeshUtilities {
namespace {

// As a squared length this stands for about 0.0707: shorter edges of flat triangles are merged,
// and it scales how far a corner is moved.
constexpr double kStrictSquaredLength = 0.005;

/// Without the volatile, the vectoriser of g++ 12 drops the two conversions as if they cancelled.
double ThroughFloat(double number) {
  // For example, 0.1 comes back as about 0.10000000149.
  const volatile float narrow = static_cast<float>(number);
  return narrow;
}

/// Whether an edit was done, which is reported when it was not.
bool WasDone(ZylPolyResult result, std::string_view edit) {
  if (result != kPolyDone) PrintInfo(edit, result < 0 ? " Failed" : " not done (S_FALSE)");
  return result == kPolyDone;
}

/// One pass over the vertices. Answers the number of merges, or nothing when the mesh cannot be read.
std::optional<int> MergeHoleVertices(ZylIPolyMesh& mesh) {
  const auto vertices = ListVertices(mesh);
  if (!vertices) return Fail(std::nullopt, "MergeSameCoordinatesHoleVertices : no vrtxIterator !!!");
  int merges = 0;
  std::map<std::array<double, 3>, int> occupants;
  for (const int vertex : *vertices) {
    // The list was taken before any merge, so each vertex is asked again whether it still lies on
    // a hole.
    if (!mesh.IsHoleVertex(vertex)) continue;
    const auto position = ReadPosition(mesh, vertex);
    if (!position) return Fail(std::nullopt, "GetVertexPosition Failed");
    // Positions must be equal exactly, with no tolerance. The first vertex at a position becomes
    // its occupant: with 4 and then 9 in one place, 9 finds 4 and is merged with it.
    int& occupant = occupants.try_emplace({position->x, position->y, position->z}, vertex).first->second;
    // Earlier merges may have closed the border at the occupant.
    if (!mesh.IsHoleVertex(occupant)) occupant = vertex;
    if (occupant != vertex) merges += WasDone(mesh.MergeVertices(vertex, occupant), "MergeVertices");
  }
  return merges;
}

// Works in passes until one meets no vertical triangle. A vertical triangle with a sideways
// direction has one corner pushed that way; one without it loses an edge by a merge or a flip. A
// merge or flip ends the pass at once, as the list of triangles taken at its start may no longer
// hold.
class VerticalTriangleRepair {
 public:
  VerticalTriangleRepair(ZylIPolyMesh& mesh, double toleranceXY, double squaredLength)
      : m_Mesh(mesh), m_ToleranceXY(toleranceXY), m_SquaredLength(squaredLength) {}

  // True means that no mesh call failed, not that every vertical triangle is gone: the loop also
  // ends once the tries pass their limit.
  bool Run() {
    int tries = 0;
    Pass pass = Pass::kClean;
    do {
      pass = RunPass();
      if (pass == Pass::kFailed) return false;
      // Passes cut short by a merge or flip are not counted, so that a mesh with many flat
      // triangles does not use up the tries. The final clean pass does count, so a mesh with
      // nothing to mend ends with 1.
      if (pass != Pass::kTrianglesChanged) ++tries;
    } while (pass != Pass::kClean && tries <= kMaxTries);
    Report(tries);
    return true;
  }

 private:
  static constexpr int kMaxTries = 50;

  // `kFoundVertical` means that the pass reached its end, with corners perhaps moved but no
  // triangle merged or flipped.
  enum class Pass { kClean, kFoundVertical, kTrianglesChanged, kFailed };

  Pass RunPass() {
    const auto triangles = ListTriangles(m_Mesh);
    if (!triangles) return Fail(Pass::kFailed, "GetTriangleIterator failed !!!");
    Pass pass = Pass::kClean;
    for (const int triangle : *triangles) {
      const auto vertices = ReadTriangle(m_Mesh, triangle);
      const auto points = ReadTrianglePoints(m_Mesh, triangle);
      if (!vertices || !points) return Fail(Pass::kFailed, "GetTriangle failed");
      if (!IsVertical(*points)) continue;

      pass = Pass::kFoundVertical;
      const auto& [a, b, c] = *points;
      // The direction has no z part, so a moved corner keeps its height. It is zero when the
      // triangle shows no area along x or y either; its corners then lie on one line if it is
      // strictly vertical.
      const ZylMathVector sideways{1.0 * OrientAlong(0, a, b, c), -1.0 * OrientAlong(1, a, b, c), 0};
      if (sideways == ZylMathVector{}) {
        // When neither merge nor flip is done, the pass goes on to the next triangle and later
        // counts as a try.
        if (RemoveFlat(*vertices, *points)) return Pass::kTrianglesChanged;
      } else if (!Tilt(*vertices, *points, sideways)) {
        return Fail(Pass::kFailed, "SetVertexPosition failed");
      }
    }
    return pass;
  }

  bool IsVertical(const TrianglePoints& points) const {
    // A zero tolerance asks for the exact sign of the normal's z. Otherwise an edge must be short
    // in plan view: with 0.01, an edge of (0.005, -0.008, 3) makes its triangle vertical.
    if (m_ToleranceXY == 0) return GetTriangleNormalZSign(points) == 0;
    return std::ranges::any_of(std::array{0, 1, 2}, [&](int k) {
      const ZylMathVector edge = points[NextCorner(k)] - points[k];
      return std::abs(edge.x) <= m_ToleranceXY && std::abs(edge.y) <= m_ToleranceXY;
    });
  }

  bool Tilt(const ZylPolyTriangle& vertices, const TrianglePoints& points, const ZylMathVector& sideways) {
    PrintInfo("!!!!!!!!!!!! Horror random is called");
    const int k = std::uniform_int_distribution(0, 2)(m_Random);
    // The fraction lies between a half and one, so the push cannot vanish. A draw of 0.5 gives
    // 0.75, which with a squared length of 0.005 scales `sideways` by about 0.053.
    const double fraction = (std::uniform_real_distribution(0.0, 1.0)(m_Random) + 1) / 2;
    ++m_Moves;
    return m_Mesh.SetVertexPosition(vertices[k], points[k] + sideways * (fraction * std::sqrt(m_SquaredLength))) >= 0;
  }

  /// Collapses the shortest edge when it is short, else flips the longest. Answers whether triangles changed.
  bool RemoveFlat(const ZylPolyTriangle& vertices, const TrianglePoints& points) {
    const auto squaredLength = [&](int k) { return points[k].SquareDistanceTo(points[NextCorner(k)]); };
    // Index k stands for the edge from corner k to the next. Among equal lengths the first in the
    // list wins, so ties go to the lowest index here and to the highest for `longest`.
    const int shortest = std::ranges::min({0, 1, 2}, {}, squaredLength);
    if (squaredLength(shortest) < m_SquaredLength) {
      const bool done =
          WasDone(m_Mesh.MergeVertices(vertices[shortest], vertices[NextCorner(shortest)]), "MergeVertices");
      m_Merges += done;
      return done;
    }
    const int longest = std::ranges::max({2, 1, 0}, {}, squaredLength);
    const int from = vertices[longest];
    const int to = vertices[NextCorner(longest)];
    // The two diagonals of a thin rectangle would take turns for ever.
    if (m_Flipped.contains(BarKey(from, to)) || !WasDone(m_Mesh.FlipBar(from, to), "FlipBar")) return false;
    // Only flips that were done are recorded, so a refused one may be tried again in a later pass.
    m_Flipped.insert(BarKey(from, to));
    return true;
  }

  void Report(int tries) const {
    const char* const name =
        m_ToleranceXY == 0 ? "MoveVerticesOfStrictlyVerticalTriangles" : "MoveVerticesOfVerticalTrianglesAtTOL";
    if (m_Merges > 0) PrintInfo(name, " Nb Collapsing Edges : ", m_Merges);
    if (!m_Flipped.empty()) PrintInfo(name, " Nb Flip Edges : ", m_Flipped.size());
    if (m_Moves > 0) PrintInfo(name, " Nb Vertical Triangles : ", m_Moves);
    if (tries >= kMaxTries) {
      PrintInfo("MoveVerticesOfVerticalTrianglesAtTOL stopped because NbTries >= MaxTries ");
    } else if (tries > 1) {
      PrintInfo("MoveVerticesOfVerticalTrianglesAtTOL NbTries : ", tries);
    }
  }

  ZylIPolyMesh& m_Mesh;
  double m_ToleranceXY;
  double m_SquaredLength;
  // Seeded by default, so each repair starts from the same random sequence.
  std::mt19937 m_Random;
  // Kept across all passes, since the flips that would undo each other fall in different ones.
  boost::unordered_flat_set<std::uint64_t> m_Flipped;
  int m_Merges = 0;
  int m_Moves = 0;
};

}  // namespace

bool MergeSameCoordinatesHoleVertices(ZylIPolyMesh* ioMesh) try {
  if (!ioMesh) return false;
  int total = 0;
  // An absent count does not compare greater than zero, so a failed pass ends the loop just as one
  // without merges does; `has_value` then tells them apart.
  std::optional<int> merges;
  while ((merges = MergeHoleVertices(*ioMesh)) > 0) total += *merges;
  if (merges && total > 0) PrintLine(" mergedVertices : ", total);
  return merges.has_value();
} catch (...) {
  return AnswerCurrentException(false, "ZylQevMeshUtilities::MergeSameCoordinatesHoleVertices");
}

bool MoveVerticesOfVerticalTrianglesAtTOL(ZylIPolyMesh* ioMesh, double iTolXY, double iSquaredLength) try {
  return ioMesh && VerticalTriangleRepair(*ioMesh, iTolXY, iSquaredLength).Run();
} catch (...) {
  return AnswerCurrentException(false, "ZylQevMeshUtilities::MoveVerticesOfVerticalTrianglesAtTOL");
}

// The unnamed length is ignored in favour of `kStrictSquaredLength`, and the zero tolerance
// selects the exact test.
bool MoveVerticesOfStrictlyVerticalTriangles(ZylIPolyMesh* ioMesh, double) {
  const bool done = MoveVerticesOfVerticalTrianglesAtTOL(ioMesh, /*iTolXY=*/0, kStrictSquaredLength);
  if (!done) PrintWarning(" MoveVerticesOfStrictlyVerticalTriangles failed");
  return done;
}

// Only positions change, so vertices closer than the spacing of floats can end up in one place: x
// = 16777217 becomes 16777216.
ZylQevErrorTypes TwoWayDoubleFloatForMesh(ZylIPolyMesh*& ioMesh) try {
  if (IsNull(ioMesh, "ioMesh")) return kFailure;
  const auto vertices = ListVertices(*ioMesh);
  if (!vertices) return Fail(kFailure, "ZylQevMeshUtilities::TwoWayDoubleFloatForMesh : no VIterator !!!");
  for (const int vertex : *vertices) {
    const auto p = ReadPosition(*ioMesh, vertex);
    if (!p) return Fail(kMeshFailure, "TwoWayDoubleFloatForMesh : GetVertexPosition failed");
    const ZylMathPoint rounded{ThroughFloat(p->x), ThroughFloat(p->y), ThroughFloat(p->z)};
    if (ioMesh->SetVertexPosition(vertex, rounded) < 0) {
      return Fail(kMeshFailure, "TwoWayDoubleFloatForMesh : SetVertexPosition failed");
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevMeshUtilities::TwoWayDoubleFloatForMesh");
}

}  // namespace ZylQevMeshUtilities
