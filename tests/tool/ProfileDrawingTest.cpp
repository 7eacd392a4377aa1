/*
 * Writes small profiles as SVG pages into a temporary folder, reads them back and checks the
 * markup that follows the head.
 */
#include <gtest/gtest.h>

#include "support/Profiles.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

/// What follows the head, which ends with the axis and a line end.
std::string Elements(const std::string& page) { return page.substr(page.rfind('\n') + 1); }

TEST(ProfileDrawingTest, DrawsTheSegmentsAndThenTheProfile) {
  const TemporaryFolder folder;
  // Points are drawn in pairs: (1, 2) and (3, 4) make the green line, while (9, 9) has no partner
  // and leaves no mark.
  ToolOf({{5, 0}, Clashing(5, 2)})->WriteAsSVG({{1, 2}, {3, 4}, {9, 9}}, folder / "page");
  const std::string page = ReadFile(folder / "page");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html>\n<body>\n<svg height=\"1000\" width=\"1000\" xmlns="));
  EXPECT_EQ(Elements(page), R"(<line x1="1" y1="2" x2="3" y2="4" stroke="green " />)"
                            R"(<line x1="0" y1="0" x2="5" y2="0" stroke="blue" />)"
                            R"(<line x1="5" y1="0" x2="5" y2="2" stroke="red " /></g></svg></body></html>)");
}

TEST(ProfileDrawingTest, ArcFlagsFollowTheAngle) {
  const TemporaryFolder folder;
  // The first flag is 1 for a turn beyond half a circle, such as 4, and the second for a positive
  // angle; a full turn still gives 0,1.
  const std::pair<double, const char*> cases[] = {{1, "0,1"}, {-1, "0,0"}, {4, "1,1"}, {-4, "1,0"}, {Zyl2PI, "0,1"}};
  for (const auto& [angle, flags] : cases) {
    ToolOf({{0, 5, angle}})->WriteAsSVG(folder / "page");
    const std::string elements = Elements(ReadFile(folder / "page"));
    EXPECT_TRUE(elements.starts_with(std::string("<path d=\"M0,0 a5,5 0 ") + flags)) << elements;
  }
}

}  // namespace
}  // namespace zyl::test
