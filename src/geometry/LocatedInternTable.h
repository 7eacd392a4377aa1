#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include <tbb/spin_mutex.h>

#include <zyl/platform/system/Ref.h>

#include "geometry/InternTable.h"
#include "geometry/Parallel.h"
#include "platform/system/CacheLine.h"

namespace zyl {

/// An intern table of objects that hold their own keys, which tells where a key lies, so that a caller that knows its
/// next keys can have their slots fetched ahead while it works on the present one. A slot is a key's hash and its
/// object, four to a cache line, probed in line: looking up a key that is absent reads one line, seldom two, and a new
/// entry is written into the line that the lookup read. `KeyOf` gives an object's key, which must not change while the
/// object is interned. The table holds a reference on each object. Only `Request`s and `FetchAhead` may run
/// concurrently; `FetchAhead` takes no lock.
template <class Key, class Object, class Hash, class Equal, class KeyOf, std::size_t kNbShards>
class LocatedInternTable {
  struct Slot {
    std::uint64_t hash = 0;
    Ref<Object> object;  ///< Null for a free slot.
  };

  static constexpr std::size_t kParallelFromEntries = 4096;
  /// The shard is chosen by the bits above the lowest byte of a hash, the slot by its highest bits.
  static constexpr int kShardShift = 8;
  static constexpr int kFirstBits = 4;
  static constexpr int kWordBits = 64;
  static constexpr std::size_t kJudgedAhead = 8;

  /// The lock has a cache line of its own, so that the threads that wait for it do not take from its holder the line
  /// of the slots' address. `slots` and `bits` are written under the lock and read without it only to fetch ahead.
  struct alignas(kCacheLineSize) Shard {
    tbb::spin_mutex mutex;
    alignas(kCacheLineSize) std::uint32_t requests = 0;
    std::uint32_t reuses = 0;
    std::size_t size = 0;
    std::unique_ptr<Slot[]> storage;
    std::atomic<Slot*> slots{nullptr};
    std::atomic<int> bits{0};  ///< The slots are 2^bits, or none.
  };

 public:
  /// Sole access to all the keys that hash like one. Start no parallel work while it lives.
  class Request {
   public:
    Request(LocatedInternTable& table, const auto& key)
        : m_Table(table), m_Shard(table.ShardOf(key)), m_Lock(m_Shard.mutex) {
      ++m_Shard.requests;
    }

    Ref<Object> Find(const auto& key) {
      Object* const found = m_Table.Find(m_Shard, key);
      m_Shard.reuses += found ? 1 : 0;
      return Ref<Object>(found);
    }

    /// Whether the shard holds an object that the key matches, counted as no reuse: for a probe that only tells which
    /// keys are worth looking up.
    bool Contains(const auto& key) const { return m_Table.Find(m_Shard, key) != nullptr; }

    /// Interns the object, in place of one of an equal key, unless it is null, and passes it on.
    Ref<Object> Add(Ref<Object> object) {
      if (object) m_Table.Insert(m_Shard, object);
      return object;
    }

   private:
    LocatedInternTable& m_Table;
    Shard& m_Shard;
    std::lock_guard<tbb::spin_mutex> m_Lock;
  };

  explicit LocatedInternTable(const Hash& hash = {}, const Equal& equal = {}) : m_Hash(hash), m_Equal(equal) {}
  LocatedInternTable(const LocatedInternTable&) = delete;
  LocatedInternTable& operator=(const LocatedInternTable&) = delete;
  ~LocatedInternTable() {
    for (Shard& shard : m_Shards) Empty(shard);
  }

  /// Brings the line where a lookup of the key starts into the cache, to be written. The key's slot moves only when
  /// its shard grows, after which the line fetched is merely useless.
  void FetchAhead(const auto& key) const {
    const Shard& shard = ShardOf(key);
    const Slot* const slots = shard.slots.load(std::memory_order_relaxed);
    const int bits = shard.bits.load(std::memory_order_relaxed);
    if (slots && bits > 0) __builtin_prefetch(slots + Start(m_Hash(key), bits), 1);
  }

  InternStatistics GetStatistics() const {
    InternStatistics total;
    for (const Shard& shard : m_Shards) {
      total.requests += shard.requests;
      total.reuses += shard.reuses;
      total.size += shard.size;
    }
    return total;
  }

  std::size_t Size() const { return GetStatistics().size; }

  /// Drops the objects that `isUnused` picks. A large table asks it from many threads.
  template <class Predicate>
  void EraseIf(const Predicate& isUnused) {
    ForEachShard([&](Shard& shard) { Compact(shard, isUnused); });
  }

  void Clear() {
    ForEachShard([](Shard& shard) { Empty(shard); });
  }

 private:
  Shard& ShardOf(const auto& key) { return m_Shards[(ShardHash(key) >> kShardShift) % kNbShards]; }
  const Shard& ShardOf(const auto& key) const { return m_Shards[(ShardHash(key) >> kShardShift) % kNbShards]; }

