/*
 * Writes and reads the two bytes that start every trajectory record, a leading byte and the
 * manufacturing mode. Derived classes write them through Stream before their own data, and
 * CreateFromStream uses the mode to pass the stream on to the machining or the additive reader.
 */
#include <zyl/trajectory/ZylJuvTrajectory.h>

#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/trajectory/ZylQevTrajectory.h>
#include <zyl/trajectory/ZylWoxTrajectory.h>

#include "geometry/Boundary.h"
#include "stream/Fields.h"

using namespace zyl;

namespace {

constexpr unsigned char kLeadingByte = 0;

}  // namespace

int ZylJuvTrajectory::Stream(ZylMathStream& ioStream) const try {
  // Checked before the first write, so a stream without an implementation gets an error code.
  if (!ioStream.GetImpl()) return ZylQevStreamUtilities::kNoStreamImplementation;
  ioStream.WriteUChar(kLeadingByte);
  ioStream.WriteUChar(static_cast<unsigned char>(GetManufacturingMode()));
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylJuvTrajectory::Stream");
}

ZylJuvTrajectory* ZylJuvTrajectory::CreateFromStream(ZylMathStream& ioStream, unsigned char) try {
  // The leading byte isn't compared with anything here, only handed on; the caller's own argument
  // is ignored.
  const unsigned char leadingByte = ReadByte(ioStream);
  const unsigned char mode = ReadByte(ioStream);
  if (mode == kMachining) return ZylQevTrajectory::CreateFromStream(ioStream, leadingByte);
  if (mode == kAdditive) return ZylWoxTrajectory::CreateFromStream(ioStream, leadingByte);
  return nullptr;
} catch (...) {
  ReportCurrentException("ZylJuvTrajectory::CreateFromStream");
  return nullptr;
}
