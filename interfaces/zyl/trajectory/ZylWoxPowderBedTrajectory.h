#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathPlane.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/trajectory/ZylWoxTrajectory.h>

/// Laser passes over one layer of a powder bed, as points in the layer's plane. They are never swept into a stock.
class ZYL_API ZylWoxPowderBedTrajectory : public ZylWoxTrajectory {
 public:
  enum PBTrajectoryType : std::int32_t {
    kChainedPoints = 0,  ///< Interval i runs from point i to point i + 1.
    kPointPairs = 1,     ///< Interval i runs from point 2 i to point 2 i + 1.
    kSinglePoints = 2,   ///< Interval i stays at point i.
  };

  ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType);
  ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType,
                            const std::vector<ZylMathPoint2D>& iPoints, int iLayerID);
  ZylWoxPowderBedTrajectory(const ZylMathPlane& iPlane, PBTrajectoryType iType,
                            const std::vector<ZylMathPoint2D>& iPoints, const std::vector<unsigned>& iIndices,
                            int iLayerID);

  /// Reads a record from its kind of points on: a new trajectory that the caller releases, or null.
  static ZylWoxPowderBedTrajectory* CreateFromStream(ZylMathStream& ioStream, unsigned char iLeadingByte = 0);

  int GetNbIntervals() const override;
  const unsigned* GetAllCuttingIndices() const override;
  /// `iFirst` is never above `iLast`: with `iReverse` the part is cut forwards and then reversed.
  ZylJuvTrajectory* ExtractPart(int iFirst, int iLast, bool iReverse) const override;
  /// A refusal changes nothing.
  int SetCuttingIndexPerInterval(const unsigned* iIndices, int iNb) override;
  /// The points and the cutting indices change their order. A last point that lacks its pair stays last.
  void Reverse() override;
  int Stream(ZylMathStream& ioStream) const override;
  AdditiveType GetAdditiveType() const override { return kPowderBed; }

  void AddPoint(const ZylMathPoint2D& iPoint) { m_Points.push_back(iPoint); }
  /// Answers false, with an error line and the points unchanged, for a point that does not exist.
  bool SetPoint(const ZylMathPoint2D& iPoint, std::size_t iIndex);
  const std::vector<ZylMathPoint2D>& GetPoints() const { return m_Points; }
  const ZylMathPlane& GetPlane() const { return m_Plane; }
  int GetLayerID() const { return m_LayerID; }
  void SetLayerID(int iLayerID) { m_LayerID = iLayerID; }
  PBTrajectoryType GetPowderBedTrajectoryType() const { return m_Type; }
  /// Answers 8 for an interval that does not exist.
  ZylQevErrorTypes GetElementaryInterval(int iInterval, ZylMathPoint2D& oStart, ZylMathPoint2D& oEnd) const;

 private:
  bool HasIndexPerInterval() const;

  std::vector<ZylMathPoint2D> m_Points;
  std::vector<unsigned> m_CuttingIndices;
  ZylMathPlane m_Plane;
  int m_LayerID;
  PBTrajectoryType m_Type;
};
