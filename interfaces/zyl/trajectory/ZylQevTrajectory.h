#pragma once

#include <cstdint>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/ZylUnicodeString.h>
#include <zyl/trajectory/ToolPath.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

class ZylQevTrajectory3X;
class ZylQevTrajectory5X;
class ZylQevTrajectory6X;

/// A machining trajectory: a path whose intervals are each a cutting move or a fast one.
class ZYL_API ZylQevTrajectory : public ZylJuvTrajectory, public zyl::ToolPath {
 public:
  enum MotionMode : std::int32_t { kNoMotion = 0, kFastMotion = 1, kCuttingMotion = 2, kMixedMotion = 3 };

  /// Reads a record from its move code on: a new trajectory that the caller releases, or null.
  static ZylQevTrajectory* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  ManufacturingMode GetManufacturingMode() const override { return kMachining; }
  int GetNbIntervals() const override { return NbIntervals(); }
  const unsigned* GetAllCuttingIndices() const override { return CuttingIndices(); }
  ZylJuvTrajectory* ExtractPart(int iFirst, int iLast, bool iReverse) const override;
  /// A wrong count leaves the trajectory without indices.
  int SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) override;
  /// The points, their vectors and the motion flags change their order; the cutting indices do not.
  void Reverse() override;
  int Stream(ZylMathStream& ioStream) const override;

  virtual ZylUnicodeString GetTrajectoryTypeAsString() const = 0;
  virtual const ZylQevTrajectory3X* GetAsTrajectory3X() const { return nullptr; }
  virtual const ZylQevTrajectory5X* GetAsTrajectory5X() const { return nullptr; }
  virtual const ZylQevTrajectory6X* GetAsTrajectory6X() const { return nullptr; }
  virtual const ZylMathPoint* GetAllPoints() const { return GetPoints().data(); }
  /// The point and, when `oAxis` is given, the tool axis there. Both are left untouched, with an error line, for a
  /// point that does not exist.
  virtual void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const = 0;
  /// One tool axis for each point; null for three axes.
  virtual const ZylMathVector* GetAllAxis() const = 0;
  /// One vector for each point, which fixes the tool's turn about its axis; null for fewer than six axes.
  virtual const ZylMathVector* GetAllVector2() const = 0;
  /// Leaves `oAxis` untouched when there is none.
  virtual void GetInitialAxis(ZylMathVector& oAxis) const = 0;
  /// One line for each interval.
  virtual ZylUnicodeString Dump() const = 0;
  /// The part starts at `iFirst`, which lies above `iLast` when `iReverse` is set. Equal positions give one interval
  /// without length. The time depends on the size of the part alone.
  virtual ZylQevTrajectory* Extract(int iFirst, int iLast, bool iReverse) const = 0;
  /// For each point its coordinates, then its axis and its second vector where there is one per point. The first call
  /// fills a cache, so it must not run beside another.
  virtual const float* GetAllPointsAsFloat() const;
  /// Reads a record from its version on. Answers 0, 1 for counts that disagree and 2 for a number that is not finite.
  /// After a 2 the whole record has been read, with the numbers as they stand. A stream that ends too soon answers 1;
  /// after any failure but 2 the trajectory is only fit to be released.
  virtual int UnStream(ZylMathStream& ioStream);

  /// What all the intervals have in common, or `kMixedMotion`.
  MotionMode GetMotionMode() const { return m_MotionMode; }
  /// One flag for each interval, 0 for cutting and else fast; null when there is none.
  const unsigned char* GetMotionModePerIntervals() const { return m_FastFlags.empty() ? nullptr : m_FastFlags.data(); }
  /// `kNoMotion` for an interval that does not exist.
  MotionMode GetMotionModeForInterval(unsigned iInterval) const;
  /// Declares the whole trajectory fast, or cutting.
  void SetFastMoveMode(bool iFast);
  /// Answers 21 unless there is one flag for each interval.
  ZylQevErrorTypes SetMotionModePerIntervals(const unsigned char* iModes, int iNb);

  /// Replace the number of intervals and their indices, and make every move a cutting one; the points stay. With no
  /// interval they only drop the indices and the motion flags.
  void SetNbIntervalsAndCuttingIndices(unsigned iNb, const unsigned* iIndices);
  void SetNbIntervalsAndStartCuttingIndex(unsigned iNb, unsigned iStart);

 protected:
  ZylQevTrajectory(MoveType iType, std::vector<ZylMathPoint> iPoints, bool iDuplicated);

  /// The items of a caller's array that belong to the points of that many chained intervals.
  template <class Item>
  static std::vector<Item> CopyChained(const Item* iItems, int iNbIntervals) {
    if (!iItems || iNbIntervals < 0) return {};
    return std::vector<Item>(iItems, iItems + iNbIntervals + 1);
  }

  bool IsFastMoveMode() const { return m_FastMoveMode; }
  /// Gives the part the motion flags of the intervals that it covers.
  void CopyMotionFlags(const zyl::PartRange& iRange, ZylQevTrajectory& ioPart) const;
  /// The text of `Dump`, with the axes where there is one per point.
  ZylUnicodeString DescribeIntervals() const;
  int UnStreamV(ZylMathStream& ioStream, unsigned char iVersion);

 private:
  /// A copy starts empty, since it may belong to a class with other vectors.
  struct FloatCache {
    FloatCache() = default;
    FloatCache(const FloatCache&) {}
    FloatCache& operator=(const FloatCache&) = delete;

    std::vector<float> values;
  };

  void SetFastFlags(std::vector<unsigned char> iFlags);
  void UnStreamMotion(ZylMathStream& ioStream, unsigned char iVersion);

  bool m_FastMoveMode = false;
  MotionMode m_MotionMode = kCuttingMotion;
  std::vector<unsigned char> m_FastFlags;
  mutable FloatCache m_Floats;
};
