#pragma once

#include <fstream>
#include <limits>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylUnicodeString.h>

class ZylIPolyMesh;

/// The records that tools, trajectories and scenarios have in common, and temporary files.
///
/// Unless it says otherwise, a record operation answers 0, 1 for a null argument or for counts that disagree with each
/// other or with the bytes left, and 2 for a number that is not finite. No writer writes what its reader would refuse.
class ZYL_API ZylQevStreamUtilities {
 public:
  /// The answer of the grid operations for a stream without implementation.
  static constexpr int kNoStreamImplementation = 666;
  static constexpr unsigned kAnyCount = std::numeric_limits<unsigned>::max();

  /// A grid is `iNbU` x `iNbV` triples x, y, z.
  static int WriteCompressedGridOfPoints(ZylMathStream& ioStream, const double* iXYZ, int iNbU, int iNbV);
  static int WriteCompressedGridOfVectors(ZylMathStream& ioStream, const double* iXYZ, int iNbU, int iNbV);

  /// On success `oXYZ` is a new array, which the caller frees with `delete[]`.
  static int ReadCompressedGridOfPointsWithAlloc(ZylMathStream& ioStream, double*& oXYZ, int& oNbU, int& oNbV);
  static int ReadCompressedGridOfVectorsWithAlloc(ZylMathStream& ioStream, double*& oXYZ, int& oNbU, int& oNbV);

  /// Reads into the caller's array, which holds `iCapacity` triples. A larger grid is refused and leaves it untouched.
  static int ReadCompressedGridOfPointsWithoutAlloc(ZylMathStream& ioStream, double* ioXYZ, int& oNbU, int& oNbV,
                                                    unsigned iCapacity);
  static int ReadCompressedGridOfVectorsWithoutAlloc(ZylMathStream& ioStream, double* ioXYZ, int& oNbU, int& oNbV,
                                                     unsigned iCapacity);

  /// Writes the `iNb` values that lie `iStride` doubles apart.
  static int WriteCompressedRegularArrayOfDouble(ZylMathStreamImpl* ioStream, const double* iValues, unsigned iNb,
                                                 unsigned iStride);
  /// Stores the values `iStride` doubles apart, and refuses more than `iCapacity` of them. On success a null `ioValues`
  /// becomes a new array, which the caller frees with `delete[]`. The caller's own array must come with its capacity:
  /// without one it is refused, since nothing tells how far it reaches.
  static int ReadCompressedRegularArrayOfDouble(ZylMathStreamImpl* ioStream, double*& ioValues, unsigned& oNb,
                                                unsigned iStride, unsigned iCapacity = kAnyCount);

  static int WriteOBB(const ZylMathOBB& iBox, ZylMathStream& ioStream);
  static int ReadOBB(ZylMathOBB& oBox, ZylMathStream& ioStream);

  /// Answers 0, 1 for a mesh that is null, cannot be queried or has a vertex that is not finite, and 3 for a stream
  /// that cannot be written.
  static int StreamMesh(const ZylIPolyMesh* iMesh, ZylMathStream& ioStream);
  /// Answers 0 with a new mesh that the caller releases, or 1 with `oMesh` untouched.
  static int UnStreamMesh(ZylMathStream& ioStream, ZylIPolyMesh*& oMesh);

  /// Creates `iBaseDir` and in it a new directory for its owner alone, named by the prefix, if any, and six random
  /// characters. Answers 0 or 49.
  static ZylQevErrorTypes CreateTempDir(const ZylUnicodeString& iBaseDir, ZylUnicodeString& oPath, const char* iPrefix);
  /// Creates a new file for its owner alone and opens it for reading and with the `std::ios` flags of `iMode`. Its name
  /// is the prefix and the suffix, with "_" and six random characters between them when that name is taken or there is
  /// no prefix. The caller deletes the stream; null on failure.
  static std::fstream* CreateTempFile(const ZylUnicodeString& iDir, int iMode, const ZylUnicodeString* iPrefix,
                                      const ZylUnicodeString* iSuffix, ZylUnicodeString* oPath);
};
