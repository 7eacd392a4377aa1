/*
 * Checks that a scenario survives being written and read back, and that a bad record changes
 * nothing. The fixture holds a sample scenario with objects of all kinds and an empty one that
 * reads, either from a file, whose header protects the content, or straight from bytes, which
 * bypasses that protection and reaches the record reader itself. Records of older versions are
 * read too, as well as records that are cut, altered or extreme. Refusals share one criterion:
 * after them the reading scenario must not have been changed at all, even if the fault lies in the
 * last field.
 */
#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>

#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/stock/ZylJuvStock.h>
#include <zyl/stock/ZylJuvStockInitializer.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/tool/ZylQevPolyhedralTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>

#include "support/Console.h"
#include "support/Meshes.h"
#include "support/SampleScenarios.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

class ScenarioFile : public testing::Test {
 protected:
  int Read(const Bytes& record) {
    ZylMathStream stream(record);
    return scenario->UnStream(stream);
  }

  /// The record with its first occurrence of some bytes replaced.
  static Bytes Replaced(Bytes record, const Bytes& before, const Bytes& after) {
    // The search gives an empty range at the end if the bytes do not occur; the expectation then
    // fails, and the new bytes would be appended.
    const auto found = std::ranges::search(record, before);
    EXPECT_FALSE(found.empty());
    // Erasing returns the place after the erased bytes, so the new ones land there even if their
    // number differs.
    record.insert(record.erase(found.begin(), found.end()), after.begin(), after.end());
    return record;
  }

  // Refused additions also raise the change count, so zero proves that a failed reading did not
  // even try to add something.
  bool IsUntouched() const { return scenario->GetChangeCount() == 0 && scenario->GetNbSolids() == 0; }

  const CapturedConsole console;
  const TemporaryFolder folder;
  // Built from the folder, which therefore has to be declared before it.
  const std::string path = folder / "job.scenario";
  const Ref<ZylQevScenario> sample = NewScenarioOfAllKinds();
  const Ref<ZylQevScenario> scenario = Adopt(ZylCreateQevScenario());
};

TEST_F(ScenarioFile, EveryKindOfObjectReadsBackEqual) {
  sample->AddNewSolid({}, false);
  ASSERT_EQ(sample->WriteToFile(path), kSuccess);
  EXPECT_TRUE(console.Contains("Invalid Tool-Traj Association (null pointer) Assoc Num=12 "));
  ASSERT_EQ(scenario->ReadFromFile(path), 0);

  // Comparing the records byte for byte also covers what no getter below looks at.
  EXPECT_EQ(RecordOf(*scenario), RecordOf(*sample));
  ASSERT_EQ(scenario->GetNbSolids(), 3) << "a solid without mesh is not written";
  for (const unsigned id : {1, 2, 3}) {
    const ZylQevTypes::ZylQevSolid &read = *scenario->GetSolid(id), &written = *sample->GetSolid(id);
    EXPECT_EQ(ReadMesh(*read._SolidMesh), ReadMesh(*written._SolidMesh));
    EXPECT_EQ(read._Color, written._Color);
    EXPECT_EQ(read._SolidType, written._SolidType);
  }
  for (int id = 1; id <= sample->GetNbTrajectories(); ++id)
    EXPECT_EQ(scenario->GetToolIDOfTrajectory(id), sample->GetToolIDOfTrajectory(id));
  ZylMathBox readBox, writtenBox;
  scenario->GetGlobalBoxWithSweeps(readBox);
  sample->GetGlobalBoxWithSweeps(writtenBox);
  EXPECT_EQ(readBox, writtenBox);
}

class OldScenarioFile : public ScenarioFile, public testing::WithParamInterface<int> {};
// The end of the range is exclusive: these are versions 0 to 4.
INSTANTIATE_TEST_SUITE_P(Versions, OldScenarioFile, testing::Range(0, 5));

