/*
 * Writes and reads the records of additive trajectories. Each Stream that has a base part calls
 * its base class first, so a record starts with the common header, goes on with the additive type
 * and ends with what the concrete class adds. On reading, the additive type and then, for
 * deposition, the move code pick the class to create. Those bytes are consumed by the
 * CreateFromStream methods, so UnStream starts right after them and must read the fields in the
 * order in which Stream wrote them.
 */
#include <cstdint>
#include <vector>

#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "geometry/Boundary.h"
#include "stream/Fields.h"
#include "stream/Grids.h"
#include "trajectory/Records.h"

using namespace zyl;

namespace {

/// The move codes of deposition records, which are not those of machining records. They tell the class too.
enum DepositionCode : unsigned char { k25AxisCode, k3AxisCode, k4AxisCode, k5AxisCode };

// Any type other than 3, 4 or 5 axes gets the 2.5-axis code.
DepositionCode CodeOf(ZylJuvTrajectory::MoveType type) {
  switch (type) {
    case ZylJuvTrajectory::Move3Axis:
      return k3AxisCode;
    case ZylJuvTrajectory::Move4Axis:
      return k4AxisCode;
    case ZylJuvTrajectory::Move5Axis:
      return k5AxisCode;
    default:
      return k25AxisCode;
  }
}

// This is a test by range, so the two named types must stay the lowest and the highest of the
// enumeration.
bool IsPowderBedType(int type) {
  return type >= ZylWoxPowderBedTrajectory::kChainedPoints && type <= ZylWoxPowderBedTrajectory::kSinglePoints;
}

bool IsFinite(const ZylMathPlane& plane) {
  return plane.GetOrigin().IsFinite() && plane.GetFirstDirection().IsFinite() && plane.GetSecondDirection().IsFinite();
}

}  // namespace

int ZylWoxTrajectory::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylJuvTrajectory::Stream(ioStream)) return error;
  ioStream.WriteUChar(static_cast<unsigned char>(GetAdditiveType()));
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxTrajectory::Stream");
}

ZylWoxTrajectory* ZylWoxTrajectory::CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte) try {
  // The header before this byte has already been read by ZylJuvTrajectory::CreateFromStream.
  const unsigned char type = ReadByte(ioStream);
  if (type == kPowderBed) return ZylWoxPowderBedTrajectory::CreateFromStream(ioStream, iLeadingByte);
  if (type == kDirectedEnergy) return ZylWoxDEDTrajectory::CreateFromStream(ioStream);
  return nullptr;
} catch (...) {
  ReportCurrentException("ZylWoxTrajectory::CreateFromStream");
  return nullptr;
}

int ZylWoxDEDTrajectory::Stream(ZylMathStream& ioStream) const try {
  const DepositionCode code = CodeOf(GetTrajectoryType());
  // The reader picks the class from the code alone: 0 and 1 give a 3X, 2 and 3 a 5X. A 5X
  // trajectory typed as 3-axis would have code 1 and come back as the wrong class, so it is
  // refused here, before anything is written.
  const bool codeFitsClass = (code >= k4AxisCode) == (GetAsTrajectory5X() != nullptr);
  if (NbIntervals() == 0 || !codeFitsClass) return kInvalidTrajectory;
  if (const int error = ZylWoxTrajectory::Stream(ioStream)) return error;
  ioStream.WriteUChar(code);
  return StreamPath(ioStream);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory::Stream");
}

int ZylWoxDEDTrajectory::UnStream(ZylMathStream& ioStream) try {
  const int nbIntervals = ReadNbIntervals(ioStream);
  // Stream refuses an empty trajectory too. A negative count goes on to UnStreamPath, which
  // answers kFailure.
  return nbIntervals == 0 ? kInvalidTrajectory : UnStreamPath(ioStream, nbIntervals);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory::UnStream");
}

ZylWoxDEDTrajectory* ZylWoxDEDTrajectory::CreateFromStream(ZylMathStream& ioStream) try {
  const unsigned char code = ReadByte(ioStream);
  switch (code) {
    case k25AxisCode:
      return ZylWoxDEDTrajectory3X::CreateFromStream(ioStream, Move25Axis);
    case k3AxisCode:
      return ZylWoxDEDTrajectory3X::CreateFromStream(ioStream, Move3Axis);
    case k4AxisCode:
      return ZylWoxDEDTrajectory5X::CreateFromStream(ioStream, Move4Axis);
    case k5AxisCode:
      return ZylWoxDEDTrajectory5X::CreateFromStream(ioStream, Move5Axis);
    default:
      return nullptr;
  }
} catch (...) {
  ReportCurrentException("ZylWoxDEDTrajectory::CreateFromStream");
  return nullptr;
}

int ZylWoxDEDTrajectory3X::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylWoxDEDTrajectory::Stream(ioStream)) return error;
  return WriteInitialAxis(ioStream, m_InitialAxis);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory3X::Stream");
}

