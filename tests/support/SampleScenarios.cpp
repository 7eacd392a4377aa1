/*
 * Builds sample scenarios in two ways. One fills a scenario through the library's interface with
 * solids, tools, trajectories and machine trajectories of many kinds. The other writes the bytes
 * of an older record field by field, for a given version. Both draw on the same point and axis
 * generators and on the same polyhedral head. In the first way tools must come before
 * trajectories, because each association names a tool by its number.
 */
#include "support/SampleScenarios.h"

#include <algorithm>
#include <stdexcept>

#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevPolyhedralTool.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/trajectory/ZylWoxPowderBedTrajectory.h>

#include "stream/Grids.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

// These numbers must match the order of the AddTool calls in AddTools, counted from 1. A tool
// inserted there without a new entry here would shift the later associations.
enum ToolID { kMill = 1, kHead, kDEDLaser, kPowderBedLaser };

// Throws at once, so that a refused step cannot leave a test with a smaller scenario than it
// expects.
void Require(ZylQevErrorTypes code) {
  if (code != kSuccess) throw std::logic_error("the sample scenario was refused");
}

Ref<ZylQevPolyhedralTool> NewHead() {
  auto head = Adopt(ZylCreateQevPolyhedralTool());
  head->AddToolPart({ZylQevPolyhedralTool::ToolPartMesh::kClashing, 9, NewMesh(TetrahedronShape())});
  head->SetInkColor({9, 8, 7, 255});
  return head;
}

void AddTools(ZylQevScenario& scenario) {
  const auto mill = Adopt(ZylCreateQevAnalyticalTool({0, 0}, 3));
  mill->AddLineElem({3, 12}, true, 4);
  mill->AddLineElem({0, 12}, false, 5);
  mill->SetInkColor({10, 20, 30, 255});
  const auto bead = MakeRef<ZylWoxDEDLaserTool>();
  for (const ZylMathPoint2D point : {ZylMathPoint2D{-1, 0}, {1, 0}, {0, 0.7}}) bead->AddPoint(point);

  scenario.AddTool(mill.get());
  // The local reference ends with this statement, so the scenario has to hold one of its own.
  scenario.AddTool(NewHead().get());
  scenario.AddTool(bead.get());
  scenario.AddTool(MakeRef<ZylWoxPBLaserTool>(0.1, -0.3, 0).get());
}

void AddTrajectories(ZylQevScenario& scenario) {
  const auto add = [&](const Ref<ZylJuvTrajectory>& trajectory, ToolID tool) {
    // The number that AddTrajectory returns goes straight into the association, so callers need
    // not track it.
    Require(scenario.AssociateTrajectoryWithTool(scenario.AddTrajectory(trajectory.get()), tool));
  };
  const std::vector<ZylMathPoint> level{{0, 0, 1}, {1, 0, 1}, {1, 2, 1}};
  const auto mixed = MakeRef<ZylQevTrajectory3X>(RisingPoints(6), true);
  const unsigned char flags[] = {0, 1, 0};
  Require(mixed->SetMotionModePerIntervals(flags, 3));
  const auto fourAxis = MakeRef<ZylWoxDEDTrajectory5X>(RisingPoints(4), TiltedAxes(4), true);
  fourAxis->SetAs4X();

  add(mixed, kMill);
  add(MakeRef<ZylQevTrajectory3X>(level, false), kMill);
  add(MakeRef<ZylQevTrajectory5X>(RisingPoints(3), TiltedAxes(3), false), kMill);
  add(MakeRef<ZylQevTrajectory6X>(RisingPoints(2), TiltedAxes(2), TiltedAxes(2), false), kHead);
  add(MakeRef<ZylWoxDEDTrajectory3X>(level, false), kDEDLaser);
  add(MakeRef<ZylWoxDEDTrajectory3X>(RisingPoints(2), false), kDEDLaser);
  add(MakeRef<ZylWoxDEDTrajectory5X>(RisingPoints(2), TiltedAxes(2), false), kDEDLaser);
  add(fourAxis, kDEDLaser);
  using PowderBed = ZylWoxPowderBedTrajectory;
  for (const auto type : {PowderBed::kChainedPoints, PowderBed::kPointPairs, PowderBed::kSinglePoints}) {
    // Each type gets its own height: 0, 0.2 or 0.4 if the types count from 0.
    const ZylMathPlane plane({0, 0, 0.2 * static_cast<int>(type)}, {0, 0, 1});
    add(MakeRef<PowderBed>(plane, type, std::vector<ZylMathPoint2D>{{0, 0}, {1, 0.1}, {2, 1}}, type), kPowderBedLaser);
  }
  // Left without a tool on purpose of coverage: a single point and no association.
  scenario.AddTrajectory(MakeRef<ZylQevTrajectory3X>(RisingPoints(1), false).get());
}

