// Drives the exported interface as a careless host would: the bytes choose which objects are made and which of their
// operations run, in which order, with which identifiers, indices, counts and numbers. Every call must return, with no
// crash, leak, sanitizer report or exception. Tools are coarse and programs short, so that an input runs in
// milliseconds.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <zyl/ZylQevworksUtilities.h>
#include <zyl/geometry/ZylQevBSPPlaneNS.h>
#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>
#include <zyl/platform/system/ZylHuxOutput.h>
#include <zyl/scenario/ZylQevTrajectoryUtilities.h>
#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/tool/ZylQevPolyhedralToolImpl.h>
#include <zyl/tool/ZylQevToolUtilities.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "support/Meshes.h"

using namespace zyl;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The numbers that break arithmetic, and a few that make ordinary shapes.
constexpr std::array kSpecialNumbers{0.0,   -0.0, kNaN, kInfinity, -kInfinity, 1e300, -1e300, 5e-324, 1e-310,
                                     1e-12, 1e-4, 0.5,  1.0,       -1.0,       2.0,   5.0,    10.0,   20.0,
                                     -5.0,  1e-3, 3.0,  0.1,       30.0,       100.0, 1e7,    -1e7};
// Several callers cast the drawn count to unsigned, so one table serves both signs: -1 becomes
// 4294967295 and the smallest int becomes 2147483648.
constexpr std::array kSpecialCounts{0,
                                    1,
                                    2,
                                    3,
                                    4,
                                    5,
                                    7,
                                    8,
                                    16,
                                    -1,
                                    -2,
                                    100,
                                    1000,
                                    30000,
                                    100000,
                                    100000000,
                                    std::numeric_limits<int>::max(),
                                    std::numeric_limits<int>::min()};

/// The bytes, read as the host's choices.
class Host {
 public:
  Host(const std::uint8_t* data, std::size_t size) : m_Input(data, size) {}

  // The draws still answer once the bytes run out: Below gives 0, Flag gives false and Number
  // gives 0.0, the first entry of its table. A step that has begun can therefore finish, and the
  // test is needed just between steps.
  bool IsDone() { return m_Input.remaining_bytes() == 0; }
  bool Flag() { return m_Input.ConsumeBool(); }
  template <class Integer>
  Integer Below(Integer count) {
    // A count of 1 or less gives 0 without using input. For an unsigned 0, count - 1 would wrap to
    // the largest value, and a negative count would hand the provider a reversed range, on which
    // it aborts. A caller that indexes with the result must rule out an empty container itself.
    return count <= 1 ? 0 : m_Input.ConsumeIntegralInRange<Integer>(0, count - 1);
  }
  /// Mostly small numbers of ordinary size, sometimes one that breaks arithmetic.
  double Number() {
    // One draw in four takes from the table. The rest give tenths from -30.0 to 30.0, so a drawn
    // 125 becomes 12.5.
    if (Below(4) == 0) return m_Input.PickValueInArray(kSpecialNumbers);
    return m_Input.ConsumeIntegralInRange<int>(-300, 300) / 10.0;
  }
  /// Mostly a count near those that the objects hold, sometimes one far from them.
  int Count(int usual) {
    if (Below(4) == 0) return m_Input.PickValueInArray(kSpecialCounts);
    // Reaches one step past either end: for a usual value of 3 the result runs from -1 to 4. A
    // usual value below -2 would reverse the range, and the largest int would overflow the sum.
    return m_Input.ConsumeIntegralInRange<int>(-1, usual + 1);
  }
  ZylMathPoint Point() { return {Number(), Number(), Number()}; }
  ZylMathPoint2D Point2D() { return {Number(), Number()}; }
  ZylMathVector Vector() { return {Number(), Number(), Number()}; }
  std::vector<ZylMathPoint> Points() {
    std::vector<ZylMathPoint> points(Below<std::size_t>(6));
    for (ZylMathPoint& point : points) point = Point();
    return points;
  }
  std::vector<ZylMathVector> Vectors(std::size_t count) {
    // Half the draws match the wanted count exactly. The others give 0 to count + 1 vectors, so
    // for 4 points there may be none, too few or one too many.
    std::vector<ZylMathVector> vectors(Flag() ? count : Below<std::size_t>(count + 2));
    for (ZylMathVector& vector : vectors) vector = Vector();
    return vectors;
  }
  /// Small values, about as many as `usual` and sometimes none.
  template <class Item>
  std::vector<Item> Array(int usual) {
    // A negative count is raised to 0 before the cast, as it would otherwise turn into a huge
    // size. With a usual count of 4 the array holds 0 to 6 items.
    std::vector<Item> items(Below<std::size_t>(static_cast<std::size_t>(std::max(usual, 0)) + 3));
    for (Item& item : items) item = static_cast<Item>(Below(60));
    return items;
  }
  // Asks for 0 to 63 bytes, and the provider returns fewer if fewer remain. It takes them from the
  // front of the input, while numbers are drawn from the back.
  std::vector<std::uint8_t> Bytes() { return m_Input.ConsumeBytes<std::uint8_t>(Below<std::size_t>(64)); }

