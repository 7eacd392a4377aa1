#pragma once

#include <vector>

#include <zyl/trajectory/ZylQevTrajectory.h>

/// A machining trajectory along which the tool keeps one axis.
class ZYL_API ZylQevTrajectory3X : public ZylQevTrajectory {
 public:
  /// No point, and a zero axis.
  ZylQevTrajectory3X();
  /// Cutting moves with the axis +z. `iDuplicated` chooses the layout of the points.
  ZylQevTrajectory3X(const std::vector<ZylMathPoint>& iPoints, unsigned char iDuplicated);
  /// The same from `iNbIntervals` + 1 chained points.
  ZylQevTrajectory3X(const ZylMathPoint* iPoints, int iNbIntervals);

  /// Reads a record from its version on: a new trajectory that the caller releases, or null.
  static ZylQevTrajectory3X* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte, MoveType iType);

  int Stream(ZylMathStream& ioStream) const override;
  ZylUnicodeString GetTrajectoryTypeAsString() const override;
  const ZylQevTrajectory3X* GetAsTrajectory3X() const override { return this; }
  void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const override;
  const ZylMathVector* GetAllAxis() const override { return nullptr; }
  const ZylMathVector* GetAllVector2() const override { return nullptr; }
  void GetInitialAxis(ZylMathVector& oAxis) const override { oAxis = m_InitialAxis; }
  ZylUnicodeString Dump() const override { return DescribeIntervals(); }
  /// The part keeps the cutting index and the motion flag of each interval.
  ZylQevTrajectory* Extract(int iFirst, int iLast, bool iReverse) const override;
  int UnStream(ZylMathStream& ioStream) override;

  void SetInitialAxis(const ZylMathVector& iAxis) { m_InitialAxis = iAxis; }

 private:
  ZylMathVector m_InitialAxis;
};
