#include <zyl/platform/stream/ZylMathStream.h>

#include <exception>
#include <utility>
#include <vector>

#include <boost/crc.hpp>

#include "platform/stream/Files.h"

using namespace zyl;

namespace {

/// "ZYLSTRM" and a line feed, which a transfer in text mode would alter.
constexpr std::uint64_t kMagicNumber = 0x0A'4D'52'54'53'4C'59'5A;
constexpr std::size_t kVersionWidth = sizeof(std::uint16_t);
constexpr std::size_t kLengthWidth = sizeof(std::uint64_t);
constexpr std::size_t kChecksumWidth = sizeof(std::uint32_t);
constexpr std::size_t kHeaderSize = sizeof kMagicNumber + kVersionWidth + kLengthWidth + kChecksumWidth;

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  boost::crc_32_type crc;
  crc.process_bytes(bytes.data(), bytes.size());
  return crc.checksum();
}

}  // namespace

ZylMathStream::ZylMathStream(std::span<const std::uint8_t> iBytes)
    : m_Impl(std::vector<std::uint8_t>(iBytes.begin(), iBytes.end())) {}

ZylMathStream::ZylMathStream(const char* iPath, ZylHuxStreamType iType) {
  if (!iPath) return;
  if (iType == ZylHuxStreamType::kWriteFile) {
    m_Impl.emplace(std::vector<std::uint8_t>());
    m_PathToWrite = iPath;
  } else if (auto bytes = LoadFile(iPath)) {
    m_Impl.emplace(std::move(*bytes));
  }
}

ZylMathStream::~ZylMathStream() { Close(); }

bool ZylMathStream::Close() noexcept {
  const std::optional<ZylMathStreamImpl> impl = std::exchange(m_Impl, std::nullopt);
  if (!impl || m_UnsealedFrom) return false;
  try {
    return !m_PathToWrite || ReplaceFile(*m_PathToWrite, impl->GetBytes());
  } catch (const std::exception&) {
    return false;
  }
}

bool ZylMathStream::Holds(std::int64_t iCount, std::size_t iItemSize) const {
  return m_Impl && m_Impl->Holds(iCount, iItemSize);
}

void ZylMathStream::OpenWriteStreamHeader(std::uint16_t iVersion) {
  if (!m_Impl) return;
  m_Impl->Append(kMagicNumber, sizeof kMagicNumber);
  m_Impl->Append(iVersion, kVersionWidth);
  m_Impl->Append(0, kLengthWidth);
  m_Impl->Append(0, kChecksumWidth);
  m_UnsealedFrom = m_Impl->GetBytes().size();
}

void ZylMathStream::CloseWriteStreamHeader() {
  if (!m_Impl || !m_UnsealedFrom) return;
  const std::size_t start = *std::exchange(m_UnsealedFrom, std::nullopt);
  const std::span<const std::uint8_t> records = m_Impl->GetBytes().subspan(start);
  m_Impl->Overwrite(start - kChecksumWidth - kLengthWidth, records.size(), kLengthWidth);
  m_Impl->Overwrite(start - kChecksumWidth, Checksum(records), kChecksumWidth);
}

bool ZylMathStream::OpenReadStreamHeader(std::uint16_t iVersion) {
  if (!Holds(1, kHeaderSize)) return false;
  if (m_Impl->Consume(sizeof kMagicNumber, "Magic") != kMagicNumber) return false;
  if (m_Impl->Consume(kVersionWidth, "Version") != iVersion) return false;
  const std::uint64_t length = m_Impl->Consume(kLengthWidth, "Length");
  const std::uint64_t checksum = m_Impl->Consume(kChecksumWidth, "Checksum");
  return length == m_Impl->UnreadBytes().size() && checksum == Checksum(m_Impl->UnreadBytes());
}

void ZylMathStream::CloseReadStreamHeader() {
  if (m_Impl) m_Impl->m_ReadPosition = m_Impl->GetBytes().size();
}

void ZylMathStream::WriteUChar(unsigned char iValue, const char*) {
  if (m_Impl) m_Impl->Append(iValue, sizeof iValue);
}

void ZylMathStream::WriteBoolean(bool iValue, const char* iLabel) { WriteUChar(iValue, iLabel); }

void ZylMathStream::WriteLong(std::int32_t iValue, const char* iLabel) {
  WriteULong(static_cast<std::uint32_t>(iValue), iLabel);
}