 private:
  FuzzedDataProvider m_Input;
};

/// What the host has made so far, and which it still holds.
struct World {
  Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  Ref<ZylJuvStock> stock = Adopt(ZylCreateBSPStock());
  std::vector<Ref<ZylJuvTool>> tools;
  std::vector<Ref<ZylJuvTrajectory>> trajectories;
};

template <class Item>
Item* Pick(Host& host, const std::vector<Ref<Item>>& items) {
  // An empty list must be handled here, since Below(0) gives 0 and would index past the end. The
  // pointer is borrowed and holds good as long as the list keeps the item.
  return items.empty() ? nullptr : items[host.Below(items.size())].get();
}

Ref<ZylJuvTool> NewTool(Host& host) {
  switch (host.Below(5)) {
    case 0:
      return Adopt(ZylCreateQevAnalyticalTool(host.Point2D(), host.Number()));
    case 1: {
      Ref<ZylQevAnalyticalTool> tool = Adopt(ZylCreateQevAnalyticalTool(host.Point2D()));
      // Counting down to 0 inclusive adds at least one element: a draw of 0 gives one, a draw of 4
      // gives five.
      for (int i = host.Below(5); i >= 0; --i) {
        if (host.Flag())
          tool->AddLineElem(host.Point2D(), host.Flag(), host.Below(3));
        else
          tool->AddArcElem(host.Point2D(), host.Number(), host.Flag(), host.Below(3));
      }
      return tool;
    }
    case 2: {
      Ref<ZylQevPolyhedralTool> tool = Adopt(ZylCreateQevPolyhedralTool());
      const double side = host.Number();
      (void)tool->AddToolPart({host.Below(3u), host.Below(5u), NewMesh(test::BoxShape({0, 0, 0}, {side, side, side}))});
      if (host.Flag()) (void)tool->AddToolPart({0, 0, host.Flag() ? NewMesh(test::PlateShape(1, 1)) : nullptr});
      return tool;
    }
    case 3: {
      const auto laser = MakeRef<ZylWoxDEDLaserTool>();
      for (int i = host.Below(4); i >= 0; --i) laser->AddPoint(host.Point2D());
      return laser;
    }
    default:
      return MakeRef<ZylWoxPBLaserTool>(host.Number(), host.Number(), host.Number());
  }
}

Ref<ZylJuvTrajectory> NewTrajectory(Host& host) {
  // Drawn before the kind is chosen, so that the lists of axes can be sized against the points.
  // The powder bed kind uses their number alone and draws flat points instead.
  const std::vector<ZylMathPoint> points = host.Points();
  const bool isDuplicated = host.Flag();
  switch (host.Below(6)) {
    case 0: {
      auto path = MakeRef<ZylQevTrajectory3X>(points, isDuplicated);
      if (host.Flag()) path->SetInitialAxis(host.Vector());
      return path;
    }
    case 1:
      return MakeRef<ZylQevTrajectory5X>(points, host.Vectors(points.size()), isDuplicated);
    case 2: {
      const std::vector<ZylMathVector> axes = host.Vectors(points.size());
      return MakeRef<ZylQevTrajectory6X>(points, axes, host.Vectors(points.size()), isDuplicated);
    }
    case 3:
      return MakeRef<ZylWoxDEDTrajectory3X>(points, isDuplicated);
    case 4:
      return MakeRef<ZylWoxDEDTrajectory5X>(points, host.Vectors(points.size()), isDuplicated);
    default: {
      std::vector<ZylMathPoint2D> flat(points.size());
      for (ZylMathPoint2D& point : flat) point = host.Point2D();
      const auto kind = static_cast<ZylWoxPowderBedTrajectory::PBTrajectoryType>(host.Count(3));
      return MakeRef<ZylWoxPowderBedTrajectory>(ZylMathPlane(), kind, flat, host.Count(3));
    }
  }
}

