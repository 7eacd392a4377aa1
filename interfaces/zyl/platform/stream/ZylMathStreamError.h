#pragma once

#include <stdexcept>

#include <zyl/platform/system/Export.h>

/// Thrown by a read that asks for more than the stream holds.
class ZYL_API ZylMathStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
