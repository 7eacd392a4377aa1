#pragma once

#include <cstdint>

namespace zyl {

/// The answer of an exact predicate, read as a truth value or as a side of a plane.
enum ZylQevExtendedBool : std::int8_t {
  kFalse = -1,
  kUndefined = 0,
  kTrue = 1,

  kBehind = -1,
  kOnPlane = 0,
  kInFront = 1,

  kUndecided = 2,  ///< Not known yet. No predicate answers it.
};

}  // namespace zyl

using zyl::ZylQevExtendedBool;

/// The opposite truth value or side; `kUndefined` for all else.
constexpr ZylQevExtendedBool ExchangeBool(ZylQevExtendedBool iValue) {
  return iValue == zyl::kTrue ? zyl::kFalse : iValue == zyl::kFalse ? zyl::kTrue : zyl::kUndefined;
}
