#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <zyl/platform/system/Export.h>
#include <zyl/sweep/ZylQevBSPSweepGenerator.h>

namespace zyl {

struct DeferredPiece;
class FacetedTool;
class SweepBuilder;
struct HalfSpace;
struct Segment;

/// What the cylinder and the profile generator share. Both turn the tool's profile about its axis into rings of planar
/// faces, and build the sweep along a segment as an intersection of half-spaces; they differ in which they take.
class ZYL_API FacetedSweepGenerator : public ZylQevBSPSweepGenerator {
 public:
  ~FacetedSweepGenerator() override;

  /// The faces are made anew, since their normals lie on the factory's grid.
  void SetObjectFactory(ZylQevBSPObjectFactory* iFactory) override;
  void SetNoSweepComputationIfNoOntersectionWithStock(const ZylMathOBB* iStockBox) override { m_StockBox = iStockBox; }
  void SetFixedDiscretizationMode(int iNbMeridians) override;
  void SetToolChordalDiscretizationTol(double iTolerance) override;
  void SetSweepMemory(ZylQevBSPSweepMemory* iMemory) override { m_Memory = iMemory; }
  void SetPreviousComputedSweepInfo(ZylQevBSPComputedSweepInfo* iInfo) override { m_PreviousSweep = iInfo; }
  ZylQevBSPComputedSweepInfo* GetComputedSweepInfo() override { return &m_LastSweep; }
  ZylMathOBB GetSweepOBB() override { return m_SweepBox; }

  /// `RunAsConvexPieces`, with all that later runs read of this one, but with the half-spaces of its pieces left to be
  /// intersected by `BuildDeferred`, with the rest of the pieces' making: those pieces have only their box until then.
  /// Pieces that need more than that, such as a filter of the faces that consecutive sweeps share, are built at once.
  ZylQevErrorTypes PlanAsConvexPieces(int iFirst, int iLast, SweepResult_t& oResult,
                                      std::vector<DeferredPiece>& oDeferred);

 protected:
  /// How a generator words its failures.
  struct Voice {
    std::string_view className;
    std::string_view fillFailure;
    ZylQevErrorTypes pointedToolCode;  ///< For a tool that does not stand on a flat.
  };

  /// What is wanted of a segment besides its polyhedron.
  struct Extras {
    /// What the polygon filter, when it is on, does to the faces that consecutive sweeps share.
    enum class Filtering : std::uint8_t { kNone, kRemove, kBury };

    bool wantsTree = false;
    Filtering filtering = Filtering::kNone;
    PlaneOrigins* origins = nullptr;
    ZylQevBSPSilhouetteDescriptor* silhouette = nullptr;
  };

  /// The axis serves trajectories that have none for each point; null or zero stands for +z.
  FacetedSweepGenerator(ZylQevAnalyticalTool* iTool, const ZylMathVector* iAxis, MoveType iType,
                        ZylQevBSPSweepGeneratorManager* iManager, const Voice& iVoice);
  /// The copy facets the tool anew when it first needs it.
  FacetedSweepGenerator(const FacetedSweepGenerator& iOther);

  ZylQevErrorTypes RunInternal(int iFirst, int iLast, SweepResult_t& oResult, PlaneOrigins* oOrigins,
                               ZylQevBSPSilhouetteDescriptor* oSilhouette) override;
  ZylQevErrorTypes DumpToolAsPolyhedronInternal(int iIndex, SweepResult_t& oResult) override;
  ZylQevErrorTypes RunAsConvexPiecesInternal(int iFirst, int iLast, SweepResult_t& oResult) override;
  std::vector<ZylMathPoint> GetToolPointAtPos(const ZylMathPoint& iTip) const override;

  /// Called with the tool faceted and turned to the segment's axis.
  virtual ZylQevErrorTypes RunInternalOnSegment(const Segment& iSegment, const Extras& iExtras,
                                                PieceOfSweepResult_t& oPiece) = 0;
  /// Forgets the faces and all that refers to them.
  virtual void ClearToolData();

  /// The type of move that the segment is, by the current axis: the declared one, unless the segment strays from it.
  MoveType TypeOf(const Segment& iSegment) const;
  /// Sweeps a segment that this generator cannot take with another generator of the same tool, which takes this one's
  /// settings, and notes that sweep as this generator's own.
  ZylQevErrorTypes SweepWith(FacetedSweepGenerator& ioOther, const Segment& iSegment, const Extras& iExtras,
                             PieceOfSweepResult_t& oPiece);
  /// Makes the segment the current one: notes it, classifies the faces against it and computes its box.
  SweepBuilder StartSweep(const Segment& iSegment);
  /// The half-space of the bottom face with the tip at the point: the previous sweep's floor or a remembered one when
  /// that fits, else a new one. The segment is the way that the tip travels.
  HalfSpace ChooseFloor(const ZylMathPoint& iTip, const Segment& iSegment);
  /// Whether the segment's piece, with these extras, is left to be built later (see `PlanAsConvexPieces`).
  bool Defers(const Extras& iExtras) const;
  /// Leaves the piece of the half-spaces to be built later, which the generator then answers as built.
  void Defer(SweepBuilder&& ioSweep, PieceOfSweepResult_t& oPiece);
  /// The tool at rest; it leaves the current segment as it is.
  ZylQevErrorTypes BuildToolPolyhedron(const ZylMathPoint& iTip, PieceOfSweepResult_t& oPiece);

  std::unique_ptr<FacetedTool> m_Faces;  ///< Null until the first need.
  const ZylMathOBB* m_StockBox = nullptr;
  ZylMathOBB m_SweepBox;
  ZylQevBSPComputedSweepInfo m_LastSweep;

 private:
  ZylQevErrorTypes SweepSegments(std::span<const Segment> iSegments, const Extras& iExtras,
                                 std::vector<PieceOfSweepResult_t>& oPieces);
  /// Prints the line of a failed run, and answers its code.
  ZylQevErrorTypes Report(ZylQevErrorTypes iError, std::string_view iText) const;
  /// Facets the tool when that is pending and turns it to the segment's axis.
  ZylQevErrorTypes PrepareTool(const Segment& iSegment);
  ZylQevErrorTypes Init();
  void PrintDiscretization() const;
  ZylMathOBB ComputeSweepOBB(const ZylMathPoint& iStart, const ZylMathPoint& iEnd) const;

  Voice m_Voice;
  ZylMathVector m_Axis{0, 0, 1};
  ZylQevBSPSweepMemory* m_Memory = nullptr;
  const ZylQevBSPComputedSweepInfo* m_PreviousSweep = nullptr;
  std::vector<DeferredPiece>* m_Deferred = nullptr;  ///< Set while a run is planned.
};

}  // namespace zyl
