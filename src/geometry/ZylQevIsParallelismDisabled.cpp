#include <zyl/geometry/ZylQevIsParallelismDisabled.h>

#include "platform/system/Environment.h"

bool ZylQevIsParallelismDisabled() {
  static const bool disabled = zyl::IsEnvSet("QEV_DISABLE_PPL");
  return disabled;
}
