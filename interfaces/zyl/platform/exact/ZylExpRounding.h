#pragma once

#include <zyl/platform/system/Export.h>

/// Rounds the calling thread's arithmetic upward while it lives, as interval operations require. Start no parallel work
/// inside such a scope: a stolen task would inherit the mode.
class ZYL_API ZylExpRounding {
 public:
  ZylExpRounding();
  ZylExpRounding(const ZylExpRounding&) = delete;
  ZylExpRounding& operator=(const ZylExpRounding&) = delete;
  ~ZylExpRounding();

 private:
  unsigned m_PreviousMode;
};
