/*
 * Writes and reads the records of machining trajectories, including those of older versions. After
 * the common header come the move code, the version, the path and the motion flags, then the
 * initial axis of a 3X, or the axes of a 5X, which a 6X follows with its second vectors.
 * CreateFromStream reads the code and picks the class; the version is left for UnStream. Numbers
 * that are not finite don't stop the reading: the remaining parts are still read, and
 * kNotSupported is answered at the end.
 */
#include <cstddef>
#include <utility>
#include <vector>

#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>

#include "geometry/Boundary.h"
#include "stream/Fields.h"
#include "stream/Grids.h"
#include "trajectory/Records.h"

using namespace zyl;

namespace {

// These are thresholds for the reader. Version 0 has a start index and a chain of points without a
// count of its own, version 1 adds the point count, and from version 2 there is a motion flag for
// each interval instead of a single one.
constexpr unsigned char kVersionWithPointCount = 1;
constexpr unsigned char kVersionWithMotionFlags = 2;
constexpr unsigned char kCurrentVersion = 4;

/// The code tells the reader the class, so a 3-axis trajectory never has that of another.
unsigned char MoveCode(const ZylQevTrajectory& trajectory) {
  const ZylJuvTrajectory::MoveType type = trajectory.GetTrajectoryType();
  // The 2.5-axis type is kept because the reader makes a 3X of it as well. A 3X trajectory with
  // any other type, such as Move5Axis, is written as Move3Axis.
  const bool isPlain3Axis = trajectory.GetAsTrajectory3X() && type != ZylJuvTrajectory::Move25Axis;
  return static_cast<unsigned char>(isPlain3Axis ? ZylJuvTrajectory::Move3Axis : type);
}

}  // namespace

int ZylQevTrajectory::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylJuvTrajectory::Stream(ioStream)) return error;
  ioStream.WriteUChar(MoveCode(*this));
  ioStream.WriteUChar(kCurrentVersion, "Version");
  if (const int error = StreamPath(ioStream)) return error;
  // The flags are written without a count of their own; the reader takes NbIntervals() of them.
  for (int i = 0; i < NbIntervals(); ++i) {
    ioStream.WriteBoolean(GetMotionModeForInterval(static_cast<unsigned>(i)) == kFastMotion);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory::Stream");
}

ZylQevTrajectory* ZylQevTrajectory::CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte) try {
  const unsigned char code = ReadByte(ioStream);
  switch (code) {
    case Move3Axis:
    case Move25Axis:
      return ZylQevTrajectory3X::CreateFromStream(ioStream, iLeadingByte, static_cast<MoveType>(code));
    case Move5Axis:
      return ZylQevTrajectory5X::CreateFromStream(ioStream, iLeadingByte);
    case Move6Axis:
      return ZylQevTrajectory6X::CreateFromStream(ioStream, iLeadingByte);
    default:
      return nullptr;
  }
} catch (...) {
  ReportCurrentException("ZylQevTrajectory::CreateFromStream");
  return nullptr;
}

int ZylQevTrajectory::UnStream(ZylMathStream& ioStream) { return UnStreamV(ioStream, ReadByte(ioStream, "Version")); }

int ZylQevTrajectory::UnStreamV(ZylMathStream& ioStream, unsigned char iVersion) {
  // Drops what the trajectory held before, since the record brings no such values.
  m_Floats.values.clear();
  // A count of 0 is only reported here and the reading goes on, while deposition records refuse
  // it.
  const int nbIntervals = ReadNbIntervals(ioStream);
  const int error = iVersion >= kVersionWithPointCount ? UnStreamPath(ioStream, nbIntervals)
                                                       : UnStreamChainedPath(ioStream, nbIntervals);
  // The flags come right after the path, so they are also read when the path merely had numbers
  // that are not finite. After any other error the interval count can't be relied on, and reading
  // stops.
  if (!error || error == kNotSupported) UnStreamMotion(ioStream, iVersion);
  return error;
}

