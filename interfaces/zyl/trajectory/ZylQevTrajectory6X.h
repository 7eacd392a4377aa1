#pragma once

#include <vector>

#include <zyl/trajectory/ZylQevTrajectory5X.h>

/// A 5-axis trajectory with a second vector at each point, which fixes the tool's turn about its axis.
class ZYL_API ZylQevTrajectory6X : public ZylQevTrajectory5X {
 public:
  ZylQevTrajectory6X() = default;
  ZylQevTrajectory6X(const std::vector<ZylMathPoint>& iPoints, const std::vector<ZylMathVector>& iAxes,
                     const std::vector<ZylMathVector>& iSecondVectors, unsigned char iDuplicated);
  /// The same moves; each second vector is the cross product of the axis with +x.
  explicit ZylQevTrajectory6X(const ZylQevTrajectory3X& iSource);
  explicit ZylQevTrajectory6X(const ZylQevTrajectory5X& iSource);

  /// Reads a record from its version on: a new trajectory that the caller releases, or null.
  static ZylQevTrajectory6X* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  void Reverse() override;
  int Stream(ZylMathStream& ioStream) const override;
  MoveType GetTrajectoryType() const override { return Move6Axis; }
  ZylUnicodeString GetTrajectoryTypeAsString() const override { return "Move6Axis"; }
  const ZylQevTrajectory6X* GetAsTrajectory6X() const override { return this; }
  const ZylMathVector* GetAllVector2() const override { return m_SecondVectors.data(); }
  int UnStream(ZylMathStream& ioStream) override;

 private:
  zyl::Ref<ZylQevTrajectory5X> CopyPoses(const zyl::PartRange& iRange) const override;

  std::vector<ZylMathVector> m_SecondVectors;
};
