#include <zyl/geometry/ZylQevIsParallelismDisabled.h>

#include <atomic>
#include <cstdint>

#include "platform/system/CacheLine.h"
#include "platform/system/Environment.h"

namespace {

constexpr std::int8_t kUnread = -1;

/// Every parallel loop reads it, on every thread, so it fills a cache line of its own, away from the counts that the
/// threads write as they build nodes and planes.
struct alignas(zyl::kCacheLineSize) Switch {
  std::atomic<std::int8_t> isSet = kUnread;
};
constinit Switch gDisabled;

}  // namespace

bool ZylQevIsParallelismDisabled() {
  if (const std::int8_t known = gDisabled.isSet.load(std::memory_order_relaxed); known != kUnread) return known != 0;
  static const bool disabled = zyl::IsEnvSet("QEV_DISABLE_PPL");
  gDisabled.isSet.store(disabled ? 1 : 0, std::memory_order_relaxed);
  return disabled;
}
