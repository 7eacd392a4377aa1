/*
 * Checks that a weak reference is shared while valid, adds nothing to its target's count, and
 * reads null once withdrawn or once the target dies.
 */
#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevWeakRefBase.h>

using namespace zyl;

namespace {

struct Target : ZylQevWeakRefBase {
  using ZylQevWeakRefBase::KillWeakRef;
};

TEST(ZylQevWeakRef, LosesItsTargetWhenWithdrawnOrWhenTheTargetDies) {
  auto target = MakeRef<Target>();
  const auto first = Adopt(target->GetWeakRef());
  EXPECT_EQ(Adopt(target->GetWeakRef()), first);
  EXPECT_EQ(first->GetTarget(), target.get());
  EXPECT_EQ(target->GetRefCount(), 1);

  target->KillWeakRef();
  const auto second = Adopt(target->GetWeakRef());
  EXPECT_EQ(first->GetTarget(), nullptr);
  EXPECT_EQ(second->GetTarget(), target.get());

  target.reset();
  EXPECT_EQ(second->GetTarget(), nullptr);
  // The dead target has given up its own hold, leaving the test's.
  EXPECT_EQ(second->GetRefCount(), 1);
}

}  // namespace
