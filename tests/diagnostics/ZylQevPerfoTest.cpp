/*
 * Tests the recorder of timers, counters and memory peaks and the files it writes. Values are
 * gathered under a group and a name. The text report appears when the recorder is destroyed, so
 * tests that read it end the recorder's scope first, while logs and the summary can be dumped
 * before that. Environment variables choose the folder, and the fixture points the recorder to a
 * temporary one.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/diagnostics/ZylQevPerfo.h>
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>

#include "support/Console.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

std::string Rule(char mark) {
  std::string rule(75, mark);
  rule.back() = '\n';
  return rule;
}

class ZylQevPerfoTest : public testing::Test {
 protected:
  /// The reports in the folder, by what follows their time stamp.
  std::map<std::string, std::string> Reports() const {
    // Just the length of this pattern counts. It cuts off the prefix and the time stamp, which
    // differs from run to run. Reports that are alike after it would share one map entry.
    const std::size_t stem = std::string_view("ZylQevPerfoAutoSpy-CurrentTest-YYYY-MM-DD-hh-mm-ss").size();
    std::map<std::string, std::string> reports;
    for (const auto& file : std::filesystem::directory_iterator(m_Folder.Path())) {
      reports[file.path().filename().string().substr(stem)] = ReadFile(file.path());
    }
    return reports;
  }

  TemporaryFolder m_Folder;
  ScopedVariable m_Output{"QEVAUTOSPY", m_Folder.Path()};
};

TEST(ZylQevPerfoTimerTest, EveryStopMeasuresFromTheLastStart) {
  ZylQevPerfoTimer timer(-1);
  timer.Start();
  timer.Stop();
  // Both stops measure from the one Start, so the second time includes this sleep as well as the
  // first interval, which makes it the maximum.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timer.Stop();

  const std::vector<float>& log = timer.GetLogTime();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_GE(log[1], 0.002F);
  EXPECT_EQ(timer.GetMinTime(), log[0]);
  EXPECT_EQ(timer.GetMaxTime(), log[1]);
  EXPECT_EQ(timer.GetCallNumOfMaxTime(), 2);
  EXPECT_EQ(timer.GetTotalTime(), log[0] + log[1]);
}

TEST_F(ZylQevPerfoTest, ReportHasItsFixedLayout) {
  {
    ZylQevPerfo spy("RunA");
    // Started but not stopped, so the report shows 0 calls and a least time still at its starting
    // value, 8.64e+07.
    spy.StartTimer("Boolean", "RunUnion");
    spy.UpdateCounterInt("Export", "NbTriangles", 40, nullptr);
    // The callback joins the old and the new value: 40 + 2 + 0.9 = 42.9, which is cut to 42 for an
    // int counter.
    spy.UpdateCounterInt("Export", "NbTriangles", 2, [](int a, int b) { return a + b + 0.9; });
    spy.UpdateCounterDouble("", "Ratio", 1.23456, nullptr);
  }
  const std::string dashes = Rule('-');
  const std::string stars = Rule('*');
  const std::string expected =
      "\n=============== QEV MINI MIPMIP ======================\n"
      "\n=============== MEMORY ======================\n" +
      dashes + "|                   | MaxMemUsed | CallNumOfMaxMem | TotalCall |\n" + dashes +
      "\n=============== TIMERS ======================\n\n\n" + stars + "                 Boolean\n" + stars + "\n" +
      dashes + "|                   |     NbCall |  TotalTime |    MaxTime |   MinTime |\n" + dashes +
      "|          RunUnion |          0 |          0 |          0 |   8.64e+07 |\n" + dashes +
      "\n=============== COUNTERS ======================\n\n\n" + stars + "                  Export\n" + stars + "\n" +
      dashes + "|       NbTriangles|                42 |\n" + dashes + "|             Ratio|             1.235 |\n" +
      dashes + "\n";
  EXPECT_EQ(Reports(), (std::map<std::string, std::string>{{"-RunA.txt", expected}}));
}

TEST_F(ZylQevPerfoTest, WritesLogsOnlyWhereTheyWereAskedFor) {
  ZylQevPerfo spy;
  {
    ZylQevPerfoScopedTimer timer(&spy, "Cut", std::string("Logged"), 1);
  }
  {
    ZylQevPerfoScopedTimer timer(&spy, "Cut", "Plain", -1);
  }
  {
    // This timer was first made with -1, and asking for a log later doesn't start one.
    ZylQevPerfoScopedTimer timer(&spy, "Cut", "Plain", 1);
  }
  {
    ZylQevPerfoScopedTimer timer(nullptr, "Cut", "Unseen", 1);
  }
  spy.UpdateMaxMemUsed("Kept", 1);
  spy.UpdateMaxMemUsed("Plain", 0);
  spy.AddCounterValue("Cut", "Sizes", 7);
  spy.AddCounterValue("Cut", "Sizes", -3);

  spy.DumpTimers(nullptr);
  spy.DumpResume({});
  EXPECT_TRUE(Reports().empty());

  std::ostringstream text;
  spy.DumpTimers(&text);
  auto reports = Reports();
  // Logged, Kept and Sizes have logs; Plain and Unseen have none.
  EXPECT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports["_Cut_Logged.csv"].starts_with("1 , "));
  EXPECT_TRUE(reports["_Kept_MemoryLog.csv"].starts_with("1 , "));
  EXPECT_EQ(reports["_Cut_Sizes.csv"], "1 , 7\n2 , -3\n");
}

TEST_F(ZylQevPerfoTest, NamesStayInTheReportsFolder) {
  {
    // Slashes, backslashes and colons turn into underscores while dots stay: Stock/../.. becomes
    // Stock_.._.., which no longer names a parent folder.
    ZylQevPerfo spy("../Run/A");
    spy.AddCounterValue("Stock/../..", "a\\b:c", 1);
    spy.UpdateMaxMemUsed("/etc/x", 1);
  }
  const auto reports = Reports();
  std::vector<std::string> names;
  names.reserve(reports.size());
  for (const auto& [name, text] : reports) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"-.._Run_A.txt", "-.._Run_A_Stock_.._.._a_b_c.csv",
                                             "-.._Run_A__etc_x_MemoryLog.csv"}));
}

TEST_F(ZylQevPerfoTest, SummaryMarksWhatIsMissing) {
  ZylQevPerfo spy;
  spy.StartTimer("A", "gone");
  spy.UpdateCounterInt("A", "n", 5, nullptr);
  // Drops the timer but keeps the counter: the summary below has NA for gone and 5 for n.
  spy.ResetAllTimers();
  spy.StartTimer("A", "t");
  spy.UpdateCounterDouble("A", "x", 1, nullptr);
  // The old value is the first argument: 1 / 3 gives 0.333333, where the reverse would give 3.
  spy.UpdateCounterDouble("A", "x", 3, std::divides<double>());
  spy.DumpResume({{ZylQevPerfo::kTotalTime, {"A", "t"}},
                  {ZylQevPerfo::kTotalTime, {"A", "gone"}},
                  {ZylQevPerfo::kMaxMemory, {"M", ""}},
                  {ZylQevPerfo::kIntCounter, {"A", "n"}},
                  {ZylQevPerfo::kDoubleCounter, {"A", "x"}},
                  {ZylQevPerfo::LogType{7}, {"B", "y"}}});
  EXPECT_EQ(Reports()["_Resume.csv"],
            "A-t , A-gone , M- , A-n , A-x , B-y\n0 , NA , NA , 5 , 0.333333 , UnknownType\n");
}

TEST_F(ZylQevPerfoTest, ReportsGoToTheTemporaryFolderUnlessToldOtherwise) {
  const CapturedConsole console;
  unsetenv("QEVAUTOSPY");
  const ScopedVariable temporary("TMPDIR", m_Folder.Path());
  {
    const ZylQevPerfo spy;
  }
  EXPECT_TRUE(Reports().contains(".txt"));

  const ScopedVariable folder("BREM_KEST_OUT", m_Folder / "absent");
  const ScopedVariable separator("BREM_KEST_SLASH", "//");
  const ScopedVariable name("KEST_LOG_NAME", "Log");
  {
    const ZylQevPerfo spy;
  }
  // The folder doesn't exist, so the announced path is checked and no file is read.
  EXPECT_TRUE(
      console.Contains("PerfSpy Result will be dump in Files :" + m_Folder / "absent//ZylQevPerfoAutoSpy-Log-"));
}

TEST_F(ZylQevPerfoTest, UsedMemoryFollowsAllocations) {
  constexpr std::size_t kSize = 64 << 20;
  const std::uint64_t before = ZylQevPerfo::GetUsedMem();
  // Filling with ones touches the pages, since memory that is merely reserved may not count as
  // used. Half of the 64 MiB is enough to pass, which leaves room for memory given back meanwhile.
  const std::vector<char> block(kSize, 1);
  EXPECT_GE(ZylQevPerfo::GetUsedMem(), before + block.size() / 2);
  EXPECT_EQ(block[before % kSize], 1);
}

TEST_F(ZylQevPerfoTest, IdleThreadsUseNoMemory) {
  constexpr int kNbThreads = 16;
  constexpr std::uint64_t kMostPerThread = 256 << 10;  // A stack reserves megabytes but touches a few pages.
  const std::uint64_t before = ZylQevPerfo::GetUsedMem();
  // Keeps the threads waiting while memory is measured. It is declared before them because they
  // are joined on destruction and may use it until then.
  std::latch done(1);
  std::vector<std::jthread> threads;
  threads.reserve(kNbThreads);
  for (int i = 0; i < kNbThreads; ++i) threads.emplace_back([&] { done.wait(); });
  const std::uint64_t during = ZylQevPerfo::GetUsedMem();
  done.count_down();
  EXPECT_LT(during, before + kNbThreads * kMostPerThread);
}

}  // namespace
}  // namespace zyl::test
