#include "mesh/MeshShells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>

#include <zyl/platform/math/Constants.h>
#include <zyl/platform/math/ZylMathBox.h>

#include "platform/mesh/Intersection.h"
#include "platform/mesh/Orientation.h"
#include "platform/mesh/TriangleTree.h"

namespace zyl {
namespace {

/// A shell whose volume is below this share of its box's diagonal cubed is taken as flat.
constexpr double kFlatness = 1e-12;

/// How far from a whole number the winding number of a point off all other shells may be. A larger distance means that
/// the point lies on one of them.
constexpr double kWindingTolerance = 0.1;

/// At how many vertices, at most, a shell is tried against the others.
constexpr std::size_t kNbProbes = 16;

std::size_t Root(std::vector<std::size_t>& parents, std::size_t i) {
  while (parents[i] != i) i = parents[i] = parents[parents[i]];
  return i;
}

ZylMathBox ShellBox(const IndexedMesh& mesh, const Shell& shell) {
  ZylMathBox box;
  for (const std::size_t triangle : shell) {
    for (const ZylMathPoint& point : mesh.PointsOf(mesh.triangles[triangle])) box.AddInside(point);
  }
  return box;
}

/// The shells with their boxes: a shell winds around no point outside its box.
struct Shells {
  std::vector<Shell> shells;
  std::vector<ZylMathBox> boxes;
};

/// What the other shells add up to around a vertex of the shell, when that is a whole number.
std::optional<long> WindingOfOthers(const IndexedMesh& mesh, const Shells& shells, std::size_t index, int vertex) {
  const ZylMathPoint& point = mesh.points[vertex];
  double winding = 0;
  for (std::size_t other = 0; other < shells.shells.size(); ++other) {
    if (other == index || !shells.boxes[other].IsIntersecting(ZylMathBox(point, point))) continue;
    winding += WindingNumber(mesh, shells.shells[other], point);
  }
  const double whole = std::round(winding);
  if (std::abs(winding - whole) < kWindingTolerance) return std::lround(whole);
  return std::nullopt;
}

/// What the other shells add up to around the shell: at vertices spread over it, which must agree unless the shell
/// crosses another. Nothing when they disagree or every vertex lies on another shell.
std::optional<long> WindingAround(const IndexedMesh& mesh, const Shells& shells, std::size_t index) {
  const Shell& shell = shells.shells[index];
  const std::size_t stride = std::max<std::size_t>(1, shell.size() / kNbProbes);
  std::optional<long> found;
  for (std::size_t i = 0; i < shell.size(); i += stride) {
    const std::optional<long> winding = WindingOfOthers(mesh, shells, index, mesh.triangles[shell[i]][0]);
    if (!winding) continue;
    if (found && *found != *winding) return std::nullopt;
    found = winding;
  }
  return found;
}

/// Whether the triangle has corners on both sides of the other's plane.
bool Straddles(const TrianglePoints& triangle, const TrianglePoints& other) {
  bool hasAbove = false;
  bool hasBelow = false;
  for (const ZylMathPoint& corner : triangle) {
    const int side = Orient(other[0], other[1], other[2], corner);
    hasAbove = hasAbove || side > 0;
    hasBelow = hasBelow || side < 0;
  }
  return hasAbove && hasBelow;
}

/// Whether two shells pass through each other. Shells that only touch, face to face or with a corner or an edge on
/// the other, are left to the winding of their other vertices.
bool Cross(const IndexedMesh& mesh, const Shell& first, const Shell& second) {
  IndexedMesh others{mesh.points, {}};
  for (const std::size_t triangle : second) others.triangles.push_back(mesh.triangles[triangle]);
  const TriangleTree tree(others);
  for (const std::size_t triangle : first) {
    const TrianglePoints points = mesh.PointsOf(mesh.triangles[triangle]);
    if (FindViewAxis(points[0], points[1], points[2]) < 0) continue;
    for (const TrianglePoints* other : tree.Near(BoxOf(points))) {
      if (Straddles(points, *other) && Straddles(*other, points) && TrianglesMeet(points, *other)) return true;
    }
  }
  return false;
}

bool AnyShellsCross(const IndexedMesh& mesh, const Shells& shells) {
  for (std::size_t i = 0; i < shells.shells.size(); ++i) {
    for (std::size_t j = i + 1; j < shells.shells.size(); ++j) {
      if (!shells.boxes[i].IsIntersecting(shells.boxes[j])) continue;
      if (Cross(mesh, shells.shells[i], shells.shells[j])) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Shell> FindShells(const IndexedMesh& mesh) {
  std::vector<std::size_t> parents(mesh.triangles.size());
  std::iota(parents.begin(), parents.end(), std::size_t{0});
  std::unordered_map<std::uint64_t, std::size_t> firstAlongBar;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const ZylPolyTriangle& triangle = mesh.triangles[t];
    for (int k = 0; k < 3; ++k) {
      const auto [known, isNew] = firstAlongBar.try_emplace(BarKey(triangle[k], triangle[NextCorner(k)]), t);
      if (!isNew) parents[Root(parents, t)] = Root(parents, known->second);
    }
  }

  std::vector<Shell> shells;
  std::unordered_map<std::size_t, std::size_t> shellOfRoot;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto [entry, isNew] = shellOfRoot.try_emplace(Root(parents, t), shells.size());
    if (isNew) shells.emplace_back();
    shells[entry->second].push_back(t);
  }
  return shells;
}

double SixTimesVolume(const IndexedMesh& mesh, const Shell& shell) {
  double volume = 0;
  for (const std::size_t triangle : shell) {
    const TrianglePoints points = mesh.PointsOf(mesh.triangles[triangle]);
    volume += Dot(points.front().AsVector(), NormalOf(points));
  }
  return volume;
}

double WindingNumber(const IndexedMesh& mesh, const Shell& shell, const ZylMathPoint& point) {
  double angles = 0;
  for (const std::size_t triangle : shell) {
    const auto [a, b, c] = mesh.PointsOf(mesh.triangles[triangle]);
    const ZylMathVector u = a - point;
    const ZylMathVector v = b - point;
    const ZylMathVector w = c - point;
    const double lu = u.Norm();
    const double lv = v.Norm();
    const double lw = w.Norm();
    const double below = lu * lv * lw + Dot(u, v) * lw + Dot(u, w) * lv + Dot(v, w) * lu;
    angles += 2 * std::atan2(Dot(u, Cross(v, w)), below);
  }
  return angles / (2 * Zyl2PI);
}

ShellFault FindShellFault(const IndexedMesh& mesh) {
  Shells shells{FindShells(mesh), {}};
  for (const Shell& shell : shells.shells) shells.boxes.push_back(ShellBox(mesh, shell));
  if (AnyShellsCross(mesh, shells)) return ShellFault::kMisplaced;
  for (std::size_t i = 0; i < shells.shells.size(); ++i) {
    const double volume = SixTimesVolume(mesh, shells.shells[i]);
    const double diagonal = shells.boxes[i].GetDiagonal().Norm();
    if (!(std::abs(volume) > 6 * kFlatness * std::pow(diagonal, 3))) return ShellFault::kFlat;
    if (shells.shells.size() == 1) return volume > 0 ? ShellFault::kNone : ShellFault::kMisplaced;
    // Outside an outward shell lies no material, and inside a cavity lies material of one shell.
    const std::optional<long> around = WindingAround(mesh, shells, i);
    if (around != (volume > 0 ? 0 : 1)) return ShellFault::kMisplaced;
  }
  return ShellFault::kNone;
}

}  // namespace zyl
