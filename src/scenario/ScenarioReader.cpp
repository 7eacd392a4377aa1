/*
 * Reads a scenario from a stream or a file, in the current format and the older ones. UnStream()
 * lets a ScenarioReader fill a temporary scenario and appends that to this one only when the whole
 * reading succeeds. The reader takes the version byte first, since it decides which sections exist
 * and how their records are laid out. Solids, box, trajectories, tools and associations follow in
 * stream order, and the associations refer to the earlier records by their position, counted from
 * 1.
 */
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include <zyl/tool/ZylQevAnalyticalTool.h>
#include <zyl/tool/ZylQevPolyhedralTool.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "scenario/ScenarioFormat.h"
#include "scenario/ZylQevScenarioImpl.h"
#include "stream/Fields.h"

using namespace zyl;

namespace {

using ZylQevTypes::ZylQevSolid;

constexpr const char* kUnStream = "ZylQevScenarioImpl::UnStream";
// Indexed by the number of the solid type, so the order matters: type 2 prints QevFixtureType. The
// names serve the console message only.
constexpr std::array kSolidTypeNames{"Unknown SolidType", "QevStockType", "QevFixtureType", "QevFinalPartType"};

// The type comes straight from the stream. An unknown one gives null, which ends the reading,
// because the length of its record cannot be known. Moves on 2.5 and 3 axes share a class.
Ref<ZylQevTrajectory> NewMachiningTrajectory(unsigned char type) {
  switch (type) {
    case ZylJuvTrajectory::Move3Axis:
    case ZylJuvTrajectory::Move25Axis:
      return MakeRef<ZylQevTrajectory3X>();
    case ZylJuvTrajectory::Move5Axis:
      return MakeRef<ZylQevTrajectory5X>();
    case ZylJuvTrajectory::Move6Axis:
      return MakeRef<ZylQevTrajectory6X>();
    default:
      return nullptr;
  }
}

// The kind has a meaning only within its mode, so the mode is tested first. A pair that matches
// nothing gives null, and ReadTools() then fails.
Ref<ZylJuvTool> NewTool(unsigned char mode, unsigned char kind) {
  if (mode == ZylJuvTool::kMachining) {
    if (kind == ZylQevTool::kAnalytical) return Adopt(ZylCreateQevAnalyticalTool());
    if (kind == ZylQevTool::kPolyhedral) return Adopt(ZylCreateQevPolyhedralTool());
  } else if (mode == ZylJuvTool::kAdditive) {
    if (kind == ZylWoxTool::kDEDLaser) return MakeRef<ZylWoxDEDLaserTool>();
    if (kind == ZylWoxTool::kPowderBedLaser) return MakeRef<ZylWoxPBLaserTool>();
  }
  return nullptr;
}

// Prints nothing for a tool that is not analytical or that has no such radius to give.
void ReportConeRadius(const ZylJuvTool& tool) {
  const auto* analytical = dynamic_cast<const ZylQevAnalyticalTool*>(&tool);
  if (double radius = 0; analytical && analytical->GetMinTruncatedConeRadius(radius) == kSuccess) {
    PrintLine(kUnStream, " : min truncated cone radius = ", radius);
  }
}

/// Fills an empty scenario, whose identifiers are therefore those of the stream. Each step answers 0 or the code that
/// ends the reading: after most records that fail, nothing tells where the next one starts. The machining trajectories
/// of the old versions are the exception: one whose numbers are not all finite has been read to its end, so it is
/// reported and kept, as those versions were read, and the reading goes on.
class ScenarioReader {
 public:
  ScenarioReader(ZylMathStream& stream, ZylQevScenarioImpl& scenario) : m_Stream(stream), m_Scenario(scenario) {}

  int Read() {
    m_Version = ReadByte(m_Stream, "Version");
    PrintLine("Open Scenario Version : ", int{m_Version});
    // A newer version is refused before any record is read, since its layout is not known here.
    if (m_Version > kCurrentScenarioVersion) return kFailure;
    // Version 0 holds a single stock in place of the list of solids.
    if (const int error = m_Version >= kVersionWithSolidList ? ReadSolids() : ReadSingleStock()) return error;
    if (const int error = ReadSolidsBox()) return error;
    if (const int error = ReadTrajectories()) return error;
    if (const int error = ReadTools()) return error;
    // Comes after both lists, because an association names a trajectory and a tool that must
    // already be in the scenario.
    if (const int error =
            ReadAssociations(&ZylQevScenario::AssociateTrajectoryWithTool, "AssociateTrajectoryWithTool")) {
      return error;
    }
    // Versions 0 and 1 end here. Reading on would take whatever follows in the stream for machine
    // trajectories.
    if (m_Version < kVersionWithMachines) return kSuccess;
    if (const int error = ReadMachineTrajectories()) return error;
    return ReadAssociations(&ZylQevScenario::AssociateMachineTrajectoryWithMachine,
                            "AssociateMachineTrajectoryWithMachine");
  }