// Runs the calls of the trajectory's own family first, then those of the base class. The setters
// change the object that the world still holds, so their effects stay for later steps.
void AskTheTrajectory(Host& host, ZylJuvTrajectory& trajectory) {
  // Read once and not again after the setters below, so later draws lie near the count that the
  // trajectory had on entry.
  const int nbIntervals = trajectory.GetNbIntervals();
  ZylMathPoint point;
  ZylMathVector axis;
  if (auto* machining = dynamic_cast<ZylQevTrajectory*>(&trajectory)) {
    machining->GetPoint(host.Count(nbIntervals + 1), point, host.Flag() ? &axis : nullptr);
    (void)machining->GetMotionModeForInterval(static_cast<unsigned>(host.Count(nbIntervals)));
    // An array and its count come from the host together: the count may miss the intervals, not the array.
    const std::vector<unsigned char> flags = host.Array<unsigned char>(nbIntervals);
    (void)machining->SetMotionModePerIntervals(flags.data(), static_cast<int>(flags.size()));
    if (host.Flag()) machining->SetFastMoveMode(host.Flag());
    if (host.Below(4) == 0) {
      const std::vector<unsigned> indices = host.Array<unsigned>(nbIntervals);
      // The count is taken from the array itself and may differ from the present number of
      // intervals: with 4 of them it lies between 0 and 6.
      machining->SetNbIntervalsAndCuttingIndices(static_cast<unsigned>(indices.size()), indices.data());
    }
    (void)machining->GetAllPointsAsFloat();
    (void)machining->Dump();
  } else if (auto* deposition = dynamic_cast<ZylWoxDEDTrajectory*>(&trajectory)) {
    deposition->GetPoint(host.Count(nbIntervals + 1), point, host.Flag() ? &axis : nullptr);
  } else if (auto* bed = dynamic_cast<ZylWoxPowderBedTrajectory*>(&trajectory)) {
    (void)bed->SetPoint(host.Point2D(), static_cast<std::size_t>(host.Count(nbIntervals + 1)));
    ZylMathPoint2D start, end;
    (void)bed->GetElementaryInterval(host.Count(nbIntervals), start, end);
  }
  const std::vector<unsigned> indices = host.Array<unsigned>(nbIntervals);
  if (host.Flag()) (void)trajectory.SetCuttingIndexPerInterval(indices.data(), static_cast<int>(indices.size()));
  if (host.Below(4) == 0) trajectory.SetTrajectoryType(static_cast<ZylJuvTrajectory::MoveType>(host.Count(4)));
  if (host.Below(4) == 0) trajectory.Reverse();
  // The two ends are drawn apart, so the first may lie past the second or outside the trajectory.
  // The Ref holds the result until the function ends and then lets go of it.
  const Ref<ZylJuvTrajectory> part =
      Adopt(trajectory.ExtractPart(host.Count(nbIntervals), host.Count(nbIntervals), host.Flag()));
  std::vector<ZylMathPoint> points;
  std::vector<ZylMathVector> axes;
  (void)ZylQevTrajectoryUtilities::GetPointAndAxisFromTraj(&trajectory, points, axes);
}

/// Writes the object and reads the record back, whole or cut short.
template <class Object, class Read>
void StreamAndRead(Host& host, const Object& object, Read read) {
  ZylMathStream stream;
  if (object.Stream(stream) != kSuccess || !stream.GetImpl()) return;
  std::vector<std::uint8_t> bytes(stream.GetImpl()->GetBytes().begin(), stream.GetImpl()->GetBytes().end());
  if (host.Flag() && !bytes.empty()) bytes.resize(host.Below(bytes.size()));
  // The cut may have left nothing, hence the second test for emptiness. The mask runs from 1 to
  // 255 and is not 0, so the chosen byte does change: 0x41 with mask 0x01 becomes 0x40.
  if (host.Flag() && !bytes.empty()) bytes[host.Below(bytes.size())] ^= static_cast<std::uint8_t>(1 + host.Below(255));
  ZylMathStream copy(bytes);
  read(copy);
}

