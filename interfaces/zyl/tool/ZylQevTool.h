#pragma once

#include <cstdint>
#include <iosfwd>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylUnicodeString.h>
#include <zyl/tool/ZylJuvTool.h>

class ZylIPolyMesh;
class ZylQevAnalyticalTool;
class ZylQevPolyhedralTool;

/// A cutter or a machine head: a revolved profile or a set of meshes.
class ZYL_API ZylQevTool : public ZylJuvTool {
 public:
  enum KindOfTool : std::int32_t { kPolyhedral, kAnalytical };

  /// No tool of this library has anything to report about its shape.
  struct ToolShapeAnalysis {};

  ManufacturingMode GetManufacturingMode() const override { return kMachining; }
  int Stream(ZylMathStream& /*ioStream*/) const override { return 0; }
  int UnStream(ZylMathStream& /*ioStream*/) override { return 0; }
  double GetHeigh() const override { return 0; }
  ZylMathBox GetBoundingBox() const override { return {}; }

  /// This tool, borrowed, or null when it is of the other kind.
  virtual ZylQevAnalyticalTool* GetAsAnalyticalTool() { return nullptr; }
  virtual ZylQevPolyhedralTool* GetAsPolyhedralTool() { return nullptr; }

  /// A box that holds the tool. Only analytical tools offer one.
  virtual ZylQevErrorTypes GetOBBInToolFrame(ZylMathOBB& /*oOBB*/) { return zyl::kNotSupported; }

  /// Shape analysis and tangency checks are for a host's own tools: ours accept the calls and check nothing.
  virtual int AnalyseToolShape(ToolShapeAnalysis& /*oAnalysis*/) const { return 0; }
  virtual void SetToolForTangencyCheck(double /*iTolerance*/) {}
  virtual int CheckProfileElemTangency() const { return 0; }

  /// The user's identifier of a polyhedral tool's part, counted from 1. Answers -1 when there is no such part.
  virtual int GetAssociatedTagFromToolPartID(unsigned /*iPartID*/, unsigned& /*oTag*/) const { return 0; }
  /// Describes the tool on the stream, which may be null.
  virtual void Dump(std::ostream* /*ioStream*/) const {}
  virtual ZylQevErrorTypes ToExecFile(const ZylUnicodeString& /*iPath*/) const { return zyl::kNotSupported; }

  KindOfTool GetKindOfTool() const { return m_Kind; }

  /// The colour of the faces that the tool leaves in the stock.
  const ZylQevTypes::Color& GetInkColor() const { return m_InkColor; }
  void SetInkColor(const ZylQevTypes::Color& iColor) { m_InkColor = iColor; }

  /// Deprecated: these only print a line. Build a `ZylQevAnalyticalTool` or a `ZylQevPolyhedralTool`.
  void AddLineElem(const ZylMathPoint2D& iEnd);
  void AddArcElem(const ZylMathPoint2D& iCenter, double iAngle);
  void SetToolMesh(ZylIPolyMesh* iMesh);
  void SetShankMesh(ZylIPolyMesh* iMesh);

 protected:
  explicit ZylQevTool(KindOfTool iKind) : m_Kind(iKind) {}

 private:
  ZylQevTypes::Color m_InkColor{0, 0, 0, 0};
  KindOfTool m_Kind;
};

/// Deprecated: these print a line and answer null.
ZYL_API ZylQevTool* ZylCreateQevTool();
ZYL_API ZylQevTool* ZylCreateQevTool(const ZylMathPoint2D& iStart);
ZYL_API ZylQevTool* ZylCreateQevTool(const ZylMathPoint2D& iStart, double iRadius);