// Writes a record by hand, so the layout of an old version does not follow changes in the
// library's own writer, save for the mesh and the head, which the library streams. Versions run
// from 0 to 4, and the order of the calls is the format itself. The stream keeps growing, so call
// Write once for each object.
class OldRecordWriter {
 public:
  explicit OldRecordWriter(int version) : m_Version(version) {}

  Bytes Write() {
    WriteBytes({m_Version});
    WriteStock();
    m_Stream.WriteBox({{0, 0, 0}, {2, 2, 2}});
    WriteLongs({2});
    WriteTrajectory(ZylJuvTrajectory::Move3Axis);
    WriteTrajectory(ZylJuvTrajectory::Move6Axis);
    WriteTools();
    // A count of 2, then the pairs (1, 1) and (2, 1): both trajectories use the first tool.
    WriteLongs({2, /*trajectory and tool*/ 1, 1, 2, 1});
    if (m_Version >= 2) {
      WriteLongs({1, /*precedence*/ 0});
      WriteTrajectory(ZylJuvTrajectory::Move3Axis);
      // The second tool exists only from version 3 on, so older records must name tool 1.
      WriteLongs({1, /*trajectory and tool*/ 1, m_Version >= 3 ? 2 : 1});
    }
    return BytesOf(m_Stream);
  }

 private:
  void WriteBytes(std::initializer_list<int> values) {
    for (const int value : values) m_Stream.WriteUChar(static_cast<unsigned char>(value));
  }
  void WriteLongs(std::initializer_list<int> values) {
    for (const int value : values) m_Stream.WriteLong(value);
  }

  void WriteStock() {
    // Version 0 has the four bytes and a mesh flag ahead of the mesh. Later ones start with a
    // count and put the four bytes and the type after the mesh.
    if (m_Version == 0)
      WriteBytes({1, 2, 3, 4, /*has a mesh*/ 1});
    else
      WriteLongs({1});
    ZylQevStreamUtilities::StreamMesh(NewMesh(CubeShape(2)).get(), m_Stream);
    if (m_Version == 0) return;
    WriteBytes({1, 2, 3, 4});
    WriteLongs({ZylQevTypes::QevStockType});
  }

  /// The record has the version of its scenario.
  void WriteTrajectory(ZylJuvTrajectory::MoveType type) {
    if (m_Version >= 4) WriteBytes({0, ZylJuvTrajectory::kMachining});
    WriteBytes({type, m_Version});
    // Two intervals join three points. Version 0 has no point count and puts the first index in
    // its place; from version 1 on the index follows the points.
    WriteLongs({/*intervals*/ 2, m_Version == 0 ? /*first index*/ 70 : /*points*/ 3});
    WriteGrid(m_Stream, RisingPoints(3));
    if (m_Version >= 1) WriteLongs({/*first index*/ 70});
    WriteBytes({/*fast*/ 1});
    if (m_Version >= 2) WriteBytes({/*fast*/ 1});
    // A 3-axis trajectory ends with one fixed direction, while the other kind has two grids with
    // an axis for each of the 3 points.
    if (type == ZylJuvTrajectory::Move3Axis) return m_Stream.WriteVector({0, 0, 1});
    WriteGrid(m_Stream, TiltedAxes(3));
    WriteGrid(m_Stream, TiltedAxes(3));
  }

