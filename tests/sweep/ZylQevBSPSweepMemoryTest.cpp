/*
 * Asks a plane memory for planes by normal and point and compares the answered pointers, so equal
 * pointers mean that a remembered plane was reused.
 */
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include <zyl/sweep/ZylQevBSPSweepMemory.h>

namespace zyl::test {
namespace {

class SweepMemory : public testing::Test {
 protected:
  Ref<ZylQevBSPPlane> Get(const ZylMathVector& normal, const ZylMathPoint& point) {
    return Adopt(m_Memory.GetOrCreateBottomPlane(normal, point));
  }

  // Must stay declared before m_Memory, which is built from its pointer and is destroyed first.
  std::unique_ptr<ZylQevBSPObjectFactory> m_Factory{ZylQevCreateObjectFactory(false)};
  ZylQevBSPSweepMemory m_Memory{m_Factory.get()};
};

TEST_F(SweepMemory, AnswersARememberedPlaneWithinItsTolerances) {
  const auto floor = Get({0, 0, -1}, {0, 0, 5});
  EXPECT_EQ(Get({0, 0, -1}, {30, -12, 5.0009}), floor);
  EXPECT_EQ(Get({-9e-4, 0, 1}, {1, 1, 5}), floor);
  EXPECT_NE(Get({0, 0, -1}, {0, 0, 5.0011}), floor);
  EXPECT_NE(Get({0.01, 0, -1}, {0, 0, 5}), floor);

  const auto wall = Get({1, 0, 0}, {7, 0, 0});
  EXPECT_EQ(Get({-1, 0, 0}, {7, 3, 4}), wall);
  EXPECT_EQ(Get({0, 0, 0}, {7, 0, 0}), nullptr);
}

TEST_F(SweepMemory, FindsALeaningFloorFarFromTheOrigin) {
  Get({0, 0, 1}, {0, 0, 0});
  const auto leaning = Get({5e-4, 0, 1}, {1000, 0, 5});
  // The leaning plane is 0.0005x + z = 5.5, so at x = -1000 it passes through z = 6, although the
  // two planes cross the z axis 0.5 apart.
  EXPECT_EQ(Get({0, 0, 1}, {-1000, 0, 6}), leaning);
}

TEST_F(SweepMemory, HoldsItsPlanesUntilTheyAreKilled) {
  // The returned reference is dropped at once, so the plane's survival through Tass rests on the
  // memory's own hold.
  Get({0, 0, -1}, {0, 0, 5});
  std::ignore = m_Factory->Tass();
  EXPECT_EQ(m_Factory->Size(), 1u);
  m_Memory.KillData();
  std::ignore = m_Factory->Tass();
  EXPECT_EQ(m_Factory->Size(), 0u);
}

}  // namespace
}  // namespace zyl::test
