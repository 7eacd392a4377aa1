#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <zyl/platform/math/ZylMathBox2D.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylRawColl.h>
#include <zyl/tool/QevAnalyticalTool.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>

/// The analytical tool, with all that reads, rewrites and converts its profile. Types and conversions remember their
/// first answer and clean the profile, so threads may share a tool only after that.
class ZYL_API ZylQevAnalyticalToolImpl : public ZylQevAnalyticalTool {
 public:
  enum Topology : std::int32_t {
    kOpen,          ///< An end of the profile is off the axis.
    kClosedOnAxis,  ///< Both ends are on the axis.
    kClosedLoop,    ///< The profile comes back to its start, off the axis.
  };

  /// What counts as the cavity of a hollow tool.
  struct HandledHollowToolSpecification {
    bool refusesCuttingCeiling = false;
    /// The cavity goes on while the profile does not turn left; when false, while the profile descends.
    bool measuresTurns = true;
    bool hasOneSegmentOnly = true;
    bool reserved = true;
  };

  struct DataForAnalyticalConversion {
    /// How far a chord may stray from its arc. Cutting arcs also grow by this much.
    double chordalTolerance = 0.01;
    /// The clearance added around cutting parts.
    double extraRadius = 0.02;
    /// Segments to a full circle, in fixed mode.
    int nbFixedParallels = 20;
    /// When false no element counts as cutting.
    bool tellsCuttingApart = true;
    bool reserved = false;
    bool hasNoTorus = false;
    bool isFixedMode = false;
  };

  ZylQevAnalyticalToolImpl() = default;
  explicit ZylQevAnalyticalToolImpl(const ZylMathPoint2D& iStart);
  ZylQevAnalyticalToolImpl(const ZylMathPoint2D& iStart, double iBallRadius);

  /// A tool of its own with the same profile, box, colour and idea of a cavity, not yet cleaned or recognised.
  zyl::Ref<ZylQevAnalyticalToolImpl> Clone() const;

  int Stream(ZylMathStream& ioStream) const override;
  int UnStream(ZylMathStream& ioStream) override;
  double GetHeigh() const override;
  /// Holds the tool however it is turned about the axis, with a margin.
  ZylMathBox GetBoundingBox() const override;
  ZylQevAnalyticalTool* GetAsAnalyticalTool() override { return this; }
  ZylQevErrorTypes GetOBBInToolFrame(ZylMathOBB& oOBB) override;
  void Dump(std::ostream* ioStream) const override;
  ZylQevToolType GetToolType() const override;
  ZylUnicodeString GetToolTypeAsString() const override;
  bool IsConvex(bool& oIsFirstHorizontal, bool& oIsLastHorizontal) const override;
  ZylQevAnalyticalToolImpl* GetImpl() override { return this; }
  ZylQevErrorTypes GetMinTruncatedConeRadius(double& oRadius) const override;
  void AddLineElem(const ZylMathPoint2D& iEnd, bool iIsCutting = true, int iTag = 0) override;
  void AddArcElem(const ZylMathPoint2D& iCenter, double iAngle, bool iIsCutting = true, int iTag = 0) override;
  void WriteAsSVG(const ZylUnicodeString& iPath) const override;

  /// Append a copy of the element, if there is one.
  void AddLineElem(const ZylProfileLineElem* iLine);
  void AddArcElem(const ZylProfileArcElem* iArc);

  const ZylMathPoint2D& GetStartPoint() const { return m_Start; }
  /// Borrowed; null for an empty profile.
  ZylProfile2DElem* GetFirstElem() const { return m_First.get(); }
  /// The tool takes over the chain at `iElem`, and the caller the former one, up to `iElem` when `iElem` lies in it:
  /// no element is owned twice, and passing the first element changes nothing. The count and the box stay.
  void SetFirstElem(ZylProfile2DElem* iElem);
  int GetNumberOfAnalyticalElem() const { return m_NbElems; }
  /// Holds the profile. An arc adds its whole circle, but for the ball end that a tool is created with.
  const ZylMathBox2D& GetBBox2D() const { return m_Box; }
  HandledHollowToolSpecification& GetHollowToolSpec() { return m_HollowSpec; }
  Topology GetToolTopology() const;

