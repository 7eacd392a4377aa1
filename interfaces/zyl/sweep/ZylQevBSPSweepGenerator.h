#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/sweep/ToolFace.h>
#include <zyl/sweep/ZylQevBSPComputedSweepInfo.h>
#include <zyl/sweep/ZylQevBSPSilhouetteDescriptor.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>
#include <zyl/tree/ZylQevBSPTree.h>

class ZylQevBSPSweepGeneratorManager;
class ZylQevBSPSweepMemory;

/// Builds the exact volume that a convex tool, whose profile is made of lines, sweeps along intervals of a trajectory.
/// The tool keeps the axis that it has at the start of each interval. One thread at a time may use a generator.
class ZYL_API ZylQevBSPSweepGenerator {
 public:
  using MoveType = ZylJuvTrajectory::MoveType;

  /// The places in `BoundingPlanes`. Rear and front are the faces that look most against and along the move.
  enum BoundingPlane : std::size_t { kBottom, kTop, kFirstSide, kSecondSide, kRear, kFront, kNbBoundingPlanes };
  /// Borrowed from the polygons of the sweep; null where none applies.
  using BoundingPlanes = std::array<ZylQevBSPPlane*, kNbBoundingPlanes>;
  /// The planes are borrowed likewise: one that a union buries may be gone.
  using PlaneOrigins = std::unordered_map<ZylQevBSPPlane*, ToolFacePosition>;

  struct PieceOfSweepResult_t {
    ZylMathOBB box;
    zyl::Ref<ZylQevBSPPolyhedron> polyhedron;  ///< Null when the sweep has no volume.
    zyl::Ref<ZylQevBSPTree> tree;              ///< Its one IN leaf is the piece; may be null.
    bool isConvex = false;
    BoundingPlanes boundingPlanes{};
  };

  /// The swept volume is the union of the pieces.
  struct SweepResult_t {
    std::vector<PieceOfSweepResult_t> pieces;
    bool isConvex = false;
    BoundingPlanes boundingPlanes{};
    ZylMathOBB box;
  };

  /// Statistics of the whole process.
  static std::atomic<std::uint64_t> s_NbReusedBottomPlanes;
  static std::atomic<std::uint64_t> s_NbTotalBottomPlanes;

  /// Prints the time spent in successful runs and their number.
  virtual ~ZylQevBSPSweepGenerator();

  /// Takes a reference on the trajectory and adopts its move type.
  virtual void SetTrajectory(ZylJuvTrajectory* iTrajectory);
  /// Borrowed. Without a factory planes are neither quantised nor shared.
  virtual void SetObjectFactory(ZylQevBSPObjectFactory* iFactory);
  /// Borrowed. The profile generator refuses a sweep whose box misses this one.
  virtual void SetNoSweepComputationIfNoOntersectionWithStock(const ZylMathOBB* iStockBox);
  /// At least 3 meridians; 16 at first. Repeating the current setting costs nothing.
  virtual void SetFixedDiscretizationMode(int iNbMeridians);
  /// As many meridians as this positive tolerance asks for. It is also the margin of the sweeps' boxes.
  virtual void SetToolChordalDiscretizationTol(double iTolerance);
  /// Borrowed.
  virtual void SetSweepMemory(ZylQevBSPSweepMemory* iMemory);
  virtual MoveType GetTrajectoryKind() const;
  /// Borrowed.
  virtual void SetPreviousComputedSweepInfo(ZylQevBSPComputedSweepInfo* iInfo);
  virtual ZylQevBSPComputedSweepInfo* GetComputedSweepInfo() = 0;
  /// A box around the last segment swept.
  virtual ZylMathOBB GetSweepOBB();

  /// The box in which the sweeps of several intervals are united.
  void SetGlobalOBB(const ZylMathOBB& iBox) { m_GlobalBox = iBox; }

  /// Lets `Run` of the cylinder generator drop, from two one-interval sweeps that follow each other, the polygons that
  /// the other sweep buries. Such a polyhedron is open, so only its tree still describes the solid.
  void EnablePolygonFiltering(bool iEnable) { m_FiltersPolygons = iEnable; }

