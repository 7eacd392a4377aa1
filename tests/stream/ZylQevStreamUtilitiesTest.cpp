/*
 * Checks that what the stream utilities write is read back equal, and that their readers answer a
 * code when a stream is too short, unsound or without implementation. The tests either write with
 * the utilities and read from the same stream, or put the fields together by hand in the order
 * that the readers expect. A reader that allocates hands the memory to its caller, and one that
 * refuses leaves the caller's array or pointer as it was. The last two tests turn to temporary
 * directories and files, their names and their permissions.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gmock/gmock.h>

#include <zyl/stream/ZylQevStreamUtilities.h>

#include "support/Console.h"
#include "support/Meshes.h"
#include "support/SampleScenarios.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

namespace fs = std::filesystem;
using Utilities = ZylQevStreamUtilities;
using testing::MatchesRegex;

// Most multiples of 0.1 have no exact binary form, so a writer that dropped low bits would fail
// the comparisons for equality.
std::vector<double> Tenths(int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(0.1 * i);
  return values;
}

// A grid starts with a version byte and its two counts; the tests add the values themselves, which
// lets the counts lie.
void WriteGridHead(ZylMathStream& stream, unsigned char version, int nbU, int nbV) {
  stream.WriteUChar(version);
  stream.WriteLong(nbU);
  stream.WriteLong(nbV);
}

TEST(ZylQevStreamUtilities, GridsOfEveryShapeReadBackEqual) {
  for (const auto& [u, v] : {std::pair{5, 1}, {1, 4}, {3, 4}, {1, 1}, {0, 1}}) {
    const std::vector<double> xyz = Tenths(3 * u * v);
    ZylMathStream stream;
    ASSERT_EQ(Utilities::WriteCompressedGridOfVectors(stream, xyz.data(), u, v), 0);
    double* read = nullptr;
    int nbU = 0, nbV = 0;
    ASSERT_EQ(Utilities::ReadCompressedGridOfVectorsWithAlloc(stream, read, nbU, nbV), 0);
    // The reader allocated the array, and the caller has to free it with delete[].
    const std::unique_ptr<double[]> owner(read);
    EXPECT_EQ(std::pair(nbU, nbV), std::pair(u, v));
    EXPECT_EQ(std::vector<double>(read, read + xyz.size()), xyz);
    // Nothing may be left over: a reader that stopped early would put the next field of a longer
    // stream out of step.
    EXPECT_FALSE(stream.Holds(1, 1));
  }
}

TEST(ZylQevStreamUtilities, GridReadersTrustNeitherCountsNorNumbers) {
  struct Case {
    const char* name;
    unsigned char version;
    int nbU, nbV;
    double firstValue;
    int expected;
  };
  // The product of two negative counts, -2 * -2 = 4, would fit the capacity of 4 points, so the
  // signs need a check of their own. The counts of 1 << 30 multiply to 2^60, far beyond an int.
  const Case cases[] = {
      {"the plain doubles of version 0", 0, 4, 1, 0, 0},         {"more than the caller's array holds", 0, 5, 1, 0, 1},
      {"more than the stream holds", 1, 1 << 30, 1 << 30, 0, 1}, {"two negative counts", 0, -2, -2, 0, 1},
      {"an array shorter than its grid", 1, 4, 1, 0, 1},         {"not a number", 0, 2, 2, NAN, 2},
  };
  for (const Case& test : cases) {
    // The 15 doubles are enough for the grid of 5 points, so that case fails for the capacity of
    // the caller's array, which is 12 doubles or 4 points, and not for want of data.
    std::vector<double> values = Tenths(15), read(12);
    values[0] = test.firstValue;
    ZylMathStream stream;
    WriteGridHead(stream, test.version, test.nbU, test.nbV);
    stream.WriteDouble(values.data(), values.size());
    int nbU = 0, nbV = 0;
    EXPECT_EQ(Utilities::ReadCompressedGridOfPointsWithoutAlloc(stream, read.data(), nbU, nbV, 4), test.expected)
        << test.name;
    // A refused grid leaves the array all zeros, even where only the first number is bad.
    EXPECT_EQ(read, test.expected == 0 ? Tenths(12) : std::vector<double>(12)) << test.name;
  }
}

TEST(ZylQevStreamUtilities, AStreamWithoutImplementationIsReported) {
  // The constructor does not report that the file cannot be opened; the utilities do, each with
  // its own code.
  ZylMathStream stream("/no/such/file", ZylHuxStreamType::kReadFile);
  double xyz[3] = {};
  int nbU = 0, nbV = 0;
  EXPECT_EQ(Utilities::WriteCompressedGridOfVectors(stream, xyz, 1, 1), 666);
  EXPECT_EQ(Utilities::ReadCompressedGridOfVectorsWithoutAlloc(stream, xyz, nbU, nbV, 1), 666);
  EXPECT_EQ(Utilities::WriteCompressedRegularArrayOfDouble(stream.GetImpl(), xyz, 3, 1), 1);
  EXPECT_EQ(Utilities::StreamMesh(NewMesh(CubeShape()).get(), stream), 3);
}

TEST(ZylQevStreamUtilities, TheArrayReaderNeedsTheCapacityOfTheCallersArray) {
  const CapturedConsole console;
  const std::vector<double> values = Tenths(100);
  ZylMathStream stream;
  ASSERT_EQ(Utilities::WriteCompressedRegularArrayOfDouble(stream.GetImpl(), values.data(), 100, 1), 0);
  // One element more than the capacity of 5 told below, so that a write just past that capacity
  // would show.
  std::vector<double> buffer(6, -1);
  double* into = buffer.data();
  unsigned count = 0;
  // The pointer is not null, so the reader is to fill the caller's array, and it refuses to do so
  // without a capacity.
  EXPECT_EQ(Utilities::ReadCompressedRegularArrayOfDouble(stream.GetImpl(), into, count, 1), 1);
  EXPECT_EQ(Utilities::ReadCompressedRegularArrayOfDouble(stream.GetImpl(), into, count, 1, 5), 1);
  EXPECT_EQ(buffer, std::vector<double>(6, -1));
  EXPECT_TRUE(console.Contains("the capacity of ioValues is not given"));
}

TEST(ZylQevStreamUtilities, AReaderThatMeetsTheEndOfTheStreamAnswers) {
  const CapturedConsole console;
  ZylMathStream written;
  const IndexedMesh cube = CubeShape();
  ASSERT_EQ(Utilities::StreamMesh(NewMesh(cube).get(), written), 0);
  const Bytes mesh = BytesOf(written);
  // Each size is less than the whole, so some field is always cut off. Steps of 7 bytes make the
  // cut fall within fields as well as between them.
  for (std::size_t size = 0; size < mesh.size(); size += 7) {
    ZylMathStream stream({mesh.data(), size});
    ZylIPolyMesh* read = nullptr;
    EXPECT_EQ(Utilities::UnStreamMesh(stream, read), 1) << size;
    EXPECT_EQ(read, nullptr);
  }
  double xyz[3] = {};
  int nbU = 0, nbV = 0;
  unsigned count = 0;
  double* values = nullptr;
  ZylMathOBB box;
  ZylMathStream empty;
  EXPECT_EQ(Utilities::ReadCompressedGridOfPointsWithoutAlloc(empty, xyz, nbU, nbV, 1), 1);
  EXPECT_EQ(Utilities::ReadCompressedRegularArrayOfDouble(empty.GetImpl(), values, count, 1), 1);
  EXPECT_EQ(Utilities::ReadOBB(box, empty), 1);
  EXPECT_TRUE(console.Contains("the stream ends in the field"));
}

TEST(ZylQevStreamUtilities, TheArrayReaderAllocatesForItsStride) {
  const std::vector<double> values = Tenths(8);
  ZylMathStream stream;
  ASSERT_EQ(Utilities::WriteCompressedRegularArrayOfDouble(stream.GetImpl(), values.data(), 4, 2), 0);
  double* read = nullptr;
  unsigned count = 0;
  ASSERT_EQ(Utilities::ReadCompressedRegularArrayOfDouble(stream.GetImpl(), read, count, 5), 0);
  const std::unique_ptr<double[]> owner(read);
  ASSERT_EQ(count, 4u);
  // With a stride of 2 the writer took the values 0, 2, 4 and 6, and with a stride of 5 the reader
  // puts them at 0, 5, 10 and 15. For i = 3, read[15] must equal values[6], so room for the 4
  // values alone would be too little.
  for (unsigned i = 0; i < count; ++i) EXPECT_EQ(read[5 * i], values[2 * i]);
}

TEST(ZylQevStreamUtilities, BoxesAndMeshesReadBackEqual) {
  // The axes are a cyclic permutation, so rows and columns swapped on the way would show.
  const ZylMathOBB box({{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {0.1, 0.2, 0.3}, {4, 5, 6});
  const IndexedMesh torus = TorusShape(3, 1, 7, 5);
  ZylMathStream stream;
  ASSERT_EQ(Utilities::WriteOBB(box, stream), 0);
  ASSERT_EQ(Utilities::StreamMesh(NewMesh(torus).get(), stream), 0);

  // One stream holds both, so they must be read in the order in which they were written.
  ZylMathOBB readBox;
  ZylIPolyMesh* readMesh = nullptr;
  ASSERT_EQ(Utilities::ReadOBB(readBox, stream), 0);
  ASSERT_EQ(Utilities::UnStreamMesh(stream, readMesh), 0);
  EXPECT_EQ(readBox, box);
  EXPECT_EQ(ReadMesh(*Adopt(readMesh)), torus);
}

TEST(ZylQevStreamUtilities, AnUnsoundMeshIsRefused) {
  struct Case {
    int nbVertices;
    double firstCoordinate;
    int nbTriangles, lastIndex;
  };
  // Each case departs in one number from three vertices and one triangle 0, 1, 2. With three
  // vertices the indices end at 2, so 3 is the first one out of range.
  for (const Case& test : {Case{1 << 30, 0, 1, 2}, {3, INFINITY, 1, 2}, {3, 0, -1, 2}, {3, 0, 1, 3}, {3, 0, 1, -1}}) {
    std::vector<double> coordinates = Tenths(9);
    coordinates[0] = test.firstCoordinate;
    ZylMathStream stream;
    stream.WriteUChar(0);
    stream.WriteLong(test.nbVertices);
    stream.WriteDouble(coordinates.data(), coordinates.size());
    // The count of triangles comes first, then the three corners of the one triangle.
    for (const int value : {test.nbTriangles, 0, 1, test.lastIndex}) stream.WriteLong(value);
    ZylIPolyMesh* mesh = nullptr;
    EXPECT_EQ(Utilities::UnStreamMesh(stream, mesh), 1);
    EXPECT_EQ(mesh, nullptr);
  }
}

TEST(ZylQevStreamUtilities, TemporaryDirectoriesArePrivateAndLeaveRandAlone) {
  const TemporaryFolder folder;
  std::srand(1);
  const int expectedDraw = std::rand();
  // The same seed again, so the next draw must repeat expectedDraw unless CreateTempDir draws from
  // rand or seeds it.
  std::srand(1);
  ZylUnicodeString first, second;
  // Nothing has made the folder "base" yet, so the call has to create the parent as well.
  ASSERT_EQ(Utilities::CreateTempDir(folder / "base", first, "run"), kSuccess);
  ASSERT_EQ(Utilities::CreateTempDir(folder / "base", second, "run"), kSuccess);
  EXPECT_EQ(std::rand(), expectedDraw);
  EXPECT_THAT(first, MatchesRegex(".*/base/run[0-9a-z]{6}"));
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);

  WriteFile(folder / "file", "");
  // A plain file stands where the parent directory should be, so nothing can be made beneath it.
  EXPECT_EQ(Utilities::CreateTempDir(folder / "file", first, nullptr), kCheckFailed);
}