 private:
  using Associate = ZylQevErrorTypes (ZylQevScenario::*)(int, int);

  /// A count of records, which is announced on the console when it has a title. Nothing when the stream is too short.
  std::optional<int> ReadCount(const char* label, const char* title = nullptr) {
    const int count = ReadInteger(m_Stream, label);
    if (title) PrintLine(title, " To Read : ", count);
    // Callers size vectors and loops by this count, so it is checked against the stream before
    // they use it.
    if (!m_Stream.Holds(count, 1)) return std::nullopt;
    return count;
  }

  bool ReadMesh(ZylQevSolid& solid) {
    solid._SolidMesh = ReadMeshRecord(m_Stream);
    if (!solid._SolidMesh) return FailPlainly(false, kUnStream, " : Unable to unstream SolidMesh !!!");
    return true;
  }

  int CheckAndStore(const ZylQevSolid& solid) {
    // Only a stock that has a mesh is checked. The check precedes the storing, so a refused stock
    // never enters the scenario.
    if (solid._SolidMesh && solid._SolidType == ZylQevTypes::QevStockType) {
      if (const int refusal = CheckStockMesh(*solid._SolidMesh, kUnStream)) return refusal;
      PrintLine("[I:] ", kUnStream, " : I've read a valid stock :)");
    }
    m_Scenario.StoreSolid(solid);
    return kSuccess;
  }

  int ReadSingleStock() {
    // The colour is read while the stock is being initialised, which puts it ahead of the mesh
    // flag as the stream requires.
    ZylQevSolid stock{._Color = ReadOpaqueColor(m_Stream, "Color"), ._SolidType = ZylQevTypes::QevStockType};
    if (ReadFlag(m_Stream, "StockHasMesh") && !ReadMesh(stock)) return kFailure;
    return CheckAndStore(stock);
  }

  int ReadSolids() {
    const auto count = ReadCount("NbSolids", "NbSolid");
    if (!count) return kFailure;
    for (int i = 0; i < *count; ++i) {
      ZylQevSolid solid;
      // Mesh, colour and type come in the order in which WriteSolids() puts them.
      if (!ReadMesh(solid)) return kFailure;
      solid._Color = ReadColor(m_Stream, "ColorSolid");
      const int type = ReadInteger(m_Stream, "SolidType");
      // The bounds test protects the access to the table of names; a number outside it merely goes
      // unannounced.
      if (type >= 0 && type < std::ssize(kSolidTypeNames)) PrintLine("ZylQevcenario Read ", kSolidTypeNames[type]);
      solid._SolidType = static_cast<ZylQevTypes::SolidType>(type);
      if (const int refusal = CheckAndStore(solid)) return refusal;
    }
    return kSuccess;
  }

  int ReadSolidsBox() {
    ZylMathBox box;
    m_Stream.ReadBox(box, "StockBox");
    // A box with an infinite or undefined corner ends the reading before it can spoil the box of
    // the scenario.
    if (!box.GetLowLimit().IsFinite() || !box.GetHighLimit().IsFinite()) return kNotSupported;
    m_Scenario.GrowSolidsBox(box);
    return kSuccess;
  }

  /// Null when the record is invalid. Those of the old versions also give the code of their failure, and are kept
  /// when it is only a number that is not finite.
  Ref<ZylJuvTrajectory> ReadTrajectory(int& error) {
    // From this version on the record tells its own type and error is left untouched, so null is
    // the only sign of failure.
    if (m_Version >= kVersionWithDeposition) return Adopt(ZylJuvTrajectory::CreateFromStream(m_Stream));
    const Ref<ZylQevTrajectory> trajectory = NewMachiningTrajectory(ReadByte(m_Stream, "TrajectoryType"));
    if (trajectory) error = trajectory->UnStream(m_Stream);
    // With kNotSupported the trajectory is returned and error stays set, so ReadTrajectories()
    // reports it and goes on. Any other code gives null. An unknown type gives null with error
    // still 0.
    return error && error != kNotSupported ? nullptr : trajectory;
  }

  int ReadTrajectories() {
    const auto count = ReadCount("NbTraj", "NbTraj");
    if (!count) return kFailure;
    for (int id = 1; id <= *count; ++id) {
      int error = kSuccess;
      const Ref<ZylJuvTrajectory> trajectory = ReadTrajectory(error);
      if (error) PrintLine("Error while reading the Trajectory", id, " errorcode =", error);
      if (!trajectory) return kFailure;
      // Adding in stream order gives each trajectory the identifier that the associations use for
      // it.
      m_Scenario.AddTrajectory(trajectory.get());
    }
    return kSuccess;
  }

