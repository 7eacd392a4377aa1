#pragma once

#include <vector>

#include <zyl/platform/system/ZylUnicodeString.h>
#include <zyl/trajectory/ToolPath.h>
#include <zyl/trajectory/ZylWoxTrajectory.h>

class ZylWoxDEDTrajectory3X;
class ZylWoxDEDTrajectory5X;

/// A path of directed-energy deposition. Every interval deposits.
class ZYL_API ZylWoxDEDTrajectory : public ZylWoxTrajectory, public zyl::ToolPath {
 public:
  /// Reads a record from its move code on: a new trajectory that the caller releases, or null.
  static ZylWoxDEDTrajectory* CreateFromStream(ZylMathStream& ioStream);

  int GetNbIntervals() const override { return NbIntervals(); }
  const unsigned* GetAllCuttingIndices() const override { return CuttingIndices(); }
  /// Parts always run forwards: `iReverse` is ignored, and `iFirst` above `iLast` answers null.
  ZylJuvTrajectory* ExtractPart(int iFirst, int iLast, bool iReverse) const override;
  /// A wrong count leaves the trajectory without indices.
  int SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) override;
  /// The points and their axes change their order; the cutting indices do not.
  void Reverse() override { ReversePoints(); }
  /// Answers 41 for a trajectory without intervals, or whose move type belongs to the other class.
  int Stream(ZylMathStream& ioStream) const override;
  AdditiveType GetAdditiveType() const override { return kDirectedEnergy; }

  virtual ZylUnicodeString GetTrajectoryTypeAsString() const;
  virtual const ZylWoxDEDTrajectory3X* GetAsTrajectory3X() const { return nullptr; }
  virtual const ZylWoxDEDTrajectory5X* GetAsTrajectory5X() const { return nullptr; }
  virtual const ZylMathPoint* GetAllPoints() const { return GetPoints().data(); }
  /// One tool axis for each point; null for three axes.
  virtual const ZylMathVector* GetAllAxis() const = 0;
  /// Leaves `oAxis` untouched when there is none.
  virtual void GetInitialAxis(ZylMathVector& oAxis) const = 0;
  /// Reads a record from its number of intervals on. Answers 0, 1 for counts that disagree, 2 for a number that is not
  /// finite and 41 when there is no interval. A stream that ends too soon answers 1. After a failure it is only fit to
  /// be released.
  virtual int UnStream(ZylMathStream& ioStream);
  /// The point and, when `oAxis` is given, the tool axis there.
  virtual void GetPoint(int iIndex, ZylMathPoint& oPoint, ZylMathVector* oAxis = nullptr) const = 0;
  /// Equal positions give one interval without length. The time depends on the size of the part alone.
  virtual ZylWoxDEDTrajectory* Extract(int iFirst, int iLast) const = 0;

  using ToolPath::SetNbIntervalsAndCuttingIndices;
  using ToolPath::SetNbIntervalsAndStartCuttingIndex;

 protected:
  ZylWoxDEDTrajectory(MoveType iType, const std::vector<ZylMathPoint>& iPoints, bool iDuplicated);
};
