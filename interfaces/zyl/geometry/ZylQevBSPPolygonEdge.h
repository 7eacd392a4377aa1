#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

#include <boost/container_hash/hash.hpp>

class ZylQevBSPPoint;

/// An edge named by its two borrowed vertices. It can be the key of a Boost hash table.
class ZylQevBSPPolygonEdge {
 public:
  ZylQevBSPPolygonEdge() = default;
  /// With `iOrdered` the lower address comes first, so that both polygons of an edge name it alike.
  ZylQevBSPPolygonEdge(const ZylQevBSPPoint* iA, const ZylQevBSPPoint* iB, bool iOrdered) : m_Points{iA, iB} {
    if (iOrdered && std::less<>()(iB, iA)) SwapPoints();
  }

  /// Null beyond the two ends.
  const ZylQevBSPPoint* operator[](std::size_t iEnd) const { return iEnd < m_Points.size() ? m_Points[iEnd] : nullptr; }

  bool IsNull() const { return !m_Points[0] || !m_Points[1]; }
  bool IsPonctual() const { return m_Points[0] == m_Points[1]; }
  void SwapPoints() { std::swap(m_Points[0], m_Points[1]); }

  auto begin() const { return m_Points.begin(); }
  auto end() const { return m_Points.end(); }
  auto cbegin() const { return m_Points.cbegin(); }
  auto cend() const { return m_Points.cend(); }

  auto operator<=>(const ZylQevBSPPolygonEdge&) const = default;

  friend std::size_t hash_value(const ZylQevBSPPolygonEdge& iEdge) { return boost::hash_value(iEdge.m_Points); }

 private:
  std::array<const ZylQevBSPPoint*, 2> m_Points{};
};
