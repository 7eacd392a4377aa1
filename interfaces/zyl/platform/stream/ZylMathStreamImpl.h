#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <zyl/platform/stream/ZylMathStreamError.h>
#include <zyl/platform/system/Export.h>

/// The bytes behind a `ZylMathStream`. Writes append to them, reads consume them from the front. Numbers are
/// little-endian and keep every bit. Labels are not stored: they only name the field in a `ZylMathStreamError`.
class ZYL_API ZylMathStreamImpl {
 public:
  explicit ZylMathStreamImpl(std::vector<std::uint8_t> iBytes = {}) : m_Bytes(std::move(iBytes)) {}

  void WriteULong(std::uint32_t iValue, const char* iLabel = "");
  void ReadULong(std::uint32_t& oValue, const char* iLabel = "");
  void WriteDouble(double iValue, const char* iLabel = "");
  void ReadDouble(double& oValue, const char* iLabel = "");

  /// Whether that many items of at least `iItemSize` bytes are left to read; false for a negative count.
  bool Holds(std::int64_t iCount, std::size_t iItemSize) const;

  /// All the bytes, read or not.
  std::span<const std::uint8_t> GetBytes() const { return m_Bytes; }

 private:
  friend class ZylMathStream;

  std::span<const std::uint8_t> UnreadBytes() const { return GetBytes().subspan(m_ReadPosition); }
  void Append(std::uint64_t iValue, std::size_t iWidth);
  void Overwrite(std::size_t iPosition, std::uint64_t iValue, std::size_t iWidth);
  std::uint64_t Consume(std::size_t iWidth, const char* iLabel);

  std::vector<std::uint8_t> m_Bytes;
  std::size_t m_ReadPosition = 0;
};
