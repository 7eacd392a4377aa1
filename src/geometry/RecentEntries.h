#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include <tbb/enumerable_thread_specific.h>

#include <zyl/platform/system/Ref.h>

#include "geometry/InternTable.h"

namespace zyl {

/// The memo that this thread used last, and the number of the `RecentEntries` that owns it. Numbers are never taken
/// twice, so that a memo of one that is gone is never used.
struct LastMemo {
  std::uint64_t owner = 0;
  void* memo = nullptr;
};
inline constinit thread_local LastMemo tLastMemo;
inline std::atomic<std::uint64_t> gMemoOwners{0};

/// A small memo for each thread of the entries that an `InternTable` has just handed it, looked at before the table.
/// A thread that cuts a boundary asks again and again for the points that it has just made or found, and the table,
/// millions of entries in shards that other threads write to, costs it a lock and several cache misses for each.
///
/// The memo hands back the very object that the table holds for the key, and counts a hit as the table counts a
/// request that finds its key. It holds a reference on each object that it keeps: `Forget` must run before the table
/// drops the objects that nobody else holds, and while nobody asks. Any thread may call `FindOrMake`.
template <class Key, class Object, class Hash, class Equal = std::equal_to<Key>>
class RecentEntries {
 public:
  using Table = InternTable<Key, Object, Hash, Equal>;

  explicit RecentEntries(Table& table) : m_Table(table) {}

  /// As `Table::FindOrMake`, but the memo first.
  template <class IsCurrent, class Make>
  Ref<Object> FindOrMake(const Key& key, const IsCurrent& isCurrent, const Make& make) {
    Memo& memo = LocalMemo();
    Slot& slot = memo.SlotOf(m_Hash(key));
    if (IsHit(memo, slot, key, isCurrent)) return slot.object;
    Ref<Object> object = m_Table.FindOrMake(key, isCurrent, make);
    if (object) slot = {key, object};
    return object;
  }

  /// The memo's object for the key, or null: the table is not asked. A hit counts as it does for `FindOrMake`.
  template <class IsCurrent>
  Ref<Object> FindRecent(const Key& key, const IsCurrent& isCurrent) {
    Memo& memo = LocalMemo();
    const Slot& slot = memo.SlotOf(m_Hash(key));
    return IsHit(memo, slot, key, isCurrent) ? slot.object : nullptr;
  }

  /// Lets every memo's objects go. Nobody may ask meanwhile.
  void Forget() {
    for (Memo& memo : m_Memos) memo.Forget();
  }

  /// The table's figures, with the requests that a memo answered.
  InternStatistics GetStatistics() const {
    InternStatistics statistics = m_Table.GetStatistics();
    for (const Memo& memo : m_Memos) {
      statistics.requests += memo.hits;
      statistics.reuses += memo.hits;
    }
    return statistics;
  }

 private:
  /// 128 KB a thread, allocated at its first request: enough for the points of the cuts around a few nodes of a tree,
  /// and a quarter of a core's second-level cache.
  static constexpr std::size_t kNbSlots = 4096;
  /// The shards take bits 8 to 17 of a hash, and the maps in them its lowest byte and its highest bits.
  static constexpr int kSlotShift = 40;

  struct Slot {
    Key key{};
    Ref<Object> object;
  };

  struct Memo {
    Slot& SlotOf(std::size_t hash) {
      if (!slots) slots = std::make_unique<Slot[]>(kNbSlots);
      return slots[(hash >> kSlotShift) % kNbSlots];
    }
    void Forget() {
      if (!slots) return;
      for (std::size_t i = 0; i < kNbSlots; ++i) slots[i].object = nullptr;
    }

    std::unique_ptr<Slot[]> slots;
    std::uint32_t hits = 0;
  };

  /// This thread's memo. A thread asks one factory many times in a row, and finding its memo among the threads' costs
  /// some hundred instructions, as much as the rest of a request that the memo answers.
  Memo& LocalMemo() {
    LastMemo& last = tLastMemo;
    if (last.owner == m_Number) return *static_cast<Memo*>(last.memo);
    Memo& memo = m_Memos.local();
    last = {m_Number, &memo};
    return memo;
  }

  template <class IsCurrent>
  static bool IsHit(Memo& memo, const Slot& slot, const Key& key, const IsCurrent& isCurrent) {
    if (!slot.object || !Equal()(slot.key, key) || !isCurrent(*slot.object)) return false;
    ++memo.hits;
    return true;
  }

  Table& m_Table;
  Hash m_Hash;
  /// Each memo keeps its place for as long as they live, which `LocalMemo` relies on.
  tbb::enumerable_thread_specific<Memo, tbb::cache_aligned_allocator<Memo>, tbb::ets_no_key> m_Memos;
  const std::uint64_t m_Number = ++gMemoOwners;
};

}  // namespace zyl