TEST(ZylQevStreamUtilities, TemporaryFilesArePrivateAndFollowNoPlantedLink) {
  const TemporaryFolder folder;
  const ZylUnicodeString log = "log", trap = "trap", suffix = ".txt";
  // The link points at a file that does not exist. A check that follows links would take the name
  // trap.txt for free, and opening it would create the victim.
  fs::create_symlink(folder / "victim", folder / "trap.txt");
  // The order matters: the first case gets the plain name log.txt, and the second finds it taken
  // and gets six random characters. The first pattern also demands a single slash before the name,
  // although the folder is passed with one at its end.
  const std::pair<const ZylUnicodeString*, const char*> cases[] = {{&log, ".*[^/]/log\\.txt"},
                                                                   {&log, ".*/log_[0-9a-z]{6}\\.txt"},
                                                                   {&trap, ".*/trap_[0-9a-z]{6}\\.txt"},
                                                                   {nullptr, ".*/_[0-9a-z]{6}\\.txt"}};
  for (const auto& [prefix, pattern] : cases) {
    ZylUnicodeString path;
    const std::unique_ptr<std::fstream> file(
        Utilities::CreateTempFile(folder / "", std::ios::out | std::ios::trunc, prefix, &suffix, &path));
    ASSERT_TRUE(file);
    *file << "text" << std::flush;
    EXPECT_THAT(path, MatchesRegex(pattern));
    // The stream is still open here, so it is the flush that lets this read find the text.
    EXPECT_EQ(ReadFile(path), "text");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_FALSE(fs::exists(folder / "victim"));

  const CapturedConsole console;
  // The path names the file that the first case left behind, so it cannot serve as a folder.
  EXPECT_EQ(Utilities::CreateTempFile(folder / "log.txt", std::ios::out, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(console.Contains("CreateTempFile Can't Open file "));
}

}  // namespace
}  // namespace zyl::test
