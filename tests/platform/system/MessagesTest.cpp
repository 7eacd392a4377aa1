/*
 * Captures the console to check the exact text of an error and that lines printed by concurrent
 * threads do not mix.
 */
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "platform/system/Messages.h"
#include "support/Console.h"

namespace zyl::test {
namespace {

struct Machine {
  static std::pair<bool, int> Start(const int* power) { return {IsNull(power, "power"), 0}; }
};

TEST(Messages, AnErrorNamesItsFunctionFileAndLineWithoutColour) {
  const CapturedConsole console;
  Machine::Start(nullptr);
  // The pattern must match the whole text, so a colour code before or after the message would fail
  // it.
  EXPECT_THAT(console.Text(),
              testing::MatchesRegex(R"(\[E\] Error Null Pointer : \(power\) \( Error happened in function )"
                                    R"(test::Machine::Start / Source : MessagesTest.cpp / Line : [0-9]+\).)"));
}

TEST(Messages, LinesOfManyThreadsStayWhole) {
  const CapturedConsole console;
  {
    // The inner scope joins the threads before the text is read. Their lines are identical, so
    // their order does not matter.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([] {
        for (int line = 0; line < 200; ++line) PrintInfo("one ", 2, " three");
      });
    }
  }
  std::string expected;
  for (int line = 0; line < 8 * 200; ++line) expected += "[i] one 2 three\n";
  EXPECT_EQ(console.Text(), expected);
}

}  // namespace
}  // namespace zyl::test
