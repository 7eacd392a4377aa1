#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathVector2D.h>

namespace zyl {

/// The triangles around a vertex, seen as heights over a plane, to be compared with a fan that does without the vertex.
///
/// Where both cover the same polygon once, the vertical lines pair their points. The gap is linear between the edges of
/// the two, so it is largest at the vertex or where a new edge crosses an old one: a few points bound it everywhere.
///
/// Triangles are numbered by the side of the ring that they have: triangle i has the side from i to i + 1.
class ProjectedStar {
 public:
  /// Lengths up to the resolution are rounding errors.
  explicit ProjectedStar(double resolution) : m_Resolution(resolution) {}

  enum class Shape {
    kGraph,    ///< The star has a plane over which it does not fold.
    kFolded,   ///< None was found.
    kNeedles,  ///< None of its triangles has an area.
  };

  /// Takes the neighbours in counter-clockwise order, as offsets from the vertex.
  Shape Project(std::span<const ZylMathVector> ring);

  /// Whether the fan from that neighbour covers a `kGraph` star without needles and stays within the limit, given how
  /// far the old triangles may be from the original surface. `newErrors` then says the same for the fan's triangles.
  bool TryFan(std::size_t apex, std::span<const double> oldErrors, double limit, std::span<double> newErrors) const;

 private:
  struct Corner {
    ZylMathVector offset;
    ZylMathVector2D place;
    double height;
  };

  std::size_t Next(std::size_t i) const { return i + 1 == m_Ring.size() ? 0 : i + 1; }
  std::size_t Previous(std::size_t i) const { return (i == 0 ? m_Ring.size() : i) - 1; }
  bool IsNeedle(const ZylMathVector& u, const ZylMathVector& v) const;
  double Significant(double gap) const;
  bool WindsOnce() const;
  bool IsFanUpright(std::size_t apex) const;
  std::pair<std::size_t, double> GapAtCentre(std::size_t apex) const;
  std::optional<double> GapAtCrossing(const Corner& from, const Corner& to, const Corner& spoke) const;

  double m_Resolution;
  std::vector<Corner> m_Ring;
};

}  // namespace zyl
