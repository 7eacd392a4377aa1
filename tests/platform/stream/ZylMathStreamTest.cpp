/*
 * Pins down a binary stream's byte layout, the exact round trip of doubles, and what reaches the
 * disk. Two tests use a stream opened without a path, one of them reading back from the object it
 * wrote; the last opens streams on paths and inspects the folder after they are closed or
 * destroyed.
 */
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include <zyl/platform/stream/ZylMathStream.h>

#include "support/SampleScenarios.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

TEST(ZylMathStream, BytesAreLittleEndianWithFixedWidths) {
  ZylMathStream stream;
  stream.OpenWriteStreamHeader(1);
  stream.WriteBoolean(true);
  stream.WriteLong(-2);
  stream.WriteDouble(1.0);
  stream.CloseWriteStreamHeader();
  // The length counts the payload alone: 1 byte for the boolean, 4 for the long and 8 for the
  // double make 13.
  const Bytes expected{'Z',  'Y',  'L',  'S',  'T',  'R', 'M',  '\n', 1, 0,  // magic number and version
                       13,   0,    0,    0,    0,    0,   0,    0,           // length
                       0x78, 0x26, 0xB7, 0x6F,                               // CRC-32
                       1,    0xFE, 0xFF, 0xFF, 0xFF,                         // true and -2
                       0,    0,    0,    0,    0,    0,   0xF0, 0x3F};
  EXPECT_EQ(BytesOf(stream), expected);
}

TEST(ZylMathStream, DoublesKeepEveryBitAndNothingIsReadPastTheEnd) {
  using Limits = std::numeric_limits<double>;
  const double values[] = {-0.0, 0.1, Limits::denorm_min(), Limits::infinity(), std::nan("7")};
  ZylMathStream stream;
  stream.WriteDouble(values, std::size(values), "written");
  // Five doubles were written, so a sixth does not fit; a negative count must be refused, not
  // wrapped to a huge one.
  EXPECT_TRUE(stream.Holds(5, sizeof(double)));
  EXPECT_FALSE(stream.Holds(6, sizeof(double)));
  EXPECT_FALSE(stream.Holds(-1, 1));

  double read = 0;
  for (const double value : values) {
    stream.ReadDouble(read, "another label");
    // Bits are compared because -0.0 equals 0.0 and a NaN equals nothing, itself included.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value));
  }
  EXPECT_THROW(stream.ReadDouble(read), ZylMathStreamError);
}

TEST(ZylMathStream, AFileIsReplacedWholeOrNotAtAll) {
  namespace fs = std::filesystem;
  const TemporaryFolder folder;
  const std::string file = folder / "file", link = folder / "link";
  WriteFile(file, "before");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(file, link);

  ZylMathStream unsealed(file.c_str(), ZylHuxStreamType::kWriteFile);
  unsealed.OpenWriteStreamHeader(1);
  EXPECT_FALSE(unsealed.Close());
  EXPECT_FALSE(ZylMathStream(folder.Path().c_str(), ZylHuxStreamType::kWriteFile).Close());
  EXPECT_EQ(ReadFile(file), "before");

  // The temporary is destroyed at the end of this statement, which must write through the link to
  // its target.
  ZylMathStream(link.c_str(), ZylHuxStreamType::kWriteFile).WriteUChar('x');
  EXPECT_EQ(ReadFile(file), "x");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 2);
}

}  // namespace
}  // namespace zyl::test
