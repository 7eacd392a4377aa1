/*
 * Writes tools to a math stream and reads them back, covering profiles, polyhedral tools and both
 * lasers. RoundTrip checks an undamaged record, WriteProfile builds profile records by hand so
 * that versions and damage can be chosen, and ExpectCutRecordsToBeRefused shortens a real record
 * byte by byte. In these tests 0 means success, 2 answers a number that is not finite, and 1
 * answers the other refusals.
 */
#include <cmath>
#include <typeinfo>

#include <gtest/gtest.h>

#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevPolyhedralToolImpl.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>

#include "support/Console.h"
#include "support/Meshes.h"
#include "support/Profiles.h"
#include "support/SampleScenarios.h"

namespace zyl::test {
namespace {

template <class Tool>
Ref<Tool> RoundTrip(const Ref<Tool>& tool) {
  ZylMathStream stream;
  auto copy = MakeRef<Tool>();
  EXPECT_EQ(tool->Stream(stream), 0);
  EXPECT_EQ(copy->UnStream(stream), 0);
  // Not one byte may be left over, which shows that reader and writer agree on the length of the
  // record.
  EXPECT_FALSE(stream.Holds(1, 1));
  EXPECT_EQ(copy->GetBoundingBox(), tool->GetBoundingBox());
  return copy;
}

/// An analytical record of two elements: a line to (5, 0), then one of this type and height.
void WriteProfile(ZylMathStream& stream, unsigned char version, int count, unsigned char type, double height) {
  // The order of the writes is the record's layout, so it must match what UnStream reads field by
  // field.
  stream.WriteUChar(version);
  for (int channel = 0; channel < 4; ++channel) stream.WriteUChar(0);
  // Versions 0 and 1 carry flags and a mesh between the colour and the start point, which a reader
  // has to step over.
  if (version < 2) {
    for (const bool flag : {true, false, true}) stream.WriteBoolean(flag);
    ZylQevStreamUtilities::StreamMesh(NewMesh(CubeShape()).get(), stream);
    stream.WriteBoolean(false);
  }
  stream.WriteDouble(0);
  stream.WriteDouble(0);
  // Two elements follow whatever the count says, so a test can pass a count that does not fit
  // them.
  stream.WriteLong(count);
  for (const bool isSecond : {false, true}) {
    stream.WriteUChar(isSecond ? type : 0);
    stream.WriteBoolean(true);
    // Version 0 has no tag; the reader is expected to fill in 0.
    if (version > 0) stream.WriteLong(7);
    stream.WriteDouble(5);
    stream.WriteDouble(isSecond ? height : 0);
  }
}

TEST(ToolRecordsTest, ProfileComesBackWithAnOpaqueColour) {
  const ProfileTool tool = CupProfile();
  tool->AddLineElem({0, 30}, false, -9);
  tool->SetInkColor({1, 2, 3, 4});
  const ProfileTool copy = RoundTrip(tool);
  EXPECT_EQ(CornersOf(*copy), CornersOf(*tool));
  // The alpha of 4 is not kept: the colour comes back with 255.
  EXPECT_EQ(copy->GetInkColor(), (ZylQevTypes::Color{1, 2, 3, 255}));
  // The element belongs to copy, so the pointer outlives the temporary list of steps.
  const ProfileElem* last = StepsOf(*copy).back().elem;
  EXPECT_TRUE(last->GetTag() == -9 && !last->IsCutting());
}

TEST(ToolRecordsTest, ReadsProfilesOfEveryVersion) {
  for (const unsigned char version : {0, 1, 2, 3}) {
    ZylMathStream stream;
    WriteProfile(stream, version, 2, 0, 9);
    const auto tool = MakeRef<ZylQevAnalyticalToolImpl>();
    ASSERT_EQ(tool->UnStream(stream), 0);
    EXPECT_EQ(CornersOf(*tool), (Polyline{{0, 0}, {5, 0}, {5, 9}}));
    EXPECT_EQ(tool->GetFirstElem()->GetTag(), version == 0 ? 0 : 7);
  }
}

TEST(ToolRecordsTest, RefusesDamagedProfilesAndKeepsWhatCameBefore) {
  const auto read = [](int count, unsigned char type, double height) {
    ZylMathStream stream;
    WriteProfile(stream, 2, count, type, height);
    const auto tool = MakeRef<ZylQevAnalyticalToolImpl>();
    const int code = tool->UnStream(stream);
    return std::pair(code, tool->GetNumberOfAnalyticalElem());
  };
  // The first element is sound and stays in the tool; the infinite height stops the second.
  EXPECT_EQ(read(2, 0, HUGE_VAL), std::pair(2, 1));
  EXPECT_EQ(read(2, 5, 9), std::pair(1, 1));
  // A count that is negative or far beyond the data is refused before an element is added,
  // although two readable ones follow.
  EXPECT_EQ(read(-1, 0, 9), std::pair(1, 0));
  EXPECT_EQ(read(1 << 30, 0, 9), std::pair(1, 0));

  // Writing is checked as well: a NaN coordinate is refused instead of reaching a record.
  ZylMathStream stream;
  EXPECT_EQ(ToolOf({{5, std::nan("")}})->Stream(stream), 2);
}

TEST(ToolRecordsTest, PolyhedralToolComesBackUnlessItHasTooManyParts) {
  const auto tool = MakeRef<ZylQevPolyhedralToolImpl>();
  tool->AddToolPart({7, 42, NewMesh(LShape())});
  const auto part = RoundTrip(tool)->GetToolPart(1);
  // Parts are numbered from 1. The attribute given as 7 comes back as 1, while the user ID is
  // unchanged.
  EXPECT_TRUE(part._Attribute == 1 && part._UserID == 42);
  EXPECT_EQ(ReadMesh(*part._Mesh), LShape());

  // Together with the first part these 255 make 256, which Stream refuses.
  for (int i = 1; i < 256; ++i) tool->AddToolPart({0, 0, NewMesh(Moved(TetrahedronShape(), {0, 0, 2.0 * i}))});
  ZylMathStream stream;
  EXPECT_EQ(tool->Stream(stream), 1);
  stream.WriteUChar(2);
  EXPECT_EQ(tool->UnStream(stream), 1);
}

/// Reads every record that ends before the tool's own does into a new tool of its class.
template <class Tool>
void ExpectCutRecordsToBeRefused(const Ref<Tool>& tool) {
  ZylMathStream whole;
  ASSERT_EQ(tool->Stream(whole), 0);
  const Bytes record = BytesOf(whole);
  // Starts with an empty stream and stops one byte short of the whole record, which would be read
  // successfully.
  for (std::size_t size = 0; size < record.size(); ++size) {
    ZylMathStream stream({record.data(), size});
    EXPECT_EQ(MakeRef<Tool>()->UnStream(stream), 1) << typeid(Tool).name() << " cut at " << size;
  }
}

TEST(ToolRecordsTest, ACutRecordIsRefusedWithoutAnException) {
  // Captures the console from here on, so the messages of the refused reads can be checked at the
  // end.
  const CapturedConsole console;
  ExpectCutRecordsToBeRefused(BallProfile(3));
  const auto polyhedral = MakeRef<ZylQevPolyhedralToolImpl>();
  polyhedral->AddToolPart({ZylQevPolyhedralTool::ToolPartMesh::kCutting, 3, NewMesh(CubeShape())});
  ExpectCutRecordsToBeRefused(polyhedral);
  const auto laser = MakeRef<ZylWoxDEDLaserTool>();
  for (const ZylMathPoint2D point : {ZylMathPoint2D{-1, 0}, {1, 0}, {0, 2}}) laser->AddPoint(point);
  ExpectCutRecordsToBeRefused(laser);
  ExpectCutRecordsToBeRefused(MakeRef<ZylWoxPBLaserTool>(0.05, 1, 1.2));
  EXPECT_TRUE(console.Contains("the stream ends in the field"));
}

TEST(ToolRecordsTest, LasersComeBackAndRefuseDamage) {
  EXPECT_EQ(RoundTrip(MakeRef<ZylWoxPBLaserTool>(0.05, 1, 1.2))->GetMinMax(), std::pair(1.0, 1.2));
  const auto laser = MakeRef<ZylWoxDEDLaserTool>();
  for (const ZylMathPoint2D point : {ZylMathPoint2D{-1, 0}, {1, 0}, {0, 2}}) laser->AddPoint(point);
  EXPECT_EQ(RoundTrip(laser)->GetPoints(), laser->GetPoints());

  ZylMathStream stream;
  // Claims about four billion points with none behind the count.
  stream.WriteULong(0xFFFFFFFF);
  EXPECT_EQ(laser->UnStream(stream), 1);
  // The failed read also drops the three points the laser held before.
  EXPECT_TRUE(laser->GetBoundingBox().IsEmpty());
  stream.WriteUChar(0);
  stream.WriteDouble(std::nan(""));
  // The limits of a laser must be finite too, so the NaN is answered with 2.
  EXPECT_EQ(MakeRef<ZylWoxPBLaserTool>()->UnStream(stream), 2);
}

}  // namespace
}  // namespace zyl::test
