#pragma once

#if defined(__x86_64__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace zyl {

// The calling thread's rounding mode and range flags (overflow, underflow). On x86-64 the standard calls also serve the
// x87 unit and cost more than the filters that they would guard.
#if defined(__x86_64__)

inline constexpr unsigned kRangeFlags = _MM_EXCEPT_OVERFLOW | _MM_EXCEPT_UNDERFLOW;
inline constexpr unsigned kRoundUpward = _MM_ROUND_UP;

inline unsigned GetRoundingMode() { return _MM_GET_ROUNDING_MODE(); }
inline void SetRoundingMode(unsigned mode) { _MM_SET_ROUNDING_MODE(mode); }
inline bool AreRangeFlagsRaised() { return (_mm_getcsr() & kRangeFlags) != 0; }
inline void ClearRangeFlags() {
  if (AreRangeFlagsRaised()) _mm_setcsr(_mm_getcsr() & ~kRangeFlags);
}

#else

inline constexpr int kRangeFlags = FE_OVERFLOW | FE_UNDERFLOW;
inline constexpr unsigned kRoundUpward = FE_UPWARD;

inline unsigned GetRoundingMode() { return static_cast<unsigned>(std::fegetround()); }
inline void SetRoundingMode(unsigned mode) { std::fesetround(static_cast<int>(mode)); }
inline bool AreRangeFlagsRaised() { return std::fetestexcept(kRangeFlags) != 0; }
inline void ClearRangeFlags() { std::feclearexcept(kRangeFlags); }

#endif

/// Makes the optimiser finish the object, and all that it refers to, before this point and read them again after it.
template <class Object>
void Fence(const Object& object) {
  asm volatile("" : : "r"(&object) : "memory");
}

}  // namespace zyl