namespace {

/// Reads the part of a record that a class adds, also after a number of the base's part that is not finite, so that
/// the reader stays in step with the record. Answers the first failure; a part that could not be read is one even
/// then, since a trajectory that an old file leaves with numbers that are not finite is kept and must be whole.
template <class Read>
int ReadOnAfterBadNumbers(int baseResult, const Read& read) {
  // For example, kNotSupported from the base and kSuccess from the read give kNotSupported, while
  // kNotSupported followed by kFailure gives kFailure. If the base answered kFailure, the read
  // isn't called at all.
  if (baseResult && baseResult != kNotSupported) return baseResult;
  const int result = read();
  if (result && result != kNotSupported) return result;
  return baseResult ? baseResult : result;
}

}  // namespace

void ZylQevTrajectory::UnStreamMotion(ZylMathStream& ioStream, unsigned char iVersion) {
  // The path must have been read by now, as it sets the number of intervals. All flags start at 0.
  std::vector<unsigned char> flags(static_cast<std::size_t>(NbIntervals()));
  // An old record has one flag for the whole trajectory, so the list gets a 0 for each interval
  // and the flag is applied through SetFastMoveMode.
  if (iVersion < kVersionWithMotionFlags) {
    m_FastFlags = std::move(flags);
    SetFastMoveMode(ReadFlag(ioStream, "HasFastArray"));
    return;
  }
  for (unsigned char& flag : flags) flag = ReadFlag(ioStream);
  SetFastFlags(std::move(flags));
  // The mode is not stored, yet the parts of 5- and 6-axis trajectories take their flags from it.
  m_FastMoveMode = m_MotionMode == kFastMotion;
}

int ZylQevTrajectory3X::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylQevTrajectory::Stream(ioStream)) return error;
  return WriteInitialAxis(ioStream, m_InitialAxis);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory3X::Stream");
}

int ZylQevTrajectory3X::UnStream(ZylMathStream& ioStream) try {
  // The base part is an argument, so it is read in full before the lambda reads the axis that
  // follows it.
  return ReadOnAfterBadNumbers(ZylQevTrajectory::UnStream(ioStream),
                               [&] { return ReadInitialAxis(ioStream, m_InitialAxis); });
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory3X::UnStream");
}

ZylQevTrajectory3X* ZylQevTrajectory3X::CreateFromStream(ZylMathStream& ioStream, unsigned char, MoveType iType) {
  auto trajectory = ReadNew<ZylQevTrajectory3X>(ioStream);
  if (trajectory && iType == Move25Axis) trajectory->SetTrajectoryType(iType);
  return trajectory.detach();
}

int ZylQevTrajectory5X::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylQevTrajectory::Stream(ioStream)) return error;
  return WriteGrid(ioStream, m_Axes);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory5X::Stream");
}

int ZylQevTrajectory5X::UnStream(ZylMathStream& ioStream) try {
  // The lambda asks for GetNbPoints() only when it runs, thus after the path has set it.
  return ReadOnAfterBadNumbers(ZylQevTrajectory::UnStream(ioStream),
                               [&] { return ReadGrid(ioStream, GetNbPoints(), m_Axes); });
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory5X::UnStream");
}

ZylQevTrajectory5X* ZylQevTrajectory5X::CreateFromStream(ZylMathStream& ioStream, unsigned char) {
  return ReadNew<ZylQevTrajectory5X>(ioStream).detach();
}

int ZylQevTrajectory6X::Stream(ZylMathStream& ioStream) const try {
  if (const int error = ZylQevTrajectory5X::Stream(ioStream)) return error;
  return WriteGrid(ioStream, m_SecondVectors);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory6X::Stream");
}

int ZylQevTrajectory6X::UnStream(ZylMathStream& ioStream) try {
  // The rule nests: the 5X part applies it to path and axes, and this call to the second vectors.
  // A path with a bad number therefore still has both grids read after it.
  return ReadOnAfterBadNumbers(ZylQevTrajectory5X::UnStream(ioStream),
                               [&] { return ReadGrid(ioStream, GetNbPoints(), m_SecondVectors); });
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevTrajectory6X::UnStream");
}

ZylQevTrajectory6X* ZylQevTrajectory6X::CreateFromStream(ZylMathStream& ioStream, unsigned char) {
  return ReadNew<ZylQevTrajectory6X>(ioStream).detach();
}
