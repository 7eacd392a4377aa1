/*
 * Writes a scenario to a stream or a file in the current version of the format, section by section
 * in the order in which ScenarioReader reads them. Stream() holds the lock of the scenario while
 * it writes, and the first helper that answers a nonzero code ends the writing. Each count written
 * must match the records after it, since the reader has nothing else to find the end of a list.
 */
#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevTool.h>
#include <zyl/tool/ZylWoxTool.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "scenario/ScenarioFormat.h"
#include "scenario/ZylQevScenarioImpl.h"
#include "stream/Fields.h"

using namespace zyl;

namespace {

using ZylQevTypes::ZylQevSolid;

// The helpers pass on plain int codes, where 0 is success; this turns them back into the type that
// Stream() answers.
ZylQevErrorTypes AsCode(int result) { return static_cast<ZylQevErrorTypes>(result); }

void WriteCount(ZylMathStream& stream, std::ptrdiff_t count, const char* label) {
  stream.WriteLong(static_cast<int>(count), label);
}

int WriteSolids(ZylMathStream& stream, const std::deque<ZylQevSolid>& solids) {
  const auto hasMesh = [](const ZylQevSolid& solid) { return solid._SolidMesh != nullptr; };
  // A solid without a mesh is left out, so the count uses the same test as the loop. Three solids,
  // one of them without a mesh, give a count of 2 and two records.
  WriteCount(stream, std::ranges::count_if(solids, hasMesh), "NbSolids");
  for (const ZylQevSolid& solid : solids) {
    if (!hasMesh(solid)) continue;
    if (const int error = ZylQevStreamUtilities::StreamMesh(solid._SolidMesh.get(), stream)) return error;
    WriteColor(stream, solid._Color, "ColorSolid");
    stream.WriteLong(solid._SolidType, "SolidType");
  }
  return kSuccess;
}

// Writes no count of its own, because for machine trajectories the precedences stand between the
// count and the records.
int WriteTrajectories(ZylMathStream& stream, const TrajectoryEntries& entries) {
  for (const TrajectoryEntry& entry : entries) {
    if (const int error = entry.trajectory->Stream(stream)) return error;
  }
  return kSuccess;
}

// The casts are unchecked, so the mode a tool reports must agree with its class.
int KindOf(const ZylJuvTool& tool) {
  if (tool.GetManufacturingMode() == ZylJuvTool::kAdditive) return static_cast<const ZylWoxTool&>(tool).GetKindOfTool();
  return static_cast<const ZylQevTool&>(tool).GetKindOfTool();
}

int WriteTools(ZylMathStream& stream, const std::vector<Ref<ZylJuvTool>>& tools) {
  WriteCount(stream, std::ssize(tools), "NbTools");
  for (const Ref<ZylJuvTool>& tool : tools) {
    // Mode and kind precede the record because ReadKindOfTool() needs both to create the tool that
    // then reads the rest.
    stream.WriteUChar(static_cast<unsigned char>(tool->GetManufacturingMode()));
    stream.WriteUChar(static_cast<unsigned char>(KindOf(*tool)), "uc");
    if (const int error = tool->Stream(stream)) return error;
  }
  return kSuccess;
}

/// Writes the association of the trajectory, if it has one.
bool WriteAssociation(ZylMathStream& stream, const TrajectoryEntries& entries, int id) {
  // Nothing is written without a tool, and the caller decides whether that is an error.
  if (!entries[id - 1].HasTool()) return false;
  stream.WriteLong(id, "AssocTraj");
  stream.WriteLong(entries[id - 1].toolID, "AssocTraj");
  return true;
}

}  // namespace

ZylQevErrorTypes ZylQevScenarioImpl::Stream(ZylMathStream& ioStream) const try {
  // Refuses a stream without an implementation before taking the lock or writing anything.
  if (!ioStream.GetImpl()) return kFailure;
  const std::lock_guard lock(m_Lock);
  ioStream.WriteUChar(kCurrentScenarioVersion, "Version");
  if (const int error = WriteSolids(ioStream, m_Solids)) return AsCode(error);
  ioStream.WriteBox(m_SolidsBox, "StockBox");
  ioStream.WriteLong(GetNbTrajectories(), "NbTraj");
  if (const int error = WriteTrajectories(ioStream, m_Trajectories)) return AsCode(error);
  if (const int error = WriteTools(ioStream, m_Tools)) return AsCode(error);

  PrintLine("Stream Nb assoc", GetNbTrajectories());
  // Counts only the associations that the loop will write. With 5 trajectories, one of them
  // without a tool, the count is 4, four pairs follow and the fifth trajectory is reported.
  WriteCount(ioStream, std::ranges::count_if(m_Trajectories, &TrajectoryEntry::HasTool), "NbAssoc");
  for (int id = 1; id <= GetNbTrajectories(); ++id) {
    if (!WriteAssociation(ioStream, m_Trajectories, id)) {
      PrintError("Error (but stream will continue) Invalid Tool-Traj Association (null pointer) Assoc Num=", id);
    }
  }

  ioStream.WriteLong(NbMachineTrajectories(), "NbMachineTraj");
  // The reader expects one precedence per machine trajectory, so m_Precedences must be as long as
  // m_MachineTrajectories.
  for (const int precedence : m_Precedences) ioStream.WriteLong(precedence, "Precedence");
  if (const int error = WriteTrajectories(ioStream, m_MachineTrajectories)) return AsCode(error);
  // This count covers all machine trajectories, so a missing association would leave it too high.
  // That is why the loop below fails, where the one for tools only reports.
  ioStream.WriteLong(NbMachineTrajectories(), "NbAssoc");
  for (int id = 1; id <= NbMachineTrajectories(); ++id) {
    if (!WriteAssociation(ioStream, m_MachineTrajectories, id)) {
      return Fail(kMissingMachinePart, "Error Invalid MachineToolPart-Traj Association (null pointer) Assoc Num=", id);
    }
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::Stream");
}

ZylQevErrorTypes ZylQevScenarioImpl::WriteToFile(const ZylUnicodeString& iPath) const try {
  ZylMathStream stream(iPath.c_str(), ZylHuxStreamType::kWriteFile);
  // Must be the version that ReadFromFile() asks for when it opens the header.
  stream.OpenWriteStreamHeader(kScenarioHeaderVersion);
  // A stream whose header stays open never reaches the disk.
  if (const auto error = Stream(stream)) return error;
  stream.CloseWriteStreamHeader();
  // The writing counts as done only if closing the stream succeeds too.
  return stream.Close() ? kSuccess : Fail(kFailure, "Cannot write the scenario file ", iPath);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevScenarioImpl::WriteToFile");
}
