#pragma once

#include <ostream>
#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/tool/ZylQevPolyhedralTool.h>

/// The polyhedral tool, with its measures.
class ZYL_API ZylQevPolyhedralToolImpl : public ZylQevPolyhedralTool {
 public:
  /// Fails for a tool of more than 255 parts.
  int Stream(ZylMathStream& ioStream) const override;
  int UnStream(ZylMathStream& ioStream) override;
  double GetHeigh() const override;
  ZylMathBox GetBoundingBox() const override;
  ZylQevPolyhedralTool* GetAsPolyhedralTool() override { return this; }
  int GetAssociatedTagFromToolPartID(unsigned iPartID, unsigned& oTag) const override;
  void Dump(std::ostream* ioStream) const override;
  ZylQevPolyhedralToolImpl* GetImpl() override { return this; }
  int AddToolPart(const ToolPartMesh& iToolPart) override;
  ToolPartMesh GetToolPart(unsigned iIndex) const override;
  int GetNbToolPart() const override { return static_cast<int>(m_Parts.size()); }

  /// The tool lies within `oRadius` of the axis between the two heights. Without parts: 1e20, -1e20 and 0.
  ZylQevErrorTypes ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius) const;
  /// Meshes have no curvature to measure: always 1e20 and 0.
  ZylQevErrorTypes GetMinRadiusAndMaxConvexAngle(double& oRadius, double& oAngle) const;

 private:
  bool HasPart(unsigned iIndex) const { return iIndex >= 1 && iIndex <= m_Parts.size(); }

  /// Every part has a mesh.
  std::vector<ToolPartMesh> m_Parts;
};
