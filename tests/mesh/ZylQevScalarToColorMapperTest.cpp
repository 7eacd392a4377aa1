/*
 * Checks the colour ramp from blue over green to red, including inputs outside 0 to 1. Channels
 * are truncated, so 127.5 becomes 127, and wrap modulo 256, so at 1.5 red goes from 510 to 254.
 */
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include <zyl/mesh/ZylQevScalarToColorMapper.h>

namespace zyl::test {
namespace {

TEST(ColorRamp, TruncatesAndWrapsAround) {
  const std::pair<double, ZylQevTypes::Color> cases[] = {
      {0, {0, 0, 255, 255}}, {0.25, {0, 127, 127, 255}}, {0.5, {0, 255, 0, 255}}, {0.75, {127, 127, 0, 255}},
      {1, {255, 0, 0, 255}}, {1.5, {254, 1, 0, 255}},    {1e300, {0, 0, 0, 255}}, {NAN, {0, 0, 0, 255}}};
  for (const auto& [value, color] : cases)
    EXPECT_EQ(ZylQevScalarToColorMapper::GetColorFromScalar(value), color) << value;
}

}  // namespace
}  // namespace zyl::test
