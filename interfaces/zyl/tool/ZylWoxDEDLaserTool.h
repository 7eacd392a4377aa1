#pragma once

#include <cstddef>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathBox2D.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tool/ZylWoxTool.h>

/// A directed-energy laser, described by the section of its bead: x runs across the track and y along the tool axis.
class ZYL_API ZylWoxDEDLaserTool : public ZylWoxTool {
 public:
  int Stream(ZylMathStream& ioStream) const override;
  int UnStream(ZylMathStream& ioStream) override;
  double GetHeigh() const override;
  /// Holds the section however it is turned about the axis, with a margin.
  ZylMathBox GetBoundingBox() const override;
  KindOfTool GetKindOfTool() const override { return kDEDLaser; }

  void AddPoint(const ZylMathPoint2D& iPoint);
  std::size_t GetNbPoints() const { return m_Points.size(); }
  const std::vector<ZylMathPoint2D>& GetPoints() const { return m_Points; }
  auto begin() const { return m_Points.begin(); }
  auto end() const { return m_Points.end(); }

  /// `kInvalidTool` unless the section is a convex, counter-clockwise polygon that never stays on a point.
  ZylQevErrorTypes CheckTool() const;

 private:
  std::vector<ZylMathPoint2D> m_Points;
  ZylMathBox2D m_Box;
};
