/*
 * Writes and reads grids of points or vectors, and arrays of doubles. A grid record has a version
 * byte, two counts and the numbers, either as interleaved triples or, for a single row, as one
 * array for each coordinate; a vector grid puts a version byte of its own in front of a point
 * grid. The readers fill a `Grid` first, and three helpers then move it into the storage that the
 * caller wants. Numbers that are not finite are told apart from a malformed record: they answer
 * `kNotSupported`, the other `kFailure`.
 */
#include "stream/Grids.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include <zyl/platform/math/Constants.h>
#include <zyl/stream/ZylQevStreamUtilities.h>

#include "geometry/Boundary.h"
#include "stream/Fields.h"

using namespace zyl;

namespace {

constexpr int kNoImplementation = ZylQevStreamUtilities::kNoStreamImplementation;
// In a grid of this version even a single row is interleaved. The writer here puts out version 1
// only, so this one matters just for reading.
constexpr unsigned char kPlainGridVersion = 0;
constexpr unsigned char kPointGridVersion = 1;
constexpr unsigned char kVectorGridVersion = 0;
constexpr std::size_t kSpaceDimension = 3;
constexpr std::size_t kPlaneDimension = 2;

struct Grid {
  int nbU = 0;
  int nbV = 0;
  std::vector<double> xyz;
};

bool AreFinite(std::span<const double> values) { return std::ranges::all_of(values, ZylMathIsAGoodNumber); }

int WriteArray(ZylMathStreamImpl& stream, std::span<const double> values) {
  // Tested before the count is written, so that a refused array leaves nothing of itself in the
  // stream.
  if (!AreFinite(values)) return kNotSupported;
  stream.WriteULong(static_cast<std::uint32_t>(values.size()), "NbElem");
  for (const double value : values) stream.WriteDouble(value, "Knots");
  return kSuccess;
}

int ReadArray(ZylMathStreamImpl& stream, std::size_t capacity, std::vector<double>& values) {
  std::uint32_t count = 0;
  stream.ReadULong(count, "NbElem");
  // Both tests come before the resize, so that a corrupt count cannot ask for gigabytes. After
  // this failure only the count has been consumed.
  if (count > capacity || !stream.Holds(count, sizeof(double))) return kFailure;
  values.resize(count);
  for (double& value : values) stream.ReadDouble(value, "Knots");
  // `kNotSupported` comes after the last number has been read and stored, which lets `ReadColumns`
  // go on with the next array.
  return AreFinite(values) ? kSuccess : kNotSupported;
}

/// Writes tuples of that dimension as one array for each coordinate.
int WriteColumns(ZylMathStreamImpl& stream, std::span<const double> tuples, std::size_t dimension) {
  // The triples (1, 2, 3) and (4, 5, 6) become the arrays 1 4, 2 5 and 3 6, each with its own
  // count in front.
  std::vector<double> column(tuples.size() / dimension);
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    for (std::size_t i = 0; i < column.size(); ++i) column[i] = tuples[i * dimension + axis];
    if (const int error = WriteArray(stream, column)) return error;
  }
  return kSuccess;
}

/// A number that is not finite ends neither the column nor the grid, so that the reader stays in step with the record.
int ReadColumns(ZylMathStreamImpl& stream, std::span<double> tuples, std::size_t dimension) {
  const std::size_t count = tuples.size() / dimension;
  std::vector<double> column;
  int result = kSuccess;
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    const int error = ReadArray(stream, count, column);
    if (error && error != kNotSupported) return error;
    // `ReadArray` refuses only a count that is too large. A shorter column would make the copy
    // below run past its end.
    if (column.size() != count) return kFailure;
    // Kept across the columns, so that a good one after a bad one does not hide the error.
    if (error) result = error;
    for (std::size_t i = 0; i < count; ++i) tuples[i * dimension + axis] = column[i];
  }
  return result;
}

