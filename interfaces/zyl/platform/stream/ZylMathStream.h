#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/math/ZylMathPlane.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathVector.h>
#include <zyl/platform/stream/ZylMathStreamImpl.h>
#include <zyl/platform/system/Export.h>

enum class ZylHuxStreamType { kWriteFile = 11, kReadFile = 28 };

/// A sequence of typed values, read back bit for bit in the order in which they were written. Labels are not matched.
/// A read past the end throws `ZylMathStreamError`; a reader asks `Holds` before it allocates for a count that it read.
class ZYL_API ZylMathStream {
 public:
  /// A stream in memory that starts with these bytes. What is written to it can be read from it.
  explicit ZylMathStream(std::span<const std::uint8_t> iBytes = {});
  /// A file to read is loaded at once, and the stream has no implementation when that fails. A file to write is not
  /// touched before `Close`.
  ZylMathStream(const char* iPath, ZylHuxStreamType iType);
  ZylMathStream(const ZylMathStream&) = delete;
  ZylMathStream& operator=(const ZylMathStream&) = delete;
  /// Closes the stream.
  ~ZylMathStream();

  /// Puts the written file in place of the previous one, in one step, and drops the implementation. Answers false, with
  /// the previous file whole, when the disk fails or a header was opened and not closed.
  bool Close() noexcept;

  /// Null when there is none; writes then do nothing and reads throw.
  ZylMathStreamImpl* GetImpl() { return m_Impl ? &*m_Impl : nullptr; }

  /// Whether that many items of at least `iItemSize` bytes are left to read; false for a negative count.
  bool Holds(std::int64_t iCount, std::size_t iItemSize) const;

  /// The pair seals the records written in between with their length and checksum.
  void OpenWriteStreamHeader(std::uint16_t iVersion);
  void CloseWriteStreamHeader();
  /// Whether the rest of the stream is a header of that version and, undamaged, the records that it sealed.
  [[nodiscard]] bool OpenReadStreamHeader(std::uint16_t iVersion);
  /// Skips the sealed records that were not read.
  void CloseReadStreamHeader();

  void WriteUChar(unsigned char iValue, const char* iLabel = "");
  void WriteBoolean(bool iValue, const char* iLabel = "");
  void WriteLong(std::int32_t iValue, const char* iLabel = "");
  void WriteULong(std::uint32_t iValue, const char* iLabel = "");
  void WriteDouble(double iValue, const char* iLabel = "");
  void WriteVector(const ZylMathVector& iValue, const char* iLabel = "");
  void WritePoint(const ZylMathPoint& iValue, const char* iLabel = "");
  void WritePlane(const ZylMathPlane& iValue, const char* iLabel = "");
  void WriteBox(const ZylMathBox& iValue, const char* iLabel = "");
  /// An array is its values one after the other, without their count.
  void WriteULong(const std::uint32_t* iValues, std::size_t iCount, const char* iLabel = "");
  void WriteDouble(const double* iValues, std::size_t iCount, const char* iLabel = "");

  void ReadUChar(unsigned char& oValue, const char* iLabel = "");
  void ReadBoolean(bool& oValue, const char* iLabel = "");
  void ReadLong(std::int32_t& oValue, const char* iLabel = "");
  void ReadULong(std::uint32_t& oValue, const char* iLabel = "");
  void ReadDouble(double& oValue, const char* iLabel = "");
  void ReadVector(ZylMathVector& oValue, const char* iLabel = "");
  void ReadPoint(ZylMathPoint& oValue, const char* iLabel = "");
  void ReadPlane(ZylMathPlane& oValue, const char* iLabel = "");
  void ReadBox(ZylMathBox& oValue, const char* iLabel = "");
  void ReadULong(std::uint32_t* oValues, std::size_t iCount, const char* iLabel = "");
  void ReadDouble(double* oValues, std::size_t iCount, const char* iLabel = "");

 private:
  ZylMathStreamImpl& Source(const char* iLabel);

  std::optional<ZylMathStreamImpl> m_Impl;
  std::optional<std::string> m_PathToWrite;
  /// Where the records of the open header start.
  std::optional<std::size_t> m_UnsealedFrom;
};
