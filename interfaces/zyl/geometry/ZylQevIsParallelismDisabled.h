#pragma once

#include <zyl/platform/system/Export.h>

/// Whether the environment variable `QEV_DISABLE_PPL` was set, with any value, when this was first asked.
ZYL_API bool ZylQevIsParallelismDisabled();
