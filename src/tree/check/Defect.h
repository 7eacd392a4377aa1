#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>

#include "platform/system/Messages.h"

namespace zyl {

/// Reports what a check has found, on a plain line, and answers the code.
template <class... Values>
ZylQevErrorTypes Defect(ZylQevErrorTypes code, const Values&... values) {
  PrintLine(values...);
  return code;
}

}  // namespace zyl