// Writer and reader must share this test, because no field of the record names the layout. A grid
// of 0 by 1 is a single row too.
bool IsSingleRow(int nbU, int nbV) { return nbU == 1 || nbV == 1; }

int ReadPointGrid(ZylMathStream& stream, Grid& grid) {
  if (!stream.GetImpl()) return kNoImplementation;
  const unsigned char version = ReadByte(stream, "Version");
  stream.ReadLong(grid.nbU, "NbPointsU");
  stream.ReadLong(grid.nbV, "NbPointsV");
  // The product is taken in 64 bits: 70000 by 70000 is 4.9 billion, beyond a 32-bit integer. The
  // signs are tested apart, since two negative counts have a positive product.
  const std::int64_t count = std::int64_t{grid.nbU} * grid.nbV;
  if (grid.nbU < 0 || grid.nbV < 0 || !stream.Holds(count, kSpaceDimension * sizeof(double))) return kFailure;

  grid.xyz.resize(kSpaceDimension * static_cast<std::size_t>(count));
  if (version != kPlainGridVersion && IsSingleRow(grid.nbU, grid.nbV)) {
    return ReadColumns(*stream.GetImpl(), grid.xyz, kSpaceDimension);
  }
  stream.ReadDouble(grid.xyz.data(), grid.xyz.size(), "UnCompressedGrid");
  return AreFinite(grid.xyz) ? kSuccess : kNotSupported;
}

int ReadVectorGrid(ZylMathStream& stream, Grid& grid) {
  if (!stream.GetImpl()) return kNoImplementation;
  const unsigned char version = ReadByte(stream, "Version");
  // The point grid that follows has its own version byte, which `ReadPointGrid` reads.
  return version == kVectorGridVersion ? ReadPointGrid(stream, grid) : kFailure;
}

using GridReader = int (*)(ZylMathStream&, Grid&);

// `capacity` counts triples, not doubles: a grid of 4 by 5 needs 20 and fills 60 doubles. The
// array is tested after the read, so the stream is past the record even when the array is null or
// too small. On failure the array and the counts of the caller stay as they were.
int ReadIntoArray(GridReader read, ZylMathStream& stream, double* xyz, int& nbU, int& nbV, std::size_t capacity) {
  Grid grid;
  if (const int error = read(stream, grid)) return error;
  if (!xyz || grid.xyz.size() / kSpaceDimension > capacity) return kFailure;
  std::ranges::copy(grid.xyz, xyz);
  nbU = grid.nbU;
  nbV = grid.nbV;
  return kSuccess;
}

int ReadIntoNewArray(GridReader read, ZylMathStream& stream, double*& xyz, int& nbU, int& nbV) {
  Grid grid;
  if (const int error = read(stream, grid)) return error;
  // The caller owns the array and releases it with `delete[]`. An empty grid gives a pointer that
  // is not null, to no elements.
  xyz = new double[grid.xyz.size()];
  std::ranges::copy(grid.xyz, xyz);
  nbU = grid.nbU;
  nbV = grid.nbV;
  return kSuccess;
}

/// Also takes a grid whose numbers are not all finite, and then answers `kNotSupported`.
template <class Triple>
int ReadIntoList(GridReader read, ZylMathStream& stream, std::int64_t count, std::vector<Triple>& triples) {
  Grid grid;
  const int error = read(stream, grid);
  if (error && error != kNotSupported) return error;
  // Only the product has to match: 6 triples may come as 6 by 1 or as 2 by 3. It is never negative
  // here, so a negative `count` fails before the cast below.
  if (std::int64_t{grid.nbU} * grid.nbV != count) return kFailure;
  triples.resize(static_cast<std::size_t>(count));
  // Number 7 goes to triple 2, coordinate 1.
  for (std::size_t i = 0; i < grid.xyz.size(); ++i) triples[i / kSpaceDimension][i % kSpaceDimension] = grid.xyz[i];
  return error;
}

