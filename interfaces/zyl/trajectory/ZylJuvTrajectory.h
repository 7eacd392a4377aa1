#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevBase.h>
#include <zyl/platform/system/Export.h>

class ZylMathStream;

/// The path of one tool, cut into intervals: an interval is one move, and its cutting index is the number that a
/// scenario gives to that move.
class ZYL_API ZylJuvTrajectory : public ZylQevBase {
 public:
  enum MoveType : std::int32_t {
    Move3Axis = 0,
    Move5Axis = 1,
    Move6Axis = 2,
    Move25Axis = 3,  ///< Three axes, with every move perpendicular to the tool axis.
    Move4Axis = 4,
    kMoveVertical = 5,
    kMoveUnset = 666,
  };
  enum ManufacturingMode : std::int32_t { kMachining = 0, kAdditive = 1 };

  /// Reads what `Stream` wrote: a new trajectory that the caller releases, or null for a record that is not valid.
  static ZylJuvTrajectory* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  virtual ManufacturingMode GetManufacturingMode() const = 0;
  virtual int GetNbIntervals() const = 0;
  /// One index for each interval, or null while none are set.
  virtual const unsigned* GetAllCuttingIndices() const = 0;
  /// The part between two positions (0 is the start, `GetNbIntervals()` the end) as a new trajectory that the caller
  /// releases. Null when the range leaves the trajectory or runs in a direction that the class does not offer.
  virtual ZylJuvTrajectory* ExtractPart(int iFirst, int iLast, bool iReverse) const = 0;
  /// Takes one index for each interval, or a single one from which they count up. Answers 1 for a null array, and 21
  /// for any other count or when there is no interval.
  virtual int SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) = 0;
  virtual void Reverse() = 0;
  /// Answers 0, 2 for a number that is not finite, 41 for a trajectory that could not be read back, and 666 for a
  /// stream without implementation.
  virtual int Stream(ZylMathStream& ioStream) const;
  virtual MoveType GetTrajectoryType() const { return m_MoveType; }
  virtual void SetTrajectoryType(MoveType iType) { m_MoveType = iType; }

 protected:
  explicit ZylJuvTrajectory(MoveType iType = kMoveUnset) : m_MoveType(iType) {}

 private:
  MoveType m_MoveType;
};