int ZylWoxDEDTrajectory3X::UnStream(ZylMathStream& ioStream) try {
  // Any error of the base part ends the reading, even numbers that are not finite. The rest of the
  // record then stays unread, unlike with machining records.
  if (const int error = ZylWoxDEDTrajectory::UnStream(ioStream)) return error;
  return ReadInitialAxis(ioStream, m_InitialAxis);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory3X::UnStream");
}

ZylWoxDEDTrajectory3X* ZylWoxDEDTrajectory3X::CreateFromStream(ZylMathStream& ioStream, MoveType iType) {
  auto trajectory = ReadNew<ZylWoxDEDTrajectory3X>(ioStream);
  // Only the 2.5-axis type has to be set; with the 3-axis code the trajectory keeps the type it
  // has after reading.
  if (trajectory && iType == Move25Axis) trajectory->SetTrajectoryType(iType);
  return trajectory.detach();
}

int ZylWoxDEDTrajectory5X::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylWoxDEDTrajectory::Stream(ioStream)) return error;
  return WriteGrid(ioStream, m_Axes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory5X::Stream");
}

int ZylWoxDEDTrajectory5X::UnStream(ZylMathStream& ioStream) try {
  if (const int error = ZylWoxDEDTrajectory::UnStream(ioStream)) return error;
  // The path must be read before the axes, because its number of points tells how many axes to
  // expect.
  return ReadGrid(ioStream, GetNbPoints(), m_Axes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDTrajectory5X::UnStream");
}

ZylWoxDEDTrajectory5X* ZylWoxDEDTrajectory5X::CreateFromStream(ZylMathStream& ioStream, MoveType iType) {
  auto trajectory = ReadNew<ZylWoxDEDTrajectory5X>(ioStream);
  // Codes 2 and 3 share this class and the same record layout, so the 4-axis case is marked only
  // after the reading.
  if (trajectory && iType == Move4Axis) trajectory->SetAs4X();
  return trajectory.detach();
}

int ZylWoxPowderBedTrajectory::Stream(ZylMathStream& ioStream) const try {
  // Both checks come before the base class writes its header, so a trajectory refused by them
  // leaves nothing in the stream.
  if (!IsPowderBedType(m_Type)) return kInvalidTrajectory;
  if (!IsFinite(m_Plane)) return kNotSupported;
  if (const int error = ZylWoxTrajectory::Stream(ioStream)) return error;
  ioStream.WriteUChar(static_cast<unsigned char>(m_Type));
  ioStream.WritePlane(m_Plane);
  ioStream.WriteULong(static_cast<std::uint32_t>(m_Points.size()), "NbPoints");
  if (const int error = WriteCoordinateArrays(ioStream, m_Points)) return error;

  // The indices are stored only if there is one for each interval. Otherwise the count is 0 and no
  // index follows it.
  const auto nbIndices = static_cast<std::uint32_t>(HasIndexPerInterval() ? m_CuttingIndices.size() : 0);
  ioStream.WriteULong(nbIndices);
  ioStream.WriteULong(m_CuttingIndices.data(), nbIndices);
  ioStream.WriteLong(m_LayerID);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxPowderBedTrajectory::Stream");
}

ZylWoxPowderBedTrajectory* ZylWoxPowderBedTrajectory::CreateFromStream(ZylMathStream& ioStream, unsigned char) try {
  const unsigned char type = ReadByte(ioStream);
  // The byte is checked before the cast below, so no value outside the range becomes a
  // PBTrajectoryType.
  if (!IsPowderBedType(type)) return nullptr;
  ZylMathPlane plane;
  ioStream.ReadPlane(plane);
  if (!IsFinite(plane)) return nullptr;

  auto trajectory = MakeRef<ZylWoxPowderBedTrajectory>(plane, static_cast<PBTrajectoryType>(type));
  const std::uint32_t nbPoints = ReadUnsigned(ioStream, "NbPoints");
  if (ReadCoordinateArrays(ioStream, nbPoints, trajectory->m_Points) != kSuccess) return nullptr;
  const std::uint32_t nbIndices = ReadUnsigned(ioStream);
  // The number of intervals can be asked for only now that the type and the points are in place.
  // The list is either absent or complete: with 5 intervals, a count of 0 or 5 is accepted and 3
  // gives null.
  if (nbIndices != 0 && nbIndices != static_cast<std::uint32_t>(trajectory->GetNbIntervals())) return nullptr;
  trajectory->m_CuttingIndices.resize(nbIndices);
  ioStream.ReadULong(trajectory->m_CuttingIndices.data(), nbIndices);
  ioStream.ReadLong(trajectory->m_LayerID);
  return trajectory.detach();
} catch (...) {
  ReportCurrentException("ZylWoxPowderBedTrajectory::CreateFromStream");
  return nullptr;
}