template <class Triple>
std::vector<double> Flatten(std::span<const Triple> triples) {
  std::vector<double> xyz;
  xyz.reserve(kSpaceDimension * triples.size());
  for (const Triple& triple : triples) xyz.insert(xyz.end(), {triple.x, triple.y, triple.z});
  return xyz;
}

}  // namespace

int ZylQevStreamUtilities::WriteCompressedGridOfPoints(ZylMathStream& ioStream, const double* iXYZ, int iNbU,
                                                       int iNbV) try {
  if (!ioStream.GetImpl()) return kNoImplementation;
  // Tested before the casts, which would turn -1 into a huge size.
  if (iNbU < 0 || iNbV < 0) return kFailure;
  const std::size_t size = kSpaceDimension * static_cast<std::size_t>(iNbU) * static_cast<std::size_t>(iNbV);
  // Null is fine for an empty grid, as `data()` of an empty vector may be null.
  if (!iXYZ && size > 0) return kFailure;
  // The whole grid is tested before the first byte is written, so `WriteColumns` cannot stop
  // halfway over a bad number.
  if (!AreFinite({iXYZ, size})) return kNotSupported;

  ioStream.WriteUChar(kPointGridVersion, "Version");
  ioStream.WriteLong(iNbU, "NbPointsU");
  ioStream.WriteLong(iNbV, "NbPointsV");
  if (IsSingleRow(iNbU, iNbV)) return WriteColumns(*ioStream.GetImpl(), {iXYZ, size}, kSpaceDimension);
  ioStream.WriteDouble(iXYZ, size, "UnCompressedGrid");
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::WriteCompressedGridOfPoints");
}

int ZylQevStreamUtilities::WriteCompressedGridOfVectors(ZylMathStream& ioStream, const double* iXYZ, int iNbU,
                                                        int iNbV) try {
  ioStream.WriteUChar(kVectorGridVersion, "Version");
  return WriteCompressedGridOfPoints(ioStream, iXYZ, iNbU, iNbV);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::WriteCompressedGridOfVectors");
}

int ZylQevStreamUtilities::ReadCompressedGridOfPointsWithAlloc(ZylMathStream& ioStream, double*& oXYZ, int& oNbU,
                                                               int& oNbV) {
  return AnswerWithoutThrowing(kFailure, "ZylQevStreamUtilities::ReadCompressedGridOfPointsWithAlloc",
                               [&]() -> int { return ReadIntoNewArray(ReadPointGrid, ioStream, oXYZ, oNbU, oNbV); });
}

int ZylQevStreamUtilities::ReadCompressedGridOfVectorsWithAlloc(ZylMathStream& ioStream, double*& oXYZ, int& oNbU,
                                                                int& oNbV) {
  return AnswerWithoutThrowing(kFailure, "ZylQevStreamUtilities::ReadCompressedGridOfVectorsWithAlloc",
                               [&]() -> int { return ReadIntoNewArray(ReadVectorGrid, ioStream, oXYZ, oNbU, oNbV); });
}

int ZylQevStreamUtilities::ReadCompressedGridOfPointsWithoutAlloc(ZylMathStream& ioStream, double* ioXYZ, int& oNbU,
                                                                  int& oNbV, unsigned iCapacity) try {
  return ReadIntoArray(ReadPointGrid, ioStream, ioXYZ, oNbU, oNbV, iCapacity);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::ReadCompressedGridOfPointsWithoutAlloc");
}

int ZylQevStreamUtilities::ReadCompressedGridOfVectorsWithoutAlloc(ZylMathStream& ioStream, double* ioXYZ, int& oNbU,
                                                                   int& oNbV, unsigned iCapacity) try {
  return ReadIntoArray(ReadVectorGrid, ioStream, ioXYZ, oNbU, oNbV, iCapacity);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::ReadCompressedGridOfVectorsWithoutAlloc");
}

