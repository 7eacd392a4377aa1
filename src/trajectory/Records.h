#pragma once

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/platform/system/Ref.h>

#include "platform/system/Messages.h"
#include "stream/Fields.h"

// What the machining and the additive records share.
namespace zyl {

/// A new trajectory that has read its record, or null.
template <class Trajectory>
Ref<Trajectory> ReadNew(ZylMathStream& stream) {
  Ref<Trajectory> trajectory = MakeRef<Trajectory>();
  return trajectory->UnStream(stream) == kSuccess ? trajectory : nullptr;
}

inline int ReadNbIntervals(ZylMathStream& stream) {
  const int count = ReadInteger(stream, "NbIntervals");
  if (count == 0) PrintLine("Attention : Trajectoire avec 0 Intervalles !!!");
  return count;
}

inline int WriteInitialAxis(ZylMathStream& stream, const ZylMathVector& axis) {
  if (!axis.IsFinite()) return kNotSupported;
  stream.WriteVector(axis, "InitialAxis");
  return kSuccess;
}

inline int ReadInitialAxis(ZylMathStream& stream, ZylMathVector& axis) {
  stream.ReadVector(axis, "InitialAxis");
  return axis.IsFinite() ? kSuccess : kNotSupported;
}

}  // namespace zyl
