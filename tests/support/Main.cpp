#include <gtest/gtest.h>

#include <zyl/platform/system/ZylHuxOutput.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A test that cares about the library's lines captures them.
  ZylHuxOutput::SetStream(nullptr);
  return RUN_ALL_TESTS();
}
