#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/platform/stream/ZylMathStream.h>

// The grid and array records of `ZylQevStreamUtilities`, with its codes, for lists of points and vectors. A reader
// refuses a record that does not hold exactly `count` of them, and then leaves its list as it was. A record whose
// numbers are not all finite is read whole into the list all the same, and answers `kNotSupported`.
namespace zyl {

int WriteGrid(ZylMathStream& stream, std::span<const ZylMathPoint> points);
int WriteGrid(ZylMathStream& stream, std::span<const ZylMathVector> vectors);
int ReadGrid(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathPoint>& points);
int ReadGrid(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathVector>& vectors);

/// Two arrays: all the first coordinates, then all the second ones.
int WriteCoordinateArrays(ZylMathStream& stream, std::span<const ZylMathPoint2D> points);
int ReadCoordinateArrays(ZylMathStream& stream, std::int64_t count, std::vector<ZylMathPoint2D>& points);

}  // namespace zyl
