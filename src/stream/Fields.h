/*
 * Wraps stream calls that fill an argument in functions that return the value, so that readers of
 * records can use a field inside an expression. Colours are built on the single bytes, and their
 * writer and reader must keep the same order of channels.
 */
#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/stream/ZylQevStreamUtilities.h>

// The fields that many records have, read as values.
namespace zyl {

// Starts from zero, so a read that leaves the value untouched answers 0 rather than garbage.
inline unsigned char ReadByte(ZylMathStream& stream, const char* label = "") {
  unsigned char value = 0;
  stream.ReadUChar(value, label);
  return value;
}

inline bool ReadFlag(ZylMathStream& stream, const char* label = "") {
  bool value = false;
  stream.ReadBoolean(value, label);
  return value;
}

inline std::int32_t ReadInteger(ZylMathStream& stream, const char* label = "") {
  std::int32_t value = 0;
  stream.ReadLong(value, label);
  return value;
}

inline std::uint32_t ReadUnsigned(ZylMathStream& stream, const char* label = "") {
  std::uint32_t value = 0;
  stream.ReadULong(value, label);
  return value;
}

inline void WriteColor(ZylMathStream& stream, const ZylQevTypes::Color& color, const char* label) {
  for (const std::uint8_t channel : {color.red, color.green, color.blue, color.alpha}) {
    stream.WriteUChar(channel, label);
  }
}

inline ZylQevTypes::Color ReadColor(ZylMathStream& stream, const char* label) {
  // Braces evaluate their elements from left to right, so the four reads follow the order of
  // `WriteColor`. Function arguments in parentheses would not guarantee that.
  return {ReadByte(stream, label), ReadByte(stream, label), ReadByte(stream, label), ReadByte(stream, label)};
}

/// Drops the alpha that the record holds.
inline ZylQevTypes::Color ReadOpaqueColor(ZylMathStream& stream, const char* label) {
  ZylQevTypes::Color color = ReadColor(stream, label);
  color.alpha = ZylQevTypes::Color::kOpaque;
  return color;
}

/// Null when the record is invalid.
inline Ref<ZylIPolyMesh> ReadMeshRecord(ZylMathStream& stream) {
  ZylIPolyMesh* mesh = nullptr;
  // The pointer is adopted only on success; after any other answer it is ignored.
  return ZylQevStreamUtilities::UnStreamMesh(stream, mesh) == kSuccess ? Adopt(mesh) : nullptr;
}

}  // namespace zyl