  /// Sweeps the intervals `iFirst` to `iLast - 1`, in either layout of the points, into an empty result. The sweep of
  /// one interval is convex and comes with its tree; those of several are united into one piece. The origins and the
  /// silhouette may be null, and only the profile generator fills them.
  ZylQevErrorTypes Run(int iFirst, int iLast, SweepResult_t& oResult, PlaneOrigins* oOrigins,
                       ZylQevBSPSilhouetteDescriptor* oSilhouette);

  /// The same volume in the form that a boolean takes fastest: closed convex pieces without trees, one for each
  /// straight stretch of the intervals, never united and never filtered.
  ZylQevErrorTypes RunAsConvexPieces(int iFirst, int iLast, SweepResult_t& oResult);

  /// The tool itself, at the trajectory's point `iIndex`.
  ZylQevErrorTypes DumpToolAsPolyhedron(int iIndex, SweepResult_t& oResult);

 protected:
  /// Takes a reference on the tool. The manager is borrowed and may be null.
  ZylQevBSPSweepGenerator(ZylQevAnalyticalTool* iTool, MoveType iType, ZylQevBSPSweepGeneratorManager* iManager);
  ZylQevBSPSweepGenerator(const ZylQevBSPSweepGenerator&) = default;

  virtual ZylQevErrorTypes RunInternal(int iFirst, int iLast, SweepResult_t& oResult, PlaneOrigins* oOrigins,
                                       ZylQevBSPSilhouetteDescriptor* oSilhouette);
  virtual ZylQevErrorTypes DumpToolAsPolyhedronInternal(int iIndex, SweepResult_t& oResult);
  virtual ZylQevErrorTypes RunAsConvexPiecesInternal(int iFirst, int iLast, SweepResult_t& oResult);

  /// Gives the result the box, the convexity and the bounding planes that follow from the intervals' pieces.
  static ZylQevErrorTypes FillOutputStruct(std::span<const PieceOfSweepResult_t> iPieces, SweepResult_t& ioResult);
  ZylQevErrorTypes ReduceByBooleanOpe(std::span<const PieceOfSweepResult_t> iPieces,
                                      PieceOfSweepResult_t& oUnion) const;
  /// The box with the world's axes around all pieces.
  static ZylMathOBB GetBoxAround(std::span<const PieceOfSweepResult_t> iPieces);

  /// The corners of the faceted tool with its tip at the point; none before it is faceted.
  virtual std::vector<ZylMathPoint> GetToolPointAtPos(const ZylMathPoint& iTip) const;
  /// The corners of the faceted tool at both ends of the last segment swept.
  std::vector<ZylMathPoint> GetSweepPoints() const;

  /// How finely the tool is faceted around its axis.
  struct Discretization {
    enum Mode : std::int32_t { kFixed = 0, kChordal = 1 };

    Mode mode = kFixed;
    int nbMeridians = 16;
    double chordalTolerance = 0.05;
  };

  MoveType m_MoveType;
  bool m_IsToolConvex = false;
  zyl::Ref<ZylJuvTrajectory> m_Trajectory;
  zyl::Ref<ZylQevAnalyticalTool> m_Tool;
  /// The last segment swept, turned so that it does not go down the tool axis.
  ZylMathPoint m_Start;
  ZylMathPoint m_End;
  Discretization m_Discretization;
  ZylQevBSPObjectFactory* m_Factory = nullptr;
  ZylQevBSPSweepGeneratorManager* m_Manager;
  ZylMathOBB m_GlobalBox;
  double m_SweeperTime = 0;
  std::uint64_t m_NbCalls = 0;
  bool m_FiltersPolygons = false;

 private:
  friend class ZylQevBSPSweepGeneratorTruncateCones25X;

  /// Does the work between the manager's two hooks.
  template <class Work>
  ZylQevErrorTypes RunManaged(const Work& iWork);
};