  /// A hash that has a `Shard` of its own keeps together keys that one request must see, which its own value may part.
  std::size_t ShardHash(const auto& key) const {
    if constexpr (requires { m_Hash.Shard(key); }) {
      return m_Hash.Shard(key);
    } else {
      return m_Hash(key);
    }
  }

  static std::size_t Start(std::uint64_t hash, int bits) {
    return static_cast<std::size_t>(hash >> (kWordBits - bits));
  }

  /// The shard's object of the key, or null. The shard's lock is held.
  Object* Find(const Shard& shard, const auto& key) const {
    const Slot* const slots = shard.storage.get();
    if (!slots) return nullptr;
    const std::uint64_t hash = m_Hash(key);
    const std::size_t mask = (std::size_t{1} << shard.bits.load(std::memory_order_relaxed)) - 1;
    for (std::size_t i = Start(hash, shard.bits.load(std::memory_order_relaxed));; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (!slot.object) return nullptr;
      if (slot.hash == hash && m_Equal(key, KeyOf{}(*slot.object))) return slot.object.get();
    }
  }

  /// Interns the object in place of the one of an equal key, if any. The table takes its reference before it writes
  /// the slot, which is seldom in the cache, so that the locked increment does not wait for that store.
  void Insert(Shard& shard, const Ref<Object>& object) {
    Ref<Object> held = object;
    if (2 * (shard.size + 1) > (shard.storage ? std::size_t{1} << shard.bits.load(std::memory_order_relaxed) : 0)) {
      Grow(shard);
    }
    const std::uint64_t hash = m_Hash(KeyOf{}(*object));
    Slot* const slots = shard.storage.get();
    const std::size_t mask = (std::size_t{1} << shard.bits.load(std::memory_order_relaxed)) - 1;
    for (std::size_t i = Start(hash, shard.bits.load(std::memory_order_relaxed));; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (!slot.object) {
        slot = {hash, std::move(held)};
        ++shard.size;
        return;
      }
      if (slot.hash == hash && m_Equal(KeyOf{}(*object), KeyOf{}(*slot.object))) {
        slot.object = std::move(held);
        return;
      }
    }
  }

  /// Doubles the slots, which keeps the table at most half full, so that a probe seldom leaves its first line.
  void Grow(Shard& shard) {
    const int bits = shard.storage ? shard.bits.load(std::memory_order_relaxed) + 1 : kFirstBits;
    Reslot(shard, bits);
  }

  /// Lets go of the objects that `isUnused` picks, in place. The walk starts after a free slot, of which a table at
  /// most half full has many, and goes once round: an object that stays moves to the first free slot after its start,
  /// which is never past its own, so that a lookup still meets no free slot on the way to it.
  template <class Predicate>
  static void Compact(Shard& shard, const Predicate& isUnused) {
    Slot* const slots = shard.storage.get();
    if (!slots) return;
    const int bits = shard.bits.load(std::memory_order_relaxed);
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    std::size_t free = 0;
    while (slots[free].object) ++free;
    for (std::size_t i = (free + 1) & mask; i != free; i = (i + 1) & mask) {
      // Each object is read to be judged, and its count is seldom in the cache.
      if (const Object* const next = slots[(i + kJudgedAhead) & mask].object.get()) __builtin_prefetch(next);
      Slot& slot = slots[i];
      if (!slot.object) continue;
      if (isUnused(*slot.object)) {
        slot = {};
        --shard.size;
        continue;
      }
      std::size_t j = Start(slot.hash, bits);
      while (j != i && slots[j].object) j = (j + 1) & mask;
      if (j != i) slots[j] = std::exchange(slot, {});
    }
  }

  static void Empty(Shard& shard) {
    shard.size = 0;
    shard.slots.store(nullptr, std::memory_order_relaxed);
    shard.bits.store(0, std::memory_order_relaxed);
    shard.storage.reset();
  }

  static void Reslot(Shard& shard, int bits) {
    const std::size_t nbSlots = std::size_t{1} << bits;
    auto storage = std::make_unique<Slot[]>(nbSlots);
    const std::size_t mask = nbSlots - 1;
    const std::size_t nbOld = shard.storage ? std::size_t{1} << shard.bits.load(std::memory_order_relaxed) : 0;
    std::size_t size = 0;
    for (Slot& old : std::span(shard.storage.get(), nbOld)) {
      if (!old.object) continue;
      std::size_t i = Start(old.hash, bits);
      while (storage[i].object) i = (i + 1) & mask;
      storage[i] = std::move(old);
      ++size;
    }
    shard.size = size;
    shard.slots.store(storage.get(), std::memory_order_relaxed);
    shard.bits.store(bits, std::memory_order_relaxed);
    shard.storage = std::move(storage);
  }

  void ForEachShard(const auto& body) { ForEach(m_Shards, Size() < kParallelFromEntries ? kNeverParallel : 0, body); }

  std::array<Shard, kNbShards> m_Shards;
  Hash m_Hash;
  Equal m_Equal;
};

}  // namespace zyl
