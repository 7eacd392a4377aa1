#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ranges>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>
#include <tbb/spin_mutex.h>

#include <zyl/platform/system/Ref.h>

#include "geometry/Parallel.h"
#include "platform/system/CacheLine.h"

namespace zyl {

inline std::uint64_t WordOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

/// The same for both zeros.
inline std::uint64_t WordOf(double value) { return std::bit_cast<std::uint64_t>(value + 0.0); }

/// A hash of addresses and doubles, all of whose bits are well mixed.
std::size_t HashOf(const auto&... values) {
  constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15;
  constexpr int kHalfWord = 32;
  std::uint64_t hash = 0;
  const auto mix = [&](std::uint64_t word) { hash = (std::rotl(hash, kHalfWord) ^ word) * kGoldenRatio; };
  (mix(WordOf(values)), ...);
  mix(hash);
  return hash ^ (hash >> kHalfWord);
}

/// What a factory reports of one table.
struct InternStatistics {
  std::uint32_t requests = 0;
  std::uint32_t reuses = 0;
  std::size_t size = 0;
};

/// Eight threads that each ask for a point every two microseconds met at 64 shards often enough to spend a tenth of
/// their time in the lock's backoff; at 1,024 they seldom meet, for 128 KB a table.
inline constexpr std::size_t kShardsForManyThreads = 1024;

/// A map that holds a reference on each of its objects and serves many threads at once. It is cut into shards that each
/// have a lock, so that threads seldom meet. Only `Request`s and `FindOrMake` may run concurrently. A table that one
/// thread asks far more often than the others is better served by a few shards, whose locks and maps stay in its cache.
template <class Key, class Object, class Hash, class Equal = std::equal_to<Key>,
          std::size_t kNbShards = kShardsForManyThreads>
class InternTable {
  using Map = boost::unordered_flat_map<Key, Ref<Object>, Hash, Equal>;

  static constexpr std::size_t kParallelFromEntries = 4096;
  /// The maps use the lowest byte of a hash and its highest bits.
  static constexpr int kShardShift = 8;

  /// The lock has a cache line of its own, so that the threads that wait for it do not take from its holder the line
  /// of the map that it works on.
  struct alignas(kCacheLineSize) Shard {
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    tbb::spin_mutex mutex;
    alignas(kCacheLineSize) std::uint32_t requests = 0;
    std::uint32_t reuses = 0;
    Map entries;
  };
  using Shards = std::array<Shard, kNbShards>;

 public:
  using Entry = typename Map::value_type;

  /// Sole access to all the keys that hash like one. Start no parallel work while it lives.
  class Request {
   public:
    Request(InternTable& table, const auto& key) : m_Shard(table.ShardOf(key)), m_Lock(m_Shard.mutex) {
      ++m_Shard.requests;
    }

    Ref<Object> Find(const auto& key) {
      Ref<Object> found = InternTable::Find(m_Shard, key);
      m_Shard.reuses += found ? 1 : 0;
      return found;
    }

    /// Whether the shard holds an object that the key matches, counted as no reuse: for a probe that only tells which
    /// keys are worth looking up.
    bool Contains(const auto& key) const { return m_Shard.entries.contains(key); }

    /// Interns the object, unless it is null, and passes it on.
    Ref<Object> Add(Key key, Ref<Object> object) {
      if (object) m_Shard.entries.insert_or_assign(std::move(key), Held(object));
      return object;
    }

   private:
    Shard& m_Shard;
    std::lock_guard<tbb::spin_mutex> m_Lock;
  };

  /// The object of the key that `isCurrent` accepts, else the one that `make` returns, interned unless it is null. The
  /// object is made outside the shard's lock, which is held only to look and to intern, so that the threads that want
  /// other keys of the shard do not wait for it. When two threads miss one key at once, the object that goes in first
  /// is kept and handed to both, and the other is let go: everybody gets the same object for a key, whatever the
  /// threads. A call counts as one request, and as one reuse when it finds the key, as `Request::Find` does.
  template <class IsCurrent, class Make>
  Ref<Object> FindOrMake(const Key& key, const IsCurrent& isCurrent, const Make& make) {
    Shard& shard = ShardOf(key);
    bool isFound = false;
    {
      const std::lock_guard<tbb::spin_mutex> lock(shard.mutex);
      ++shard.requests;
      if (Ref<Object> known = Find(shard, key)) {
        ++shard.reuses;
        if (isCurrent(*known)) return known;
        isFound = true;
      }
    }
    Ref<Object> made = make();
    if (!made) return made;
    const std::lock_guard<tbb::spin_mutex> lock(shard.mutex);
    if (Ref<Object> known = Find(shard, key); known && isCurrent(*known)) {
      // Had the other thread gone first, this call would have found its object, and counted it, the first time.
      shard.reuses += isFound ? 0 : 1;
      return known;
    }
    shard.entries.insert_or_assign(key, Held(made));
    return made;
  }

  explicit InternTable(const Hash& hash = {}, const Equal& equal = {}) : m_Hash(hash) {
    for (Shard& shard : m_Shards) shard.entries = Map(0, hash, equal);
  }

  auto begin() const { return m_Entries.begin(); }
  auto end() const { return m_Entries.end(); }

  InternStatistics GetStatistics() const {
    InternStatistics total;
    for (const Shard& shard : m_Shards) {
      total.requests += shard.requests;
      total.reuses += shard.reuses;
      total.size += shard.entries.size();
    }
    return total;
  }

  std::size_t Size() const { return GetStatistics().size; }

  /// Drops the entries that `isUnused` picks. A large table asks it from many threads.
  template <class Predicate>
  void EraseIf(const Predicate& isUnused) {
    ForEachShard([&](Shard& shard) { boost::unordered::erase_if(shard.entries, isUnused); });
  }

  void Clear() {
    ForEachShard([](Shard& shard) { shard.entries.clear(); });
  }

 private:
  /// A hash that has a `Shard` of its own keeps together keys that one request must see, which its own value may part.
  Shard& ShardOf(const auto& key) {
    std::size_t hash = 0;
    if constexpr (requires { m_Hash.Shard(key); }) {
      hash = m_Hash.Shard(key);
    } else {
      hash = m_Hash(key);
    }
    return m_Shards[(hash >> kShardShift) % kNbShards];
  }

  /// The table's own reference, taken before its entry is written. A new entry's slot is seldom in the cache, and the
  /// locked increment of a count waits until every store before it has reached its line.
  static Ref<Object> Held(const Ref<Object>& object) { return object; }

  /// The shard's object of the key, or null. The shard's lock is held.
  static Ref<Object> Find(const Shard& shard, const auto& key) {
    const auto found = shard.entries.find(key);
    return found == shard.entries.end() ? nullptr : found->second;
  }

  void ForEachShard(const auto& body) { ForEach(m_Shards, Size() < kParallelFromEntries ? kNeverParallel : 0, body); }

  Shards m_Shards;
  std::ranges::join_view<std::ranges::ref_view<const Shards>> m_Entries{std::as_const(m_Shards)};
  Hash m_Hash;
};

}  // namespace zyl