TEST_P(OldScenarioFile, ReadsAsItWasMeant) {
  const int version = GetParam();
  ASSERT_EQ(Read(OldScenarioRecord(version)), 0);

  const ZylQevTypes::ZylQevSolid& stock = *scenario->GetSolid(1);
  EXPECT_EQ(ReadMesh(*stock._SolidMesh), CubeShape(2));
  EXPECT_EQ(stock._SolidType, ZylQevTypes::QevStockType);
  EXPECT_EQ(stock._Color.alpha, version == 0 ? 255 : 4);

  ZylQevTrajectory *first = nullptr, *second = nullptr;
  scenario->GetTrajectory(1, first);
  scenario->GetTrajectory(2, second);
  EXPECT_EQ(first->GetPoints(), RisingPoints(3));
  EXPECT_EQ(first->GetMotionModeForInterval(1), ZylQevTrajectory::kFastMotion);
  EXPECT_EQ(second->GetTrajectoryType(), ZylJuvTrajectory::Move6Axis);
  EXPECT_EQ(second->GetAllVector2()[2], TiltedAxes(3)[2]);
  // The first trajectory has the points 0 to 2, and the second goes on from 3.
  EXPECT_EQ(second->GetStartCuttingIndex(), 3u);

  ZylQevTool* tool = nullptr;
  scenario->GetTool(scenario->GetToolIDOfTrajectory(2), tool);
  EXPECT_EQ(tool->GetAsAnalyticalTool()->GetImpl()->GetFirstElem()->GetTag(), version == 0 ? 0 : 7);
  // The variable still holds the tool of the previous query, so the next check also requires that
  // a failed lookup sets it to null, as versions 0 and 1 have no machine tool.
  scenario->GetTool(scenario->GetToolIDOfMachineTrajectory(1), tool);
  EXPECT_EQ(tool != nullptr, version >= 2);
  EXPECT_EQ(tool && tool->GetAsPolyhedralTool(), version >= 3);
}

TEST_F(ScenarioFile, ASecondReadingMovesItsIdentifiersUp) {
  const Bytes record = RecordOf(*sample);
  ASSERT_EQ(Read(record), 0);
  ASSERT_EQ(Read(record), 0);
  EXPECT_EQ(scenario->GetNbCuttingPoints(), 2 * sample->GetNbCuttingPoints());
  EXPECT_EQ(scenario->GetToolIDOfTrajectory(1), 1);
  EXPECT_EQ(scenario->GetToolIDOfTrajectory(sample->GetNbTrajectories() + 1), sample->GetNbTools() + 1);
  EXPECT_EQ(scenario->GetToolIDOfMachineTrajectory(4), sample->GetNbTools() + 2);

  // The fourth machine trajectory follows the third, so the precedence of the second has been shifted.
  const Bytes precedences{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  // The bytes sought are the little-endian integers 0, 1, 0, 3. The first reading gives 0 and 1;
  // in the second, 1 moves up by the two machine trajectories already there, while 0, which stands
  // for no predecessor, stays.
  const Bytes doubled = RecordOf(*scenario);
  EXPECT_FALSE(std::ranges::search(doubled, precedences).empty());
}

TEST_F(ScenarioFile, ACutOrDamagedFileIsRefused) {
  EXPECT_EQ(scenario->ReadFromFile(path), 1);
  ASSERT_EQ(sample->WriteToFile(path), kSuccess);
  const std::string whole = ReadFile(path);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    std::string damaged = whole;
    // Flips a single bit, a different one from byte to byte: the remainder is taken before the
    // shift.
    damaged[i] ^= 1 << i % 8;
    for (const std::string& content : {whole.substr(0, i), damaged}) {
      std::filesystem::remove(path);
      WriteFile(path, content);
      ASSERT_EQ(scenario->ReadFromFile(path), 1) << i;
    }
  }
  EXPECT_TRUE(IsUntouched());
}

TEST_F(ScenarioFile, ACutRecordIsRefusedEvenWithoutTheChecksum) {
  for (const Bytes& record : {RecordOf(*sample), OldScenarioRecord(0), OldScenarioRecord(3)}) {
    // Tries every proper prefix, from the empty record to one that lacks only its last byte.
    for (auto end = record.begin(); end != record.end(); ++end) {
      ASSERT_NE(Read({record.begin(), end}), 0) << end - record.begin();
    }
  }
  EXPECT_TRUE(IsUntouched());
}

