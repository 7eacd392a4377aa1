#pragma once

#include <cstdlib>

/// The value of an environment variable, or null when it is not set.
inline const char* ZylGetEnv(const char* iName) { return std::getenv(iName); }

namespace zyl {

/// Whether the variable is present, with any value.
inline bool IsEnvSet(const char* name) { return ZylGetEnv(name) != nullptr; }

}  // namespace zyl