  void WriteTools() {
    WriteLongs({m_Version >= 3 ? 2 : 1});
    // Version 3 names the kinds of both tools up front, in one byte each. Version 4 instead puts a
    // pair of bytes ahead of each tool, so the second pair comes further down.
    if (m_Version == 3) WriteBytes({ZylQevTool::kAnalytical, /*anything else*/ 6});
    if (m_Version == 4) WriteBytes({ZylJuvTool::kMachining, ZylQevTool::kAnalytical});

    // The tool's own version stops at 2, even in records of version 3 and 4.
    WriteBytes({std::min(m_Version, 2), /*colour*/ 5, 6, 7, 8});
    if (m_Version < 2) WriteBytes({/*cutting*/ 1, /*no meshes*/ 0, 0, 0});
    const double start[] = {0, 0}, end[] = {5, 0};
    m_Stream.WriteDouble(start, 2);
    WriteLongs({1});
    WriteBytes({/*line*/ 0, /*cutting*/ 1});
    if (m_Version >= 1) WriteLongs({7});
    m_Stream.WriteDouble(end, 2);

    if (m_Version == 4) WriteBytes({ZylJuvTool::kMachining, ZylQevTool::kPolyhedral});
    if (m_Version >= 3) NewHead()->Stream(m_Stream);
  }

  int m_Version;
  ZylMathStream m_Stream;
};

}  // namespace

std::vector<ZylMathPoint> RisingPoints(int count) {
  std::vector<ZylMathPoint> points;
  // Thirds and tenths have no exact binary form, so a loss of precision on the way through a
  // stream would show. Point 3 is about (3, 1, 0.3).
  for (int i = 0; i < count; ++i) points.push_back({1.0 * i, i / 3.0, 0.1 * i});
  return points;
}

std::vector<ZylMathVector> TiltedAxes(int count) {
  std::vector<ZylMathVector> axes;
  // The growing x part makes each axis differ from the one before, so a mixed-up order can be
  // noticed.
  for (int i = 0; i < count; ++i) axes.push_back(ZylMathVector{0.01 * i, 0.1, 1}.Normalized());
  return axes;
}

Ref<ZylQevAnalyticalTool> NewFlatEndMill(double radius, double height) {
  auto tool = Adopt(ZylCreateQevAnalyticalTool({0, 0}));
  for (const ZylMathPoint2D end : {ZylMathPoint2D{radius, 0}, {radius, height}, {0, height}}) tool->AddLineElem(end);
  return tool;
}

Ref<ZylQevScenario> NewScenarioOfAllKinds() {
  Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
  scenario->AddNewSolid({NewMesh(CubeShape(2)), {1, 2, 3, 4}, ZylQevTypes::QevStockType}, true);
  scenario->AddNewSolid({NewMesh(PlateShape(1, 1)), {5, 6, 7, 8}, ZylQevTypes::QevFixtureType}, true);
  scenario->AddNewSolid({NewMesh(TetrahedronShape()), {}, ZylQevTypes::QevFinalPartType}, true);
  AddTools(*scenario);
  AddTrajectories(*scenario);
  for (const int nbPoints : {4, 3}) {
    const auto trajectory = MakeRef<ZylQevTrajectory5X>(RisingPoints(nbPoints), TiltedAxes(nbPoints), false);
    // The trajectory with 4 points gets precedence 0 and the one with 3 gets 1, so the two can be
    // told apart by length.
    const int id = scenario->AddMachineTrajectory(trajectory.get(), /*iPrecedence=*/nbPoints == 4 ? 0 : 1);
    Require(scenario->AssociateMachineTrajectoryWithMachine(id, kHead));
  }
  return scenario;
}

Bytes OldScenarioRecord(int version) { return OldRecordWriter(version).Write(); }

}  // namespace zyl::test
