/*
 * Stores numbers in a byte buffer and reads them back, each in a fixed width with its lowest byte
 * first, whatever the machine's own byte order. Labels are not stored and serve the error message,
 * so reads must repeat the order and widths of the writes.
 */
#include <zyl/platform/stream/ZylMathStreamImpl.h>

#include <bit>
#include <climits>
#include <string>

void ZylMathStreamImpl::WriteULong(std::uint32_t iValue, const char*) { Append(iValue, sizeof iValue); }

void ZylMathStreamImpl::ReadULong(std::uint32_t& oValue, const char* iLabel) {
  oValue = static_cast<std::uint32_t>(Consume(sizeof oValue, iLabel));
}

void ZylMathStreamImpl::WriteDouble(double iValue, const char*) {
  Append(std::bit_cast<std::uint64_t>(iValue), sizeof iValue);
}

void ZylMathStreamImpl::ReadDouble(double& oValue, const char* iLabel) {
  oValue = std::bit_cast<double>(Consume(sizeof oValue, iLabel));
}

bool ZylMathStreamImpl::Holds(std::int64_t iCount, std::size_t iItemSize) const {
  // Dividing the unread bytes avoids a product that could overflow: 20 unread bytes hold 2 items
  // of 8. The item size must not be zero.
  return iCount >= 0 && static_cast<std::uint64_t>(iCount) <= UnreadBytes().size() / iItemSize;
}

void ZylMathStreamImpl::Append(std::uint64_t iValue, std::size_t iWidth) {
  m_Bytes.resize(m_Bytes.size() + iWidth);
  Overwrite(m_Bytes.size() - iWidth, iValue, iWidth);
}

void ZylMathStreamImpl::Overwrite(std::size_t iPosition, std::uint64_t iValue, std::size_t iWidth) {
  for (std::size_t i = 0; i < iWidth; ++i) m_Bytes[iPosition + i] = static_cast<std::uint8_t>(iValue >> (CHAR_BIT * i));
}

std::uint64_t ZylMathStreamImpl::Consume(std::size_t iWidth, const char* iLabel) {
  // Tested before the first byte is taken, so a failed read leaves the read position where it was.
  if (!Holds(1, iWidth)) throw ZylMathStreamError(std::string("the stream ends in the field \"") + iLabel + '"');
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < iWidth; ++i) value |= std::uint64_t{m_Bytes[m_ReadPosition++]} << (CHAR_BIT * i);
  return value;
}
