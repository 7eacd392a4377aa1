#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>

#include <zyl/platform/system/Export.h>

/// The silhouette of a sweep: the identifiers of the tool's edges between a backward and a forward face.
class ZYL_API ZylQevBSPSilhouetteDescriptor {
 public:
  void AddEdge(std::uint32_t iIdentifier);
  const std::unordered_set<std::uint32_t>& GetEdges() const { return m_Edges; }

  /// Equal descriptors have equal hashes. The hash is kept until an edge is added.
  std::uint64_t GetHash() const;

  bool operator==(const ZylQevBSPSilhouetteDescriptor& iOther) const { return m_Edges == iOther.m_Edges; }

 private:
  std::unordered_set<std::uint32_t> m_Edges;
  mutable std::optional<std::uint64_t> m_Hash;
};
