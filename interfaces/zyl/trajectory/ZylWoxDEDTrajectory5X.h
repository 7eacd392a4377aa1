#pragma once

#include <vector>

#include <zyl/trajectory/ZylWoxDEDTrajectory.h>

/// A deposition path with a laser axis at each point. Its move type is `Move5Axis` or `Move4Axis`.
class ZYL_API ZylWoxDEDTrajectory5X : public ZylWoxDEDTrajectory {
 public:
  ZylWoxDEDTrajectory5X();
  /// `iDuplicated` chooses the layout of the points; a single point gives one interval without length. Too short a list
  /// of axes repeats its last one.
  ZylWoxDEDTrajectory5X(const std::vector<ZylMathPoint>& iPoints, const std::vector<ZylMathVector>& iAxes,
                        unsigned char iDuplicated);
  /// The same moves, with the one axis at every point.
  explicit ZylWoxDEDTrajectory5X(const ZylWoxDEDTrajectory3X& iSource);

  /// Reads a record from its number of intervals on: a new trajectory that the caller releases, or null.
  static ZylWoxDEDTrajectory5X* CreateFromStream(ZylMathStream& ioStream, MoveType iType);

  void Reverse() override;
  int Stream(ZylMathStream& ioStream) const override;
  const ZylWoxDEDTrajectory5X* GetAsTrajectory5X() const override { return this; }
  const ZylMathVector* GetAllAxis() const override { return m_Axes.data(); }
  void GetInitialAxis(ZylMathVector& oAxis) const override;
  int UnStream(ZylMathStream& ioStream) override;
  void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const override;
  /// The part's cutting indices count up.
  ZylWoxDEDTrajectory* Extract(int iFirst, int iLast) const override;

  void SetAs4X() { SetTrajectoryType(Move4Axis); }

 private:
  std::vector<ZylMathVector> m_Axes;
};
