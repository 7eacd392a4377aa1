/*
 * Keeps one radius and two heights along z, and works out the height and the box from them on each
 * call, so no derived value can go stale.
 */
#pragma once

#include <utility>

#include <zyl/platform/system/Export.h>
#include <zyl/tool/ZylWoxTool.h>

/// A powder-bed laser: a round spot that melts between two heights of a layer.
class ZYL_API ZylWoxPBLaserTool : public ZylWoxTool {
 public:
  ZylWoxPBLaserTool() = default;
  ZylWoxPBLaserTool(double iRadius, double iMin, double iMax) : m_Radius(iRadius), m_Min(iMin), m_Max(iMax) {}

  int Stream(ZylMathStream& ioStream) const override;
  int UnStream(ZylMathStream& ioStream) override;
  double GetHeigh() const override { return m_Max - m_Min; }
  // Radius 2 with heights -1 and 3 gives corners (-2, -2, -1) and (2, 2, 3).
  ZylMathBox GetBoundingBox() const override { return {{-m_Radius, -m_Radius, m_Min}, {m_Radius, m_Radius, m_Max}}; }
  KindOfTool GetKindOfTool() const override { return kPowderBedLaser; }

  double GetLaserRadius() const { return m_Radius; }
  std::pair<double, double> GetMinMax() const { return {m_Min, m_Max}; }

 private:
  // While all three are zero, the box is just the origin.
  double m_Radius = 0;
  double m_Min = 0;
  double m_Max = 0;
};