  /// The kinds of all the tools, for the versions that have none before each record.
  std::vector<unsigned char> ReadOldToolKinds(int count) {
    // Versions before the polyhedral tools store no kinds, so all their tools are analytical. The
    // version that introduced them stores one byte per tool, all ahead of the first record, so the
    // bytes must be read together here.
    std::vector<unsigned char> kinds(static_cast<std::size_t>(count), ZylQevTool::kAnalytical);
    if (m_Version != kVersionWithPolyhedralTools) return kinds;
    for (unsigned char& kind : kinds) {
      if (ReadByte(m_Stream, "uc") != ZylQevTool::kAnalytical) kind = ZylQevTool::kPolyhedral;
    }
    return kinds;
  }

  Ref<ZylJuvTool> ReadKindOfTool() {
    // The mode is read in a statement of its own. Two reads among the arguments of one call could
    // run in either order and swap the bytes.
    const unsigned char mode = ReadByte(m_Stream);
    return NewTool(mode, ReadByte(m_Stream, "uc"));
  }

  int ReadTools() {
    const bool isOld = m_Version < kVersionWithDeposition;
    const auto count = ReadCount("NbTools", isOld ? "NbTools" : nullptr);
    if (!count) return kFailure;
    // For the newer versions the count passed is 0: no kinds are read in advance and the vector
    // stays empty, which is fine because it is indexed only when isOld is true.
    const std::vector<unsigned char> oldKinds = ReadOldToolKinds(isOld ? *count : 0);
    for (int id = 1; id <= *count; ++id) {
      const Ref<ZylJuvTool> tool = isOld ? NewTool(ZylJuvTool::kMachining, oldKinds[id - 1]) : ReadKindOfTool();
      if (!tool) return kFailure;
      // The tool is added only once its record has been read in full.
      if (const int error = tool->UnStream(m_Stream)) {
        return FailPlainly(kFailure, "Error while reading the Tool", id, " errorcode =", error);
      }
      m_Scenario.AddTool(tool.get());
      if (!isOld) ReportConeRadius(*tool);
    }
    return kSuccess;
  }

  // Serves tools and machines alike; the member pointer selects which association is made. The
  // first one that is refused ends the reading with its code.
  int ReadAssociations(Associate associate, const char* name) {
    const auto count = ReadCount("NbAssoc");
    if (!count) return kFailure;
    for (int i = 0; i < *count; ++i) {
      // The identifier of the trajectory comes first and that of its tool second, as
      // WriteAssociation() writes them. Separate statements keep that order.
      const int trajectoryID = ReadInteger(m_Stream, "AssocTrajToolTool");
      const int toolID = ReadInteger(m_Stream, "AssocTrajToolTraj");
      if (const int error = (m_Scenario.*associate)(trajectoryID, toolID)) {
        return FailPlainly(error, kUnStream, " : error in ", name, ": ", error);
      }
    }
    return kSuccess;
  }

  int ReadMachineTrajectories() {
    const auto count = ReadCount("NbMachineTraj", "NbMachineTraj");
    if (!count) return kFailure;
    // The precedences of all machine trajectories stand before the first trajectory, so they are
    // held until their trajectory has been read.
    std::vector<int> precedences(static_cast<std::size_t>(*count));
    for (int& precedence : precedences) precedence = ReadInteger(m_Stream, "Precedence");
    for (int id = 1; id <= *count; ++id) {
      int error = kSuccess;
      // The cast gives null both for a record that failed and for a trajectory of another class,
      // and either one ends the reading.
      const auto trajectory = boost::dynamic_pointer_cast<ZylQevTrajectory>(ReadTrajectory(error));
      if (!trajectory) return FailPlainly(kFailure, "Unstream Impossible to read Machine Trajectory ", id);
      m_Scenario.AddMachineTrajectory(trajectory.get(), precedences[id - 1]);
    }
    return kSuccess;
  }

  ZylMathStream& m_Stream;
  ZylQevScenarioImpl& m_Scenario;
  // Set by the first read in Read(); the other steps depend on it.
  unsigned char m_Version = 0;
};

}  // namespace

int ZylQevScenarioImpl::UnStream(ZylMathStream& ioStream) try {
  // The temporary scenario keeps a failed reading from leaving half its records here. It also
  // starts empty, so identifier 1 in the stream means its own first trajectory even when this
  // scenario already holds some.
  ZylQevScenarioImpl read;
  if (const int error = ScenarioReader(ioStream, read).Read()) return error;
  Append(read);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::UnStream");
}

int ZylQevScenarioImpl::ReadFromFile(const ZylUnicodeString& iPath) try {
  ZylMathStream stream(iPath.c_str(), ZylHuxStreamType::kReadFile);
  // This is the version of the file header, separate from the version byte of the scenario record
  // that Read() checks.
  if (!stream.OpenReadStreamHeader(kScenarioHeaderVersion)) {
    return Fail(kFailure, "The scenario file is missing, cut short or damaged: ", iPath);
  }
  // The result is kept so that the header is closed after a failed reading too. UnStream() answers
  // exceptions with a code, so they do not skip the closing.
  const int result = UnStream(stream);
  stream.CloseReadStreamHeader();
  return result;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::ReadFromFile");
}
