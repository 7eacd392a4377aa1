#pragma once

#include <vector>

#include <zyl/trajectory/ZylQevTrajectory.h>

/// A machining trajectory with a tool axis at each point.
class ZYL_API ZylQevTrajectory5X : public ZylQevTrajectory {
 public:
  ZylQevTrajectory5X();
  /// Cutting moves. `iDuplicated` chooses the layout of the points. Too short a list of axes repeats its last one.
  ZylQevTrajectory5X(const std::vector<ZylMathPoint>& iPoints, const std::vector<ZylMathVector>& iAxes,
                     unsigned char iDuplicated);
  /// The same from `iNbIntervals` + 1 chained points and axes.
  ZylQevTrajectory5X(const ZylMathPoint* iPoints, const ZylMathVector* iAxes, int iNbIntervals);
  /// The same moves, with the one axis at every point.
  explicit ZylQevTrajectory5X(const ZylQevTrajectory3X& iSource);

  /// Reads a record from its version on: a new trajectory that the caller releases, or null.
  static ZylQevTrajectory5X* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  void Reverse() override;
  int Stream(ZylMathStream& ioStream) const override;
  MoveType GetTrajectoryType() const override { return Move5Axis; }
  ZylUnicodeString GetTrajectoryTypeAsString() const override { return "Move5Axis"; }
  const ZylQevTrajectory5X* GetAsTrajectory5X() const override { return this; }
  void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const override;
  const ZylMathVector* GetAllAxis() const override { return m_Axes.data(); }
  const ZylMathVector* GetAllVector2() const override { return nullptr; }
  void GetInitialAxis(ZylMathVector& oAxis) const override;
  ZylUnicodeString Dump() const override { return DescribeIntervals(); }
  /// The part's cutting indices count up in either direction, and its moves are fast only when the whole trajectory was
  /// declared so.
  ZylQevTrajectory* Extract(int iFirst, int iLast, bool iReverse) const override;
  int UnStream(ZylMathStream& ioStream) override;

 protected:
  const std::vector<ZylMathVector>& Axes() const { return m_Axes; }
  /// A new trajectory of this class with the points and vectors of the range.
  virtual zyl::Ref<ZylQevTrajectory5X> CopyPoses(const zyl::PartRange& iRange) const;

 private:
  std::vector<ZylMathVector> m_Axes;
};
