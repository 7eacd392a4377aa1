/*
 * Collects distinct edge identifiers and hashes them on demand, keeping the hash until a new
 * identifier arrives.
 */
#include <zyl/sweep/ZylQevBSPSilhouetteDescriptor.h>

#include <algorithm>
#include <vector>

#include <boost/container_hash/hash.hpp>

void ZylQevBSPSilhouetteDescriptor::AddEdge(std::uint32_t iIdentifier) {
  // A repeated identifier changes nothing, so the kept hash stays valid.
  if (m_Edges.insert(iIdentifier).second) m_Hash.reset();
}

std::uint64_t ZylQevBSPSilhouetteDescriptor::GetHash() const {
  if (!m_Hash) {
    // The set's own order depends on the order of insertion.
    std::vector<std::uint32_t> edges(m_Edges.begin(), m_Edges.end());
    std::ranges::sort(edges);
    m_Hash = boost::hash_range(edges.begin(), edges.end());
  }
  return *m_Hash;
}
