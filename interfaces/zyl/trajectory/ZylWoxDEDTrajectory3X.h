#pragma once

#include <vector>

#include <zyl/trajectory/ZylWoxDEDTrajectory.h>

/// A deposition path along which the laser keeps one axis. Its move type is `Move3Axis` or `Move25Axis`.
class ZYL_API ZylWoxDEDTrajectory3X : public ZylWoxDEDTrajectory {
 public:
  /// No point, and a zero axis.
  ZylWoxDEDTrajectory3X();
  /// The axis is +z. `iDuplicated` chooses the layout of the points; a single point gives one interval without length.
  ZylWoxDEDTrajectory3X(const std::vector<ZylMathPoint>& iPoints, unsigned char iDuplicated);

  /// Reads a record from its number of intervals on: a new trajectory that the caller releases, or null.
  static ZylWoxDEDTrajectory3X* CreateFromStream(ZylMathStream& ioStream, MoveType iType);

  int Stream(ZylMathStream& ioStream) const override;
  const ZylWoxDEDTrajectory3X* GetAsTrajectory3X() const override { return this; }
  const ZylMathVector* GetAllAxis() const override { return nullptr; }
  void GetInitialAxis(ZylMathVector& oAxis) const override { oAxis = m_InitialAxis; }
  int UnStream(ZylMathStream& ioStream) override;
  void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const override;
  /// The part keeps the cutting index of each interval.
  ZylWoxDEDTrajectory* Extract(int iFirst, int iLast) const override;

  void SetInitialAxis(const ZylMathVector& iAxis) { m_InitialAxis = iAxis; }

 private:
  ZylMathVector m_InitialAxis;
};