void AskTheTool(Host& host, ZylJuvTool& tool) {
  auto* const machining = dynamic_cast<ZylQevTool*>(&tool);
  // The utilities take a ZylQevTool, so a tool of another family is left alone.
  if (!machining) return;
  ZylQevToolUtilities utilities(machining);
  utilities.SetTolDiscretisation(host.Number());
  double low = 0, high = 0, radius = 0;
  (void)utilities.ComputeBoundingSausage(low, high, radius);
  (void)utilities.ComputeMaxRadius();
  if (host.Flag()) {
    const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
    (void)utilities.BuildMesh(mesh.get(), host.Flag() ? host.Below(12) : host.Count(8));
  }
  if (ZylQevAnalyticalTool* analytical = machining->GetAsAnalyticalTool()) {
    ZylQevErrorTypes error = kSuccess;
    (void)ZylQevToolUtilities::DiscretizeProfileFixedParallels(error, analytical, host.Count(8));
    (void)ZylQevToolUtilities::DiscretizeProfile2(error, analytical, host.Number());
  }
  // A part that comes from no tool: it is value-initialized and just its last index is set,
  // usually to something between -1 and kMaxPoints + 1.
  QevConvexAnalyticalToolPart part{};
  part.lastPointIndex = host.Count(QevConvexAnalyticalToolPart::kMaxPoints);
  (void)ZylQevToolUtilities(&part).ComputeMaxRadius();
}

void AskTheScenario(Host& host, World& world) {
  ZylQevScenario& scenario = *world.scenario;
  // Taken afresh on each call, as earlier steps may have added to the scenario. They place the
  // drawn indices near the valid ones.
  const int nbTrajectories = scenario.GetNbTrajectories(), nbPoints = scenario.GetNbCuttingPoints();
  switch (host.Below(8)) {
    case 0:
      (void)scenario.GetGlobalIndexFromLocalIndex(host.Count(nbTrajectories), host.Count(6));
      break;
    case 1: {
      int id = 0, local = 0;
      (void)scenario.GetLocalIndexFromGlobalIndex(host.Count(nbPoints), id, local);
      (void)scenario.GetToolFromGlobalIndex(static_cast<unsigned>(host.Count(nbPoints)));
      break;
    }
    case 2: {
      ZylRawCollPV parts, tools, machineParts, heads;
      (void)scenario.GenerateTrajectoriesFrom(static_cast<unsigned>(host.Count(nbPoints)),
                                              static_cast<unsigned>(host.Count(nbPoints)), parts, tools, machineParts,
                                              heads, 0, host.Flag());
      // The result above is ignored and the release runs even after a refusal, so both lists must
      // be fit to release in either case. Nothing from the tools and heads lists is given back.
      ZylQevTrajectoryUtilities::ReleaseThoseTrajectories(parts, 1, -1);
      ZylQevTrajectoryUtilities::ReleaseThoseTrajectories(machineParts, 1, -1);
      break;
    }
    case 3: {
      ZylRawCollint intervals, quadruples;
      // Appends 0 to 4 numbers, so the list may be empty, of odd length or out of order.
      for (int i = host.Below(5); i > 0; --i) intervals.Append(host.Count(nbPoints));
      (void)scenario.GetListOfTrajFromIntervals(intervals, quadruples, 0, host.Flag());
      break;
    }
    case 4: {
      ZylMathBox box;
      scenario.GetGlobalBoxWithSweeps(box);
      ZylMathOBB obb;
      (void)scenario.GetOBBAlongTraj(static_cast<unsigned>(host.Count(nbPoints)),
                                     static_cast<unsigned>(host.Count(nbPoints)), obb);
      ZylQevScenario::QevScenarioProperties properties;
      std::vector<ZylUnicodeString> messages;
      scenario.GetScenarioProperties(properties, messages);
      break;
    }
    case 5: {
      ZylQevScenario::TrajectoriesByTool byTool;
      (void)scenario.GetPowderBedTrajectoriesFromLayerInterval({host.Number(), host.Number()}, byTool);
      (void)scenario.GetPowderBedTrajectoriesByTool(host.Count(3), byTool);
      ZylQevScenario::ZRange range{};
      (void)scenario.GetPowderBedLayerZRange(static_cast<unsigned>(host.Count(3)), range);
      break;
    }
    case 6:
      StreamAndRead(host, scenario, [&](ZylMathStream& stream) {
        // Each record is read into a new scenario, so a damaged one cannot spoil the world that
        // later steps use.
        const Ref<ZylQevScenario> copy = Adopt(ZylCreateQevScenario());
        (void)copy->UnStream(stream);
      });
      break;
    default: {
      ZylQevTrajectory* machining = nullptr;
      ZylJuvTool* tool = nullptr;
      scenario.GetTrajectory(host.Count(nbTrajectories), machining);
      scenario.GetTool(host.Count(scenario.GetNbTools()), tool);
      (void)scenario.GetSolid(static_cast<unsigned>(host.Count(scenario.GetNbSolids())));
      break;
    }
  }
}