void ZylMathStream::WriteULong(std::uint32_t iValue, const char* iLabel) {
  if (m_Impl) m_Impl->WriteULong(iValue, iLabel);
}

void ZylMathStream::WriteDouble(double iValue, const char* iLabel) {
  if (m_Impl) m_Impl->WriteDouble(iValue, iLabel);
}

void ZylMathStream::WriteVector(const ZylMathVector& iValue, const char* iLabel) {
  for (const double coordinate : {iValue.x, iValue.y, iValue.z}) WriteDouble(coordinate, iLabel);
}

void ZylMathStream::WritePoint(const ZylMathPoint& iValue, const char* iLabel) {
  WriteVector(iValue.AsVector(), iLabel);
}

void ZylMathStream::WritePlane(const ZylMathPlane& iValue, const char* iLabel) {
  WritePoint(iValue.GetOrigin(), iLabel);
  WriteVector(iValue.GetFirstDirection(), iLabel);
  WriteVector(iValue.GetSecondDirection(), iLabel);
}

void ZylMathStream::WriteBox(const ZylMathBox& iValue, const char* iLabel) {
  WritePoint(iValue.GetLowLimit(), iLabel);
  WritePoint(iValue.GetHighLimit(), iLabel);
}

void ZylMathStream::WriteULong(const std::uint32_t* iValues, std::size_t iCount, const char* iLabel) {
  for (const std::uint32_t value : std::span(iValues, iCount)) WriteULong(value, iLabel);
}

void ZylMathStream::WriteDouble(const double* iValues, std::size_t iCount, const char* iLabel) {
  for (const double value : std::span(iValues, iCount)) WriteDouble(value, iLabel);
}

void ZylMathStream::ReadUChar(unsigned char& oValue, const char* iLabel) {
  oValue = static_cast<unsigned char>(Source(iLabel).Consume(sizeof oValue, iLabel));
}

void ZylMathStream::ReadBoolean(bool& oValue, const char* iLabel) {
  unsigned char byte = 0;
  ReadUChar(byte, iLabel);
  oValue = byte != 0;
}

void ZylMathStream::ReadLong(std::int32_t& oValue, const char* iLabel) {
  oValue = static_cast<std::int32_t>(Source(iLabel).Consume(sizeof oValue, iLabel));
}

void ZylMathStream::ReadULong(std::uint32_t& oValue, const char* iLabel) { Source(iLabel).ReadULong(oValue, iLabel); }

void ZylMathStream::ReadDouble(double& oValue, const char* iLabel) { Source(iLabel).ReadDouble(oValue, iLabel); }

void ZylMathStream::ReadVector(ZylMathVector& oValue, const char* iLabel) {
  for (double* coordinate : {&oValue.x, &oValue.y, &oValue.z}) ReadDouble(*coordinate, iLabel);
}

void ZylMathStream::ReadPoint(ZylMathPoint& oValue, const char* iLabel) {
  for (double* coordinate : {&oValue.x, &oValue.y, &oValue.z}) ReadDouble(*coordinate, iLabel);
}

void ZylMathStream::ReadPlane(ZylMathPlane& oValue, const char* iLabel) {
  ZylMathPoint origin;
  ZylMathVector first, second;
  ReadPoint(origin, iLabel);
  ReadVector(first, iLabel);
  ReadVector(second, iLabel);
  oValue = {origin, first, second};
}

void ZylMathStream::ReadBox(ZylMathBox& oValue, const char* iLabel) {
  ZylMathPoint low, high;
  ReadPoint(low, iLabel);
  ReadPoint(high, iLabel);
  oValue = {low, high};
}

void ZylMathStream::ReadULong(std::uint32_t* oValues, std::size_t iCount, const char* iLabel) {
  for (std::uint32_t& value : std::span(oValues, iCount)) ReadULong(value, iLabel);
}

void ZylMathStream::ReadDouble(double* oValues, std::size_t iCount, const char* iLabel) {
  for (double& value : std::span(oValues, iCount)) ReadDouble(value, iLabel);
}

ZylMathStreamImpl& ZylMathStream::Source(const char* iLabel) {
  if (!m_Impl) throw ZylMathStreamError(std::string("there is no stream to read the field \"") + iLabel + "\" from");
  return *m_Impl;
}