  /// These walk the profile, and answer (0, 0) for an element that is not in it.
  ZylMathPoint2D GetElemStartPoint(const ZylProfile2DElem* iElem) const;
  ZylMathPoint2D GetEndPointOfElem(const ZylProfile2DElem* iElem) const;
  void GetStartAndEndPointForLineElem(const ZylProfileLineElem* iLine, ZylMathPoint2D& oStart,
                                      ZylMathPoint2D& oEnd) const;

  /// These take the element's start from the caller. A tangent is as long as its line, or as its arc's radius, and
  /// that of an arc is always the counter-clockwise one.
  static ZylMathPoint2D GetEndPointOfElem(const ZylProfile2DElem* iElem, const ZylMathPoint2D& iStart);
  static ZylMathVector2D GetTangentVectorAtStart(const ZylProfile2DElem* iElem, const ZylMathPoint2D& iStart);
  static ZylMathVector2D GetTangentVectorAtEnd(const ZylProfile2DElem* iElem, const ZylMathPoint2D& iStart);

  /// Drops the elements that end closer to their start than the tolerance. Only a tool's first cleaning does anything.
  void CleanProfile(float iTolerance);
  /// Cleans, then makes one cutting line of consecutive lines whose cross product is below the tolerance. The flat at
  /// the tip, however small, never joins a line that rises.
  void RemoveColinearSegment(float iTolerance);
  /// Moves the profile away from the axis and joins both its ends to the axis by flats.
  void OffsetProfile(double iDistance);

  /// Cleans the profile and cuts it into convex parts, numbering its elements from `iFirstID`. The message tells
  /// the outcome; after a failure the record is incomplete.
  bool ConvertToGPUDataStructures(QevAnalyticalTool& oRecord, std::uint16_t iFirstID,
                                  const DataForAnalyticalConversion& iData, ZylUnicodeString& oMessage);
  /// The same, but a cavity at the tip goes to the void part and the other parts describe the tool as if it were full.
  bool ConvertToGPUDataStructuresForHollowTool(QevAnalyticalTool& oRecord, bool& oIsHollow,
                                               const DataForAnalyticalConversion& iData, ZylUnicodeString& oMessage);
  /// The tool lies within `oRadius` of the axis between the two heights, unless its conversion fails.
  ZylQevErrorTypes ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius);

  /// Draws the profile on a larger page, with a green segment for each pair of the points.
  void WriteAsSVG(const std::vector<ZylMathPoint2D>& iSegmentEnds, const ZylUnicodeString& iPath) const;

  /// Appends one new `ZylQevAnalyticalTool*`, which the caller releases, for each cutting and each clashing region.
  /// Answers 0, or 1 for a profile that cannot be split.
  int SplitIntoClashingAndCuttingProfiles(ZylRawCollPV& ioTools) const;

 private:
  /// These put elements at the end of the chain, skipping null ones, and leave the box alone.
  void Link(std::unique_ptr<ZylProfile2DElem> iElem);
  void Relink(std::vector<std::unique_ptr<ZylProfile2DElem>> iElems);
  /// Empties the profile and answers its elements, each on its own.
  std::vector<std::unique_ptr<ZylProfile2DElem>> Unlink();

  ZylMathPoint2D m_Start;
  std::unique_ptr<ZylProfile2DElem> m_First;
  ZylProfile2DElem* m_Last = nullptr;
  ZylMathPoint2D m_End;
  int m_NbElems = 0;
  ZylMathBox2D m_Box;
  HandledHollowToolSpecification m_HollowSpec;
  bool m_IsCleaned = false;
  std::optional<bool> m_KeepsArcsWhole;
  mutable std::optional<ZylQevToolType> m_Type;
};