void AddToTheScenario(Host& host, World& world) {
  ZylQevScenario& scenario = *world.scenario;
  switch (host.Below(5)) {
    case 0:
      // The world takes its reference first, and the scenario's answer is ignored. A tool that is
      // refused stays in the list and can still be asked about or streamed later.
      world.tools.push_back(NewTool(host));
      (void)scenario.AddTool(world.tools.back().get());
      break;
    case 1:
      world.trajectories.push_back(NewTrajectory(host));
      (void)scenario.AddTrajectory(world.trajectories.back().get());
      break;
    case 2:
      (void)scenario.AssociateTrajectoryWithTool(host.Count(scenario.GetNbTrajectories()),
                                                 host.Count(scenario.GetNbTools()));
      break;
    case 3: {
      auto head = MakeRef<ZylQevTrajectory3X>(host.Points(), host.Flag());
      world.trajectories.push_back(head);
      // Half the time the association uses the id just returned, whatever it is, and otherwise a
      // drawn one, so it is tried with matching and with unrelated ids.
      const int id = scenario.AddMachineTrajectory(head.get(), host.Count(2));
      (void)scenario.AssociateMachineTrajectoryWithMachine(host.Flag() ? id : host.Count(2),
                                                           host.Count(scenario.GetNbTools()));
      break;
    }
    default: {
      const ZylMathPoint low = host.Point(), high = host.Point();
      const ZylQevTypes::ZylQevSolid solid{._SolidMesh = host.Flag() ? NewMesh(test::BoxShape(low, high)) : nullptr,
                                           ._SolidType = ZylQevTypes::QevStockType};
      (void)scenario.AddNewSolid(solid, host.Flag());
      break;
    }
  }
}

// No order is imposed on the stock's calls: a move, a measurement, an export or an undo may come
// before the first initialization or follow a failed one. Results are ignored, as a refusal is a
// proper answer.
void DriveTheStock(Host& host, World& world) {
  ZylJuvStock& stock = *world.stock;
  switch (host.Below(5)) {
    case 0: {
      const ZylMathPoint low = host.Point(), high = host.Point();
      // One draw in eight leaves the scenario out. Otherwise the stock is set up from the scenario
      // that other steps fill, with a solid id that usually lies between -1 and 3.
      const ZylJuvStockInitializer init{.scenario = host.Below(8) == 0 ? nullptr : world.scenario.get(),
                                        .stockSolidID = host.Count(2),
                                        .box = ZylMathOBB(ZylMathBox(low, high)),
                                        .isBoxGiven = host.Flag(),
                                        .isBoxFilled = host.Flag()};
      (void)stock.InitializeStock(init);
      break;
    }
    case 1: {
      ZylQevMoveToolSettings settings;
      if (host.Flag()) {
        // The ordinary values run from 3 to 8. The others come from Count and may be 0, negative
        // or huge.
        settings.SetFixedToolDiscretization(host.Flag() ? 3 + host.Below(6) : host.Count(8), host.Count(4));
      } else {
        settings.SetChordalToolDiscretization(host.Flag() ? 0.5 + host.Below(4) : host.Number());
      }
      settings.machineCheck = host.Below(4) == 0;
      const int nbPoints = world.scenario->GetNbCuttingPoints();
      // Half the moves aim at the number of cutting points itself, the others at a drawn index,
      // which may lie before one already reached.
      settings.targetIndex = host.Flag() ? nbPoints : host.Count(nbPoints);
      (void)stock.MoveTool(settings);
      break;
    }
    case 2: {
      ZylJuvMassProperties properties;
      (void)stock.ComputeMassProperties(properties);
      break;
    }
    case 3: {
      const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
      (void)stock.ExportAsMesh(
          {.mesh = host.Below(8) == 0 ? nullptr : mesh.get(), .closing = host.Flag(), .decimation = false});
      break;
    }
    default:
      (void)stock.UndoMoves();
      (void)stock.GetCurrentMoveIndex();
      break;
  }
}

