/*
 * Creates the BSP stock and takes it down. The constructor reads the environment once, which fixes
 * the modes for the life of the stock, and makes the factory before the manager that is given its
 * pointer. The destructor drops the large members one by one, each under a timer of its own.
 */
#include "stock/ZylJuvBSPStockImpl.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <string_view>

#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>

#include "platform/system/Environment.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr std::size_t kMaxNbTruncatedCones = 3;

// Text that does not start with a number gives 0, and so does a negative number: "-3" is clamped
// before the cast, which would turn it into a huge count.
std::size_t ReadRebuildSteps() {
  const char* text = ZylGetEnv("JUV_ENABLE_REBUILD_SPATIAL_SUBTREE");
  if (!text) return 0;
  int steps = 0;
  std::istringstream(text) >> steps;
  PrintLine(" ### Rebuild sub tree enable (step = ", steps, ")");
  return static_cast<std::size_t>(std::max(steps, 0));
}

// A null factory becomes `std::bad_alloc`, which `ZylCreateBSPStock` answers with a null stock.
std::unique_ptr<ZylQevBSPObjectFactory> MakeFactory() {
  std::unique_ptr<ZylQevBSPObjectFactory> factory(ZylQevCreateObjectFactory(/*iUseCoincidence=*/false));
  if (!factory) throw std::bad_alloc();
  return factory;
}

}  // namespace

ZylJuvStock* ZylCreateBSPStock() {
  try {
    return new ZylJuvBSPStockImpl;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ZylJuvBSPStockImpl::ZylJuvBSPStockImpl()
    : m_ExtendsProfiles(IsEnvSet("QEVREVERSESCENARIO")),
      m_IsDispatcherMode(IsEnvSet("QEV_ENABLE_DISPATCHER")),
      m_RebuildSteps(ReadRebuildSteps()),
      m_Factory(MakeFactory()),
      m_Manager(m_Factory.get()) {
  if (IsEnvSet("QEV_ENABLE_TRUNCATED_CONES")) m_Manager.SetMaxNbTruncateConesInDecomposition(kMaxNbTruncatedCones);
}

ZylJuvBSPStockImpl::~ZylJuvBSPStockImpl() {
  const ZylQevPerfoScopedTimer wholeTimer(m_Spy, "ZylJuvBSPStockImpl", "~ZylJuvBSPStockImpl");
  // Explicit resets, since implicit destruction would come after the body and escape the timers.
  const auto drop = [this](auto& member, std::string_view name) {
    const ZylQevPerfoScopedTimer timer(m_Spy, "~ZylJuvBSPStockImpl", name);
    member.reset();
  };
  drop(m_Scenario, "~Scenario");
  drop(m_NTrajSweeper, "~SimpleMoveToolOpe");
  drop(m_HeadCheck, "~SimpleMoveToolOpe");
  drop(m_BSPTree, "~BSPTree");
  drop(m_Factory, "~ObjectFactory");
}
