#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tool/ZylQevTool.h>

class ZylQevAnalyticalToolImpl;

/// A tool made by revolving a profile of lines and arcs about the tool axis. In the profile x is the radius and y the
/// height; it runs from the tip up the outside, so that the material lies to its left.
class ZYL_API ZylQevAnalyticalTool : public ZylQevTool {
 public:
  enum ZylQevToolType : std::int32_t { kSpherical, kToroidal, kCylindrical, kHollow, kTruncatedCone, kOther };

  /// A link of a profile's chain. It starts where the one before it ends and owns all that follow.
  class ZYL_API ZylProfile2DElem {
   public:
    enum Type : std::int32_t { kLine, kArc };

    ZylProfile2DElem& operator=(const ZylProfile2DElem&) = delete;
    virtual ~ZylProfile2DElem();
    virtual Type GetType() const = 0;

    /// Null at the end of the profile.
    ZylProfile2DElem* GetNext() const { return m_Next.get(); }
    /// Answers the chain that followed until now.
    std::unique_ptr<ZylProfile2DElem> SetNext(std::unique_ptr<ZylProfile2DElem> iNext) {
      return std::exchange(m_Next, std::move(iNext));
    }

    bool IsCutting() const { return m_IsCutting; }
    int GetTag() const { return m_Tag; }
    /// Whether the next element continues the same face.
    bool IsSmooth() const { return m_IsSmooth; }
    void SetSmooth(bool iIsSmooth) { m_IsSmooth = iIsSmooth; }

   protected:
    ZylProfile2DElem(bool iIsCutting, int iTag) : m_IsCutting(iIsCutting), m_Tag(iTag) {}
    /// A copy belongs to no chain.
    ZylProfile2DElem(const ZylProfile2DElem& iOther)
        : m_IsSmooth(iOther.m_IsSmooth), m_IsCutting(iOther.m_IsCutting), m_Tag(iOther.m_Tag) {}

   private:
    std::unique_ptr<ZylProfile2DElem> m_Next;
    bool m_IsSmooth = true;
    bool m_IsCutting;
    int m_Tag;
  };

  class ZYL_API ZylProfileLineElem final : public ZylProfile2DElem {
   public:
    explicit ZylProfileLineElem(const ZylMathPoint2D& iEnd, bool iIsCutting = true, int iTag = 0)
        : ZylProfile2DElem(iIsCutting, iTag), m_End(iEnd) {}

    Type GetType() const override { return kLine; }
    const ZylMathPoint2D& GetEndPoint() const { return m_End; }
    void SetEndPoint(const ZylMathPoint2D& iEnd) { m_End = iEnd; }

   private:
    ZylMathPoint2D m_End;
  };

  class ZYL_API ZylProfileArcElem final : public ZylProfile2DElem {
   public:
    /// The angle is in radians, counter-clockwise when positive.
    ZylProfileArcElem(const ZylMathPoint2D& iCenter, double iAngle, bool iIsCutting = true, int iTag = 0)
        : ZylProfile2DElem(iIsCutting, iTag), m_Center(iCenter), m_Angle(iAngle) {}
    ZylProfileArcElem(const ZylProfileArcElem& iOther)
        : ZylProfile2DElem(iOther), m_Center(iOther.m_Center), m_Angle(iOther.m_Angle) {}

    Type GetType() const override { return kArc; }
    const ZylMathPoint2D& GetCenter() const { return m_Center; }
    void SetCenter(const ZylMathPoint2D& iCenter) { m_Center = iCenter; }
    double GetAngle() const { return m_Angle; }

    /// The chain of lines that `ZylQevToolUtilities::DiscretizeToolProfile` cut the arc into; null before.
    const ZylProfile2DElem* GetDiscretization() const { return m_Discretization.get(); }
    void SetDiscretization(std::unique_ptr<ZylProfile2DElem> iLines) { m_Discretization = std::move(iLines); }

   private:
    std::unique_ptr<ZylProfile2DElem> m_Discretization;
    ZylMathPoint2D m_Center;
    double m_Angle;
  };

  /// Recognised from the first few elements at the first call, and never again.
  virtual ZylQevToolType GetToolType() const { return kOther; }
  virtual ZylUnicodeString GetToolTypeAsString() const { return {}; }
  /// Whether the lines before the first arc exist, never turn right, and neither start nor end downwards.
  virtual bool IsConvex(bool& /*oIsFirstHorizontal*/, bool& /*oIsLastHorizontal*/) const { return false; }
  /// This tool, borrowed, with the operations that read and rewrite its profile.
  virtual ZylQevAnalyticalToolImpl* GetImpl() { return nullptr; }
  /// The least radius on the lines between a flat bottom and a flat top; `kUnsupportedProfile` without these two.
  virtual ZylQevErrorTypes GetMinTruncatedConeRadius(double& oRadius) const = 0;

  /// Continue the profile. An arc's angle is in radians, counter-clockwise when positive.
  virtual void AddLineElem(const ZylMathPoint2D& /*iEnd*/, bool /*iIsCutting*/ = true, int /*iTag*/ = 0) {}
  virtual void AddArcElem(const ZylMathPoint2D& /*iCenter*/, double /*iAngle*/, bool /*iIsCutting*/ = true,
                          int /*iTag*/ = 0) {}

  /// Draws the profile on an HTML page: cutting elements in blue, the others in red.
  virtual void WriteAsSVG(const ZylUnicodeString& /*iPath*/) const {}

 protected:
  ZylQevAnalyticalTool() : ZylQevTool(kAnalytical) {}
};

/// These answer a new tool, which the caller releases, or null when memory runs out. The first starts at (0, 0) with an
/// empty box, ready for `UnStream`; the last begins with the quarter circle of a ball end.
ZYL_API ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool();
ZYL_API ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool(const ZylMathPoint2D& iStart);
ZYL_API ZylQevAnalyticalTool* ZylCreateQevAnalyticalTool(const ZylMathPoint2D& iStart, double iRadius);