TEST_F(ScenarioFile, ASealedFileThatEndsInARecordIsRefused) {
  const Bytes record = RecordOf(*sample);
  // The steps grow with the size (0, 1, 2 up to 8, then 10, 12), so the start is tried densely and
  // a long record still takes few files.
  for (std::size_t size = 0; size < record.size(); size += 1 + size / 8) {
    {
      ZylMathStream file(path.c_str(), ZylHuxStreamType::kWriteFile);
      // The header is opened before the bytes and closed after them, so it agrees with the
      // shortened content and the refusal has to come from reading the record.
      file.OpenWriteStreamHeader(1);
      for (std::size_t i = 0; i < size; ++i) file.WriteUChar(record[i]);
      file.CloseWriteStreamHeader();
      ASSERT_TRUE(file.Close());
    }
    ASSERT_EQ(scenario->ReadFromFile(path), 1) << size;
  }
  EXPECT_TRUE(console.Contains("the stream ends in the field"));
  EXPECT_TRUE(IsUntouched());
}

TEST_F(ScenarioFile, AnInvalidRecordFailsTheWholeScenario) {
  const Bytes valid = RecordOf(*sample);
  // Byte 0 holds the version, and bytes 1 to 4 the number of solids, lowest byte first: 0x7F in
  // byte 4 turns 3 into 0x7F000003, which is 2130706435. The last four bytes are a tool
  // identifier, so the final case makes it 5.
  const auto withByte = [&](std::size_t position, std::uint8_t value) {
    Bytes record = valid;
    record[position] = value;
    return record;
  };
  ZylQevTrajectory* machine = nullptr;
  sample->GetMachineTrajectory(1, machine);
  const Bytes additive = RecordOf(ZylWoxDEDTrajectory3X(RisingPoints(2), false));
  const Bytes five{0, 0, 0, 0, 0, 0, 0x14, 0x40}, infinity{0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
  const auto open = Adopt(ZylCreateQevScenario());
  // Without the check on adding, an open mesh gets into a scenario and its record; reading does
  // check it.
  open->AddNewSolid({NewMesh(PlateShape(1, 1)), {}, ZylQevTypes::QevStockType}, false);

  const std::tuple<Bytes, int, const char*> cases[] = {
      {withByte(0, 6), 1, "Open Scenario Version : 6\n"},
      {withByte(4, 0x7F), 1, "NbSolid To Read : 2130706435\n"},
      {withByte(9, 0x7F), 1, "Unable to unstream SolidMesh !!!\n"},
      {RecordOf(*open), -1, "UnStream : mesh is not closed !!!\n"},
      {Replaced(OldScenarioRecord(4), five, infinity), 1, "Error while reading the Tool1 errorcode =2\n"},
      {Replaced(valid, RecordOf(*machine), additive), 1, "Impossible to read Machine Trajectory 1\n"},
      {withByte(valid.size() - sizeof(int), 5), 10, "invalid IDs !!! IDTraj=2 IDTool=5\n"},
  };
  for (const auto& [record, code, line] : cases) {
    // Captures the lines of this case alone, so that a message from an earlier case cannot satisfy
    // it.
    const CapturedConsole lines;
    EXPECT_EQ(Read(record), code) << line;
    EXPECT_THAT(lines.Text(), testing::HasSubstr(line));
  }
  EXPECT_TRUE(IsUntouched());
}

TEST_P(OldScenarioFile, ATrajectoryWithANumberThatIsNotFiniteIsReportedAndKept) {
  if (GetParam() >= 4) GTEST_SKIP() << "From this version on, the whole scenario is refused";
  // These are the little-endian doubles 1/3 and infinity. Both take eight bytes, so the fields
  // after the replaced one keep their places.
  const Bytes third{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5, 0x3F}, infinity{0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
  const Bytes intact = OldScenarioRecord(GetParam());
  const Ref<ZylQevScenario> expected = Adopt(ZylCreateQevScenario());
  ZylMathStream intactStream(intact);
  ASSERT_EQ(expected->UnStream(intactStream), 0);

  ASSERT_EQ(Read(Replaced(intact, third, infinity)), 0);
  EXPECT_TRUE(console.Contains("Error while reading the Trajectory1 errorcode =2\n"));
  ZylQevTrajectory* damaged = nullptr;
  scenario->GetTrajectory(1, damaged);
  EXPECT_EQ(std::ranges::count_if(damaged->GetPoints(), [](const ZylMathPoint& p) { return !p.IsFinite(); }), 1);
  // All that follows is read in step.
  EXPECT_EQ(scenario->GetNbCuttingPoints(), expected->GetNbCuttingPoints());
  EXPECT_EQ(scenario->GetNbTools(), expected->GetNbTools());
  ZylQevTrajectory *second = nullptr, *expectedSecond = nullptr;
  scenario->GetTrajectory(2, second);
  expected->GetTrajectory(2, expectedSecond);
  // The intact record, read into another scenario, shows what should follow the damaged point.
  EXPECT_EQ(second->GetAllVector2()[1], expectedSecond->GetAllVector2()[1]);
  EXPECT_EQ(scenario->GetToolIDOfTrajectory(2), expected->GetToolIDOfTrajectory(2));
  EXPECT_EQ(scenario->GetToolIDOfMachineTrajectory(1), expected->GetToolIDOfMachineTrajectory(1));

  // A stock refuses such a scenario.
  const Ref<ZylJuvStock> stock = Adopt(ZylCreateBSPStock());
  EXPECT_EQ(stock->InitializeStock({.scenario = scenario.get(), .stockSolidID = 1}), kInvalidArgument);
}

// Found by fuzzing: products that overflowed gave wrong signs, and the comparison of the two parts never ended.
TEST_F(ScenarioFile, ToolPartsWithExtremeCoordinatesAreRead) {
  IndexedMesh needle = TetrahedronShape(), cube = CubeShape(2);
  // Products of these coordinates leave the range of a double: 2^1012 times 2^96 is far above its
  // limit near 2^1024, and the tiny values vanish when multiplied.
  needle.points = {{0x1.26af23c1fp+1012, -0x1p+993, 0x1.fffffffffffffp-1008},
                   {0x1p+96, 0x0.02p-1022, 0x0.00000000001p-1022},
                   {0x0.000000007p-1022, 0x0.0515000085dep-1022, 0},
                   {0, 0x0.0002ap-1022, 0x1.00000000000fp-15}};
  cube.points[2].x = 0x1.ep-543;
  const auto tool = Adopt(ZylCreateQevPolyhedralTool());
  EXPECT_EQ(tool->AddToolPart({._Mesh = NewMesh(needle)}), 1);
  EXPECT_EQ(tool->AddToolPart({._Mesh = NewMesh(cube)}), 2);
  sample->AddTool(tool.get());
  EXPECT_EQ(Read(RecordOf(*sample)), 0);
}

TEST_F(ScenarioFile, AFailedWritingLeavesThePreviousFileWhole) {
  EXPECT_EQ(sample->WriteToFile(folder / "no/such/folder"), kFailure);
  WriteFile(path, "previous");
  sample->AddMachineTrajectory(MakeRef<ZylQevTrajectory3X>().get(), 0);
  // The machine trajectory just added has no machine associated with it.
  EXPECT_EQ(sample->WriteToFile(path), kMissingMachinePart);
  sample->AddTrajectory(MakeRef<ZylWoxDEDTrajectory3X>().get());
  // That machine trajectory is still there, so the empty trajectory is reported ahead of it.
  EXPECT_EQ(sample->WriteToFile(path), kInvalidTrajectory);

  EXPECT_EQ(ReadFile(path), "previous");
  // Only the previous file may remain, without any half-written one beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace zyl::test