// Gathers every `iStride`-th number: 3 values with a stride of 2 are elements 0, 2 and 4.
int ZylQevStreamUtilities::WriteCompressedRegularArrayOfDouble(ZylMathStreamImpl* ioStream, const double* iValues,
                                                               unsigned iNb, unsigned iStride) try {
  if (!ioStream || !iValues) return kFailure;
  std::vector<double> values(iNb);
  for (std::size_t i = 0; i < iNb; ++i) values[i] = iValues[i * iStride];
  return WriteArray(*ioStream, values);
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::WriteCompressedRegularArrayOfDouble");
}

int ZylQevStreamUtilities::ReadCompressedRegularArrayOfDouble(ZylMathStreamImpl* ioStream, double*& ioValues,
                                                              unsigned& oNb, unsigned iStride, unsigned iCapacity) try {
  // With a stride of 0 all the values would land on the first element.
  if (!ioStream || iStride == 0) return kFailure;
  // Without a bound, a long record would overrun the caller's array. The capacity counts values,
  // not doubles: with 3 values and a stride of 2 the last one goes to element 4.
  if (ioValues && iCapacity == kAnyCount) {
    return Fail(kFailure,
                "ZylQevStreamUtilities::ReadCompressedRegularArrayOfDouble : the capacity of ioValues is "
                "not given");
  }
  std::vector<double> values;
  if (const int error = ReadArray(*ioStream, iCapacity, values)) return error;
  // Allocated only once the read has succeeded, and then owned by the caller. The closing
  // parentheses zero the elements that the stride skips.
  if (!ioValues) ioValues = new (std::nothrow) double[values.size() * iStride]();
  if (!ioValues) return Fail(kFailure, "ZylQevStreamUtilities::ReadCompressedRegularArrayOfDouble : out of memory");
  for (std::size_t i = 0; i < values.size(); ++i) ioValues[i * iStride] = values[i];
  oNb = static_cast<unsigned>(values.size());
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevStreamUtilities::ReadCompressedRegularArrayOfDouble");
}

namespace zyl {

int WriteGrid(ZylMathStream& stream, std::span<const ZylMathPoint> points) {
  const int count = static_cast<int>(points.size());
  // The temporary vector lives until the call returns, so the pointer stays valid. With 1 as the
  // second count the points go out as three coordinate arrays, empty ones if there are no points.
  return ZylQevStreamUtilities::WriteCompressedGridOfPoints(stream, Flatten(points).data(), count, 1);
}

int WriteGrid(ZylMathStream& stream, std::span<const ZylMathVector> vectors) {
  const int count = static_cast<int>(vectors.size());
  return ZylQevStreamUtilities::WriteCompressedGridOfVectors(stream, Flatten(vectors).data(), count, 1);
}

int ReadGrid(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathPoint>& points) {
  return ReadIntoList(ReadPointGrid, stream, count, points);
}

int ReadGrid(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathVector>& vectors) {
  return ReadIntoList(ReadVectorGrid, stream, count, vectors);
}

// The record has neither a version nor a grid header, just the array of x and then that of y, so
// the reader must be told the count.
int WriteCoordinateArrays(ZylMathStream& stream, std::span<const ZylMathPoint2D> points) {
  if (!stream.GetImpl()) return kNoImplementation;
  std::vector<double> xy;
  for (const ZylMathPoint2D& point : points) xy.insert(xy.end(), {point.x, point.y});
  return WriteColumns(*stream.GetImpl(), xy, kPlaneDimension);
}

int ReadCoordinateArrays(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathPoint2D>& points) {
  if (!stream.Holds(count, kPlaneDimension * sizeof(double))) return kFailure;
  std::vector<double> xy(kPlaneDimension * static_cast<std::size_t>(count));
  // Unlike `ReadGrid`, this takes no numbers that are not finite: after any error `points` is left
  // as it was.
  if (const int error = ReadColumns(*stream.GetImpl(), xy, kPlaneDimension)) return error;
  points.clear();
  for (std::size_t i = 0; i < xy.size(); i += kPlaneDimension) points.push_back({xy[i], xy[i + 1]});
  return kSuccess;
}

}  // namespace zyl