void AskThePlanes(Host& host) {
  const Ref<ZylQevBSPPlane> plane =
      host.Flag()
          ? Adopt(ZylQevBSPPlaneNS::CreateCartesianPlane(host.Number(), host.Number(), host.Number(), host.Number()))
          : Adopt(ZylQevBSPPlaneNS::Create3PointsPlane(host.Point(), host.Point(), host.Point()));
  // Degenerate input, such as four zeros or three equal points, comes up often here, and the
  // result may be null.
  if (!plane) return;
  (void)plane->GetPointOnPlane();
  (void)plane->ProjectPointOnPlane(host.Point());
  (void)plane->GetSquareDistanceTo(host.Point());
  ZylListValZylMathPoint corners;
  // A box has 8 corners, but the list gets 0 to 9, so the predicate meets short and overlong ones.
  for (int i = host.Below(10); i > 0; --i) corners.Append(host.Point());
  ZylQevExtendedBool side{};
  (void)ZylQevBSPPredicates::IsCrossingOBB(plane.get(), corners, &side);
}

void ReadStreams(Host& host, World& world) {
  // Declared before the stream, and so outlives it. The bytes are used up even when the choice
  // falls on the last two cases, which read records of the world's own objects instead.
  const std::vector<std::uint8_t> bytes = host.Bytes();
  ZylMathStream stream(bytes);
  switch (host.Below(6)) {
    case 0: {
      (void)Adopt(ZylJuvTrajectory::CreateFromStream(stream));
      break;
    }
    case 1: {
      // Room for 5 points of 3 coordinates, the limit passed below. A grid of 2 by 3 has 6 points
      // and would need 18 doubles, more than the 15 here.
      std::array<double, 3 * 5> xyz{};
      int nbU = 0, nbV = 0;
      (void)ZylQevStreamUtilities::ReadCompressedGridOfPointsWithoutAlloc(stream, xyz.data(), nbU, nbV, 5);
      break;
    }
    case 2: {
      std::array<double, 12> values{};
      double* into = host.Flag() ? values.data() : nullptr;
      unsigned count = 0;
      // The stride is 1, 2 or 3, so a limit of 12 / stride comes to 12, 6 or 4 items, which fill
      // the 12 doubles exactly.
      const unsigned stride = 1 + host.Below(3u);
      (void)ZylQevStreamUtilities::ReadCompressedRegularArrayOfDouble(
          stream.GetImpl(), into, count, stride, host.Flag() ? 12 / stride : ZylQevStreamUtilities::kAnyCount);
      // Starting from null, the reader may have put an array of its own here, which the caller
      // must delete. The local array must not be deleted, and a pointer that is still null does no
      // harm.
      if (into != values.data()) delete[] into;
      break;
    }
    case 3: {
      ZylIPolyMesh* mesh = nullptr;
      if (ZylQevStreamUtilities::UnStreamMesh(stream, mesh) == kSuccess) mesh->Release();
      break;
    }
    case 4:
      if (ZylJuvTool* tool = Pick(host, world.tools)) {
        // The reading tool is made anew and may be of another kind than the one written, so
        // UnStream also meets a record that is whole but not its own.
        StreamAndRead(host, *tool, [&](ZylMathStream& copy) { (void)NewTool(host)->UnStream(copy); });
      }
      break;
    default:
      if (ZylJuvTrajectory* trajectory = Pick(host, world.trajectories)) {
        StreamAndRead(host, *trajectory,
                      [](ZylMathStream& copy) { (void)Adopt(ZylJuvTrajectory::CreateFromStream(copy)); });
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZylHuxOutput::SetStream(nullptr);
  Host host(data, size);
  // Made anew for each input, so no object carries over from one to the next and a failing input
  // can be run again by itself.
  World world;
  try {
    // Without the test for spent input, the remaining steps would draw zeros and add the same kind
    // of tool again and again. The limit of 24 bounds the time of long inputs.
    for (int step = 0; step < 24 && !host.IsDone(); ++step) {
      switch (host.Below(7)) {
        case 0:
        case 1:
          AddToTheScenario(host, world);
          break;
        case 2:
          DriveTheStock(host, world);
          break;
        case 3:
          AskTheScenario(host, world);
          break;
        case 4:
          if (ZylJuvTrajectory* trajectory = Pick(host, world.trajectories)) AskTheTrajectory(host, *trajectory);
          if (ZylJuvTool* tool = Pick(host, world.tools)) AskTheTool(host, *tool);
          break;
        case 5:
          AskThePlanes(host);
          break;
        default:
          ReadStreams(host, world);
          break;
      }
    }
  } catch (...) {
    // An exception out of the library is a failure like a crash.
    std::abort();
  }
  return 0;
}
